#pragma once
// The plugin files that wincmd.ini registers: every registration of the four kinds, active and
// inactive, in wincmd.ini and the files its RedirectSection keys lead to. A file that one of them
// names (or the twin of the other processor type beside it, which Total Commander loads in its
// place) is used; installing and uninstalling another registration leave it alone.

#include "config/tc_context.h"

#include <string>
#include <vector>

// The registered paths, resolved as the plugin records resolve them (trimmed, %COMMANDER_PATH% and
// the environment expanded, relative to Total Commander's folder), in the order of the sections;
// one path may occur more than once. Empty when wincmd.ini cannot be read. Read under the
// configuration lock, so that no change of another thread is seen half saved.
std::vector<std::wstring> RegisteredPluginPaths(const TcContext& context);
