#pragma once
// Opens a file (a plugin's own ini file) in the configured editor: the manager's OpenIniCommand, else
// Total Commander's editor, else the shell's "open" association.

#include <windows.h>

#include <string>

// Reads the editor command again, starts it with the path, and falls back to the shell when there is
// no command or it cannot be started. Reports nothing.
void OpenInEditor(HWND window, const std::wstring& path);

// The command line for an (already expanded) editor command: every "%1" becomes the path, in one
// pass so that a "%1" inside the path stays; without any "%1" the path is appended in quotes.
std::wstring EditorCommandLine(const std::wstring& command, const std::wstring& path);
