#pragma once
// Entering a newly installed plugin into wincmd.ini: a numbered entry for a lister or content
// plugin, one line per extension for a packer, a name line for a file-system plugin. Only active
// registrations are looked at; inactive lines are neither read nor changed.

#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <string>
#include <vector>

// `path` is the plugin file's absolute path; it is stored as %COMMANDER_PATH%\... when the context's
// storePathWithVariable is set and it lies in Total Commander's folder. `fileSystemName` is read for
// file-system plugins, `detect` for lister and content plugins, `extensions` for packers.
// Errors: "wincmd.ini", "no extension", or a file's save message; "not found" for a type that is none
// of the four kinds, as in every registration change.
bool RegisterPlugin(const TcContext& context, PluginType type, const std::wstring& path,
                    const std::wstring& fileSystemName, const std::wstring& detect,
                    const std::vector<std::wstring>& extensions, std::wstring& error);
