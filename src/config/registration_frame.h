#pragma once
// What every change to a plugin's registration shares: opening wincmd.ini and the file that holds
// the plugin's section, telling the plugin's own lines from everyone else's, and saving so that a
// failure half way leaves the configuration as it was.

#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <string>

// Opens wincmd.ini (the context's wincmdIni) into `files` and returns the file that holds the
// section, following its RedirectSection. Null, with the error "wincmd.ini", when wincmd.ini cannot
// be loaded, and with "<file>: cannot read (<code>)" when the file the section is redirected to is
// there but cannot be read.
IniFile* OpenPluginSectionFile(ConfigFiles& files, const TcContext& context, const std::wstring& section,
                               std::wstring& error);

// A stored path names a plugin when, resolved and lower-cased, it equals the plugin's match path:
// its own stored path resolved and lower-cased.
std::wstring PluginMatchPath(const TcContext& context, const std::wstring& stored);

// An inactive line of the plugin: its section is the plugin type's section and it names the plugin,
// by its key for file-system plugins, otherwise by its value, or by the value's path part when
// `pathPartOnly` (packer values carry a flags prefix).
bool InactiveLineBelongs(const TcContext& context, const InactiveEntry& line, const PluginEntry& entry,
                         const std::wstring& matchPath, bool pathPartOnly);

// Saves `gaining` (the file that receives the lines a change moves; may be null) before the other
// changed files. A failure puts back the files saved before it; should that fail too, the plugin is
// then registered twice rather than nowhere.
bool SaveGainingFileFirst(ConfigFiles& files, IniFile* gaining, std::wstring& error);
