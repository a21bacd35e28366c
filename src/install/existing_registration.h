#pragma once
// Whether a plugin that is about to be installed is registered already: by any registration of its
// kind, active or switched off, that names its file or the file's twin of the other processor type,
// told by identity as uninstalling tells it (another spelling, a short name, other letter case, or
// the twin that the other Total Commander loads all count). Such an install updates the files and
// keeps the registration as it is, so that one plugin never stands twice in wincmd.ini.

#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <string>

struct ExistingRegistration {
    bool found = false;
    bool enabled = false;  // at least one of its registrations is active
};

// False with the message to show when the registrations cannot all be read. Hold the configuration
// lock around the call and what is decided on it.
bool FindExistingRegistration(const TcContext& context, PluginType type, const std::wstring& pluginPath,
                              ExistingRegistration& existing, std::wstring& message);
