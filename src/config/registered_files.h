#pragma once
// The plugin files that wincmd.ini registers: every registration of the four kinds, active and
// inactive, in wincmd.ini and the files its RedirectSection keys lead to. A file that one of them
// names (or the twin of the other processor type beside it, which Total Commander loads in its
// place) is used; installing and uninstalling another registration leave it alone.

#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <string>
#include <vector>

// One registration as the plugin records tell it: its kind, whether it is active (an [InactivePlugins]
// or [DisabledPlugins] line is not), and its path.
struct RegisteredPlugin {
    PluginType type = Lister;
    bool enabled = true;
    size_t path = 0;  // in Registrations::paths
};

// The paths of the registrations, resolved as the plugin records resolve them (trimmed,
// %COMMANDER_PATH% and the environment expanded, relative to Total Commander's folder): one per
// stored text, however many lines hold it (a packer holds it on each extension line), in the order
// first met.
struct Registrations {
    std::vector<std::wstring> paths;
    std::vector<RegisteredPlugin> plugins;
};

// Every registration, the active ones in the order of the sections, then the inactive ones; one path
// may occur more than once, but not twice in a row for one kind and state (a packer's extension
// lines, one after the other, are one registration). Read under the configuration lock, so that no
// change of another thread is seen half saved; a caller that decides on the paths and then changes
// files holds the lock itself around both (it is re-entrant).
//
// False, with `registrations` empty and the error of the configuration lock or StoreFailure::CannotRead,
// when the lock is not had or wincmd.ini or a file that holds one of the plugin sections
// cannot be read: the list would be partial, and a file missing from it would look unused.
bool RegisteredPlugins(const TcContext& context, Registrations& registrations, std::wstring& error);
// The same, with the files read into `files` (whose mainPath is wincmd.ini): what the caller reads
// next from the configuration under the same hold of the lock comes from there, not from disk again.
bool RegisteredPlugins(const TcContext& context, ConfigFiles& files, Registrations& registrations,
                       std::wstring& error);
