#pragma once
// Questions and text prompts through Total Commander's request callback. Without the callback
// nothing is asked: a question counts as answered Yes, a prompt as cancelled; only the question
// before destroying something is asked in a message box then.

#include <string>

// True when the user answered Yes, or when there is no request callback to ask through.
bool AskYesNo(const std::wstring& text);

// The question before something is destroyed for good: through the request callback, or in a message
// box (No the default) when there is none. Never skipped: true only when the user answered Yes.
bool AskBeforeDestroying(const std::wstring& text);

// Shows `prompt` with `text` filled in; true and the typed text when the user confirmed. `maxLength`
// is the size of the host's buffer in characters, its terminator included.
bool AskForText(const std::wstring& prompt, std::wstring& text, int maxLength);
