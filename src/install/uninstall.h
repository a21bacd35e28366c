#pragma once
// Uninstalling a plugin: its lines leave wincmd.ini (active and disabled, in every file they are
// redirected to), then its files go to the recycle bin: its own install folder below the type
// folder, or else the plugin file and its twin of the other processor type. Files Total Commander
// still holds stay, and the user is told they can be deleted after a restart.
//
// FsDeleteFileW and the properties dialog's Uninstall button both go through AskAndUninstall: the
// question (optional), UninstallPlugin, then ReportUninstall or the failure message.

#include "config/plugin_records.h"

#include <string>

std::wstring UninstallQuestion(const PluginEntry& entry);

// False with `error` when wincmd.ini cannot be found or the registration not removed; nothing on disk
// is touched then. On success `filesInUse` tells whether some file or the folder is still there.
bool UninstallPlugin(const PluginEntry& entry, std::wstring& error, bool& filesInUse);

void ReportUninstall(const PluginEntry& entry, bool filesInUse);

enum class UninstallOutcome { Declined, Failed, Uninstalled };

// Asks first when AskBeforeUninstall is on (no question without the host's request callback),
// uninstalls, and reports the result or shows the failure.
UninstallOutcome AskAndUninstall(const PluginEntry& entry);
