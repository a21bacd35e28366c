#pragma once
// The text form of the reorder hotkey's modifier keys, as stored in fsplugin.ini (ReorderKeys).

#include <string>

enum ModifierFlags : int { ModifierAlt = 1, ModifierCtrl = 2, ModifierShift = 4 };

// "Ctrl+Alt", "alt + shift", "Strg+Umschalt"... Any unknown word, or neither Alt nor Ctrl, gives
// Ctrl+Alt (3).
int ParseModifierKeys(const std::wstring& text);

// "Ctrl", "Alt" and "Shift" in this order, joined by "+"; "" for no flags.
std::wstring FormatModifierKeys(int flags);
