#pragma once
// Questions and text prompts through Total Commander's request callback. Without the callback
// nothing is asked: a question counts as answered Yes, a prompt as cancelled.

#include <string>

// True when the user answered Yes, or when there is no request callback to ask through.
bool AskYesNo(const std::wstring& text);

// Shows `prompt` with `text` filled in; true and the typed text when the user confirmed. `maxLength`
// is the size of the host's buffer in characters, its terminator included.
bool AskForText(const std::wstring& prompt, std::wstring& text, int maxLength);
