#pragma once
// The files that hold Total Commander's configuration: wincmd.ini, every file that one of its
// sections is redirected to, and their backups. Whatever else a plugin's folder holds, these are never
// part of what removing the plugin takes away.

#include "config/ini_file.h"
#include "config/tc_context.h"

#include <string>
#include <vector>

// wincmd.ini and the target of every RedirectSection key in it (in any section, there or not), each
// followed by its backup. When wincmd.ini cannot be read, wincmd.ini and its backup only. wincmd.ini
// is read into `files` (whose mainPath is wincmd.ini), or taken from there when it is read already.
std::vector<std::wstring> ConfigurationFiles(const TcContext& context, ConfigFiles& files);
