#pragma once
// What the hotkeys do in Total Commander's file list: move the plugin under the caret one place
// (the caret follows it), switch it on or off (the caret finds it again under its new name), and
// open the settings from "..". Everything here runs on Total Commander's main thread, from the
// keyboard hook and from thread timers, and works on copies of listing entries.

#include "tree/listings.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// The action of a reorder (delta -1 or +1) or toggle (delta 0) key. Right after a toggle, in the list
// that shows this file system, it first brings the caret to the toggled plugin, or swallows the key
// while the panel does not show it yet.
bool RunHotkeyAction(int delta);

// Module-level state of the hotkeys, used only on the hook's thread.
struct HotkeyState {
    bool busy = false;                  // an action runs; the hook passes every key on meanwhile
    bool keyboardStateChanged = false;  // the modifiers are released in the keyboard state
    bool windowUpdateLocked = false;    // LockWindowUpdate on Total Commander's window is in force
    int32_t crashCount = 0;             // actions that ended in a fault or exception since the settings' OK
    BYTE savedKeyboardState[256] = {};
    std::wstring pendingEntryName;      // the name the caret is to reach after a toggle
    UINT_PTR reselectTimerId = 0;
    int32_t reselectTicks = 0;
    UINT_PTR unlockTimerId = 0;
    bool toggleUsed = false;            // the last Ctrl+Del that went down was used: its repeats are swallowed
};

extern HotkeyState Hotkeys;

// The action a reorder (delta -1 or +1) or toggle (delta 0) key runs: RunHotkeyAction. Tests of the
// crash path put a faulting one here.
extern bool (*HotkeyAction)(int delta);
// What Alt+Enter on ".." opens: OpenSettingsWindow. Tests of the crash path put a throwing one here.
extern bool (*SettingsHotkeyWindow)(HWND top);

// The plugin under the caret of the focused list, when that list shows the last listing of a type
// folder (not Packer) or of the root in the list view; none for a packer or when no entry is named.
// `top` receives the list's top-level window.
std::optional<ListingEntry> EntryUnderCaret(HWND& top);

// delta -1 or +1: the plugin under the caret one place up or down; 0: switched on or off. True when
// the key was used (it is then swallowed).
bool MoveEntryUnderCaret(int delta);
bool ToggleEntryUnderCaret();

// Key presses sent straight to a window, with the modifiers released meanwhile.
void SimulateKeyPresses(HWND window, UINT virtualKey, int count);

// Ends the window-update lock 40 ms after a move; finds the toggled entry again, every 30 ms, at
// most 40 times.
void CALLBACK UnlockTimerProc(HWND, UINT, UINT_PTR timerId, DWORD);
void CALLBACK ReselectTimerProc(HWND, UINT, UINT_PTR, DWORD);
