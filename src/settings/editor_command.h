#pragma once
// The command that opens a plugin's ini file: the manager's own OpenIniCommand, else Total
// Commander's configured editor, else (empty) the shell's "open" association.

// Sets EditorCommand from CurrentSettings().openIniCommand: "system" (any case) means the shell's
// association; an empty command takes [Configuration] Editor from wincmd.ini when there is one.
void ResolveEditorCommand();

// Declared with the settings in manager_settings.h:
// std::wstring ReloadEditorCommand();
