#pragma once
// What every change to a plugin's registration shares: the frame that takes the configuration lock
// and opens wincmd.ini and the files that hold the sections the change reads, telling the plugin's
// own lines from everyone else's, and saving so that a failure half way leaves the configuration as
// it was.

#include "config/config_lock.h"
#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The sections a change reads besides its plugin's own.
enum class AlsoReads {
    Nothing,
    InactiveLines,  // [InactivePlugins] and [DisabledPlugins]
    FileSystem64,   // [FileSystemPlugins64], which follows the order of [FileSystemPlugins]
};

// One change of a registration from its first read to its last save: the configuration lock held
// all that time, the set of files it reads and writes, and the file that holds the plugin's section.
struct RegistrationFrame {
    std::optional<ConfigLock> lock;
    ConfigFiles files;
    IniFile* sectionFile = nullptr;  // in `files`
};

// Opens the frame of a change of a registration of `type`: takes the lock, opens wincmd.ini, the file
// that holds the type's section and the files of the sections named by `also`, each found through
// its RedirectSection. Every later look-up of those sections in the frame's files finds the same
// file. Errors: "not found" for a type that is none of the four kinds, the lock's error, "wincmd.ini"
// when wincmd.ini cannot be loaded, and "<file>: cannot read (<code>)" when a file that one of the
// sections is redirected to is there but cannot be read: the change then changes nothing, as its
// lines there are not known (a listing reads wincmd.ini's own section instead; a change must not).
bool OpenRegistrationFrame(RegistrationFrame& frame, const TcContext& context, PluginType type, AlsoReads also,
                           std::wstring& error);

// A stored path names a plugin when, resolved and lower-cased, it equals the plugin's match path:
// its own stored path resolved and lower-cased.
std::wstring PluginMatchPath(const TcContext& context, const std::wstring& stored);

// The stored path texts already told apart by NamesPlugin: a plugin switched off many times, or a
// packer registered for many extensions, names its path on each of its lines, and each distinct text
// is resolved once.
struct PathMatch {
    std::wstring matchPath;  // PluginMatchPath of the plugin's own stored path
    std::unordered_map<std::wstring, bool> byText = {};
    std::wstring probe = {};  // the text looked up: one buffer for every line
};

// Whether the stored path names the plugin of `match`.
bool NamesPlugin(const TcContext& context, PathMatch& match, std::wstring_view stored);

// An inactive line of the plugin: its section is the plugin type's section and it names the plugin,
// by its key for file-system plugins, otherwise by its value, or by the value's path part when
// `pathPartOnly` (packer values carry a flags prefix).
bool InactiveLineBelongs(const TcContext& context, const InactiveLineView& line, const PluginEntry& entry,
                         PathMatch& match, bool pathPartOnly);

// Saves `gaining` (the file that receives the lines a change moves; may be null) before the other
// changed files. A failure puts back the files saved before it; should that fail too, the plugin is
// then registered twice rather than nowhere.
bool SaveGainingFileFirst(ConfigFiles& files, IniFile* gaining, std::wstring& error);
