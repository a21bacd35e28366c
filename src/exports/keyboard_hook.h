#pragma once
// The thread keyboard hook on Total Commander's main thread that adds the hotkeys to its file list:
// Alt+Enter on ".." opens the settings, the reorder keys (ReorderKeys with Up or Down, when
// ReorderHotkey is on) move the plugin under the caret, Ctrl+Del (when ToggleHotkey is on) switches
// it on or off. Each action runs under the fault guard; after the third crash since the settings'
// last OK the crashing hotkey is switched off (in memory only).

#include "settings/manager_settings.h"

#include <windows.h>

enum class Hotkey { None, Settings, MoveUp, MoveDown, Toggle };

// The modifiers held down, from GetKeyState: Alt 1, Ctrl 2, Shift 4.
int PressedModifiers();

// Which hotkey a key event is, with the modifiers held and the settings; None while an action runs
// (busy), for key-up events and for codes other than HC_ACTION.
Hotkey DecideHotkey(int code, WPARAM key, LPARAM flags, int modifiers, bool busy, const ManagerSettings& settings);

// Installs the hook on the thread that called FsInitW, once; nothing without that thread. Called
// when the settings are loaded, by FsInitW and after the settings dialog's OK.
void InstallKeyboardHook();
// LoadSettings, then InstallKeyboardHook: every export that finds the settings not loaded yet loads
// them through this, so that the hotkeys' hook goes on Total Commander's thread with them.
void LoadSettingsAndInstallHook();
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

// The settings dialog's OK gives crashed hotkeys a new start.
void ResetHotkeyCrashCount();

// Ends the running timers and the update lock; the module is being unloaded.
void StopHotkeyTimers();

// The actions under the guard. `crashed` is set when the action ended in a fault or an exception.
bool RunHotkeyActionGuarded(int delta, bool& crashed);
// Alt+Enter on "..": the test runs under the guard, the settings dialog after it. True when the
// dialog was opened.
bool RunSettingsHotkeyGuarded();
