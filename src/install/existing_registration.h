#pragma once
// Whether a plugin that is about to be installed is registered already: by any registration of its
// kind, active or switched off, that names its file or the file's twin of the other processor type,
// told by identity as uninstalling tells it (another spelling, a short name, other letter case, or
// the twin that the other Total Commander loads all count). Such an install updates the files and
// keeps the registration as it is, so that one plugin never stands twice in wincmd.ini.

#include "config/plugin_records.h"
#include "install/used_files.h"

#include <string>

struct ExistingRegistration {
    bool found = false;
    bool enabled = false;  // at least one of its registrations is active
};

// Decided on `used`, read under the configuration lock that the caller holds.
ExistingRegistration FindExistingRegistration(const UsedFiles& used, PluginType type, const std::wstring& pluginPath);
