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
// Errors: "wincmd.ini", "no extension", or a failure of a save (file_save.h); "not found" for a type
// that is none of the four kinds, as in every registration change; StoreFailure::CannotHold (the file,
// and the path as `other`) when the file that holds the section is a code-page file whose code page
// lacks a character of the stored path (it would read back as another path). Hand in the path that RegistrablePath gave.
bool RegisterPlugin(const TcContext& context, PluginType type, const std::wstring& path,
                    const std::wstring& fileSystemName, const std::wstring& detect,
                    const std::vector<std::wstring>& extensions, std::wstring& error);

// The spelling of `path` to register so that the file holding the type's section reads it back as the
// same file: the path itself when the file's encoding holds its stored text (Unicode files hold any),
// else the path with its existing folders in their short (8.3) form where that fits; the file name
// itself is never shortened. Errors: "code page" when no spelling fits, "wincmd.ini", "not found", or
// the section file's read error. Told from the configuration as read into `read` (whose mainPath is
// wincmd.ini), under a hold of the configuration lock that the caller keeps.
bool RegistrablePath(const TcContext& context, ConfigFiles& read, PluginType type, const std::wstring& path,
                     std::wstring& registrable, std::wstring& error);
