#pragma once
// The sentence a user reads for a failure of a configuration change. Inside the program the change
// reports a short code ("not found", "wincmd.ini", "order", ...), which callers may compare; where the
// failure is shown to the user it goes through this one function, which turns each code into a
// sentence in the user's language that says what failed and names the file or value. A text that is
// no code (a file's own message: its path, what failed and the system's code) is shown as it is.

#include <string>

// `subject` names what the change was about where the code needs it: the plugin's name for
// "not found", the plugin's path for "code page". The wincmd.ini of "wincmd.ini" is located afresh.
std::wstring ConfigErrorText(const std::wstring& error, const std::wstring& subject = std::wstring());
