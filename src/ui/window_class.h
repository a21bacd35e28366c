#pragma once
// The window classes of the manager's own windows: named after the module handle, registered once
// per process, unregistered when the module is unloaded (the names live in host_link).

#include "config/plugin_file.h"

#include <windows.h>

#include <cstdint>
#include <string>

// prefix + the module handle in upper-case hexadecimal, 16 digits in the 64-bit build, 8 in the
// 32-bit one: "TovrelWfxDlg_0000000180000000".
std::wstring FormatWindowClassName(const wchar_t* prefix, uintptr_t module, unsigned short ownMachine = OwnMachineType);

// The module the windows belong to: the plugin DLL (or, linked into a program, that program).
HINSTANCE UiModule();

// Registers the class once: `nameBuffer` (a module buffer of kWindowClassNameSize characters) holds
// its name from then on. A class that already exists counts as registered. False with the system's
// error code otherwise.
bool RegisterOwnWindowClass(wchar_t* nameBuffer, const wchar_t* prefix, WNDPROC procedure, DWORD& error);

// The window is one of the manager's own dialogs or order windows, or a control in one.
bool IsOwnWindow(HWND window);
// The keyboard focus is in one of the manager's own windows: their keys are theirs, not hotkeys.
bool OwnWindowHasFocus();
