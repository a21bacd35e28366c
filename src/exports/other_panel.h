#pragma once
// Opening a folder in Total Commander's other panel, in a new tab: a second start of Total
// Commander's own executable with /O /T and /L= or /R=, which hands the folder to the running one.

#include <windows.h>

#include <string>

// "/R=" when the other panel is the right (or lower) one, else "/L=", from the focused panel's
// place in the main window; "/R=" when either rectangle is unknown.
std::wstring OtherPanelSwitch(const RECT* main, const RECT* focus);

// The command line for the folder: /O /T, the switch and the quoted folder. Empty for a folder
// that holds a double quote (no real folder does; it would end the quoted argument).
std::wstring OtherPanelParameters(const std::wstring& panelSwitch, const std::wstring& folder);

void OpenInOtherPanel(HWND window, const std::wstring& folder);
