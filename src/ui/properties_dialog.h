#pragma once
// The properties dialog of one registered plugin: its file, version and architecture, its position,
// the Enabled and COMMANDER_PATH switches, the extensions a packer is registered for or a lister or
// content plugin detects (as chips), the detect string or further extensions as text, and the
// buttons that uninstall it or open its folder or its own ini file. The dialog changes nothing on
// disk: it returns what the user chose, and the file system writes it.
//
// The dialog is built without a window (BuildPropertiesDialog, LayoutPropertiesDialog), run by
// RunCustomDialog, and read back (ReadPropertiesResult); ShowPropertiesDialog does all of it.

#include "config/plugin_records.h"
#include "ui/custom_dialog.h"
#include "ui/properties_result.h"

#include <windows.h>

#include <string>
#include <vector>

// Shows the dialog for `entry` over `parent` (Total Commander's window) and returns what the user
// chose. positionCount is the number of enabled plugins of the entry's type; a lister or content
// entry carries the detect string its plugin reports itself in `pluginDetect`.
PropertiesResult ShowPropertiesDialog(HWND parent, const PluginEntry& entry, int positionCount);

// The plugin's own ini file beside it: <stem without "64">.ini first, else the only ini file of the
// folder; "" when there is none (or more than one and none named after the plugin).
std::wstring FindPluginIni(const std::wstring& pluginPath);

// Adds extensions to the chips: an extension that a chip has already (compared case-insensitively)
// only ticks it when `ticked` (a tick is never cleared); a new one is appended, unlocked.
void MergeChips(CustomDialog& dialog, const std::vector<std::wstring>& extensions, bool ticked);

// The parts of ShowPropertiesDialog. The theme must be built first: its DPI and font decide the
// layout. Fills every text, row, chip and switch for the entry (the `plugin` pointer keeps pointing
// at `entry`) and lays the dialog out with as many chip rows as keep its client area within
// `maxClientHeight` (the work area less the window's frame), returning the client size. The plugin's
// ini file is not looked for here (pluginIniPath stays as it is).
SIZE BuildPropertiesDialog(CustomDialog& dialog, const PluginEntry& entry, int positionCount, int maxClientHeight);
// What a finished dialog returns, whatever ended it.
PropertiesResult ReadPropertiesResult(const CustomDialog& dialog);
