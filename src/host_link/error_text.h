#pragma once
// The sentence a user reads for a failure of a configuration change. Inside the program the change
// reports a short code ("not found", "wincmd.ini", "order", ...), which callers may compare; where the
// failure is shown to the user it goes through this one function, which turns each code into a
// sentence in the user's language that says what failed and names the file or value: also a failure
// of a file of the configuration (store_error.h), with the system's own text for its code. A text
// that is neither (a message made elsewhere already) is shown as it is.

#include <string>

// `subject` names what the change was about where the code needs it: the plugin's name for
// "not found", the plugin's path for "code page". The wincmd.ini of "wincmd.ini" is located afresh.
std::wstring ConfigErrorText(const std::wstring& error, const std::wstring& subject = std::wstring());

// The system's own text for an error code, trimmed; "" when it has none.
std::wstring SystemText(unsigned long code);

// The system's text for an error code as a sentence, with the code after it: "Access is denied. (5)".
std::wstring SystemReasonText(unsigned long code);

// A path as the user reads it: full, with "." and ".." taken out and '\\' for '/'
// ("C:\tc\wincmd.ini\..\plugins" is "C:\tc\plugins").
std::wstring PlainPath(const std::wstring& path);
