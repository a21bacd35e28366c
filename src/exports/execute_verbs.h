#pragma once
// FsExecuteFileW: Enter and Alt+Enter on an entry ("open", "properties") and the commands typed into
// Total Commander's command line while the panel shows this file system ("quote " and the text).
// Which of them leads where is decided on its own (DecideExecute); the settings dialog, the order
// window and the properties dialog are opened through open_windows.h.

#include "config/plugin_records.h"
#include "tree/virtual_path.h"
#include "ui/properties_result.h"

#include <windows.h>

#include <string>

enum class ExecuteAction {
    Refuse,          // FS_EXEC_ERROR, nothing shown
    SettingsDialog,  // the settings dialog
    OrderWindow,     // the order window on `orderType`
    MoveCommand,     // "up <entry>" or "down <entry>": `command`, in its case as typed
    Properties,      // the properties of the entry that the path names (looked up by the caller)
};

struct ExecuteDecision {
    ExecuteAction action = ExecuteAction::Refuse;
    int orderType = 0;
    std::wstring command;
};

// What a verb on a path leads to, with the live settings (view, Settings and Order entries).
ExecuteDecision DecideExecute(const VirtualPath& path, const std::wstring& verb);

// The copy of a listed plugin that the properties dialog shows: for lister and content plugins with
// the detect string that the plugin reports itself, asked of its file of the build's own bitness.
PluginEntry PreparePropertiesEntry(const PluginEntry& listed, unsigned short ownMachine = OwnMachineType);

// What follows the properties dialog: open the plugin's folder in the other panel, uninstall, or
// write the changes; then the panel is reread (posted). An FsExecuteFileW result.
int FinishProperties(HWND window, const PluginEntry& entry, const PropertiesResult& result);

extern "C" int WINAPI FsExecuteFileW(HWND mainWin, WCHAR* remoteName, WCHAR* verb);
