#pragma once
// What every change to a plugin's registration shares: the frame that takes the configuration locks
// and opens wincmd.ini and the files that hold the sections the change reads, telling the plugin's
// own lines from everyone else's, and the run of a change from its reading to its save, made again
// on a fresh reading when another program wrote one of its files meanwhile.

#include "config/config_lock.h"
#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The sections a change reads besides its plugin's own.
enum class AlsoReads {
    Nothing,
    InactiveLines,  // [InactivePlugins] and [DisabledPlugins]
    FileSystem64,   // [FileSystemPlugins64], which follows the order of [FileSystemPlugins]
};

// The stored path texts already told apart by NamesPlugin: a plugin switched off many times, or a
// packer registered for many extensions, names its path on each of its lines, and each distinct text
// is resolved once.
struct PathMatch {
    std::wstring matchPath;  // PluginMatchPath of the plugin's own stored path
    std::unordered_map<std::wstring, bool> byText = {};
    std::wstring probe = {};  // the text looked up: one buffer for every line
};

// One change of a registration from its first read to its last save: the lock of every file it
// reads and writes held all that time (wincmd.ini's first, then those of the files its sections are
// redirected to, in the order of their names, so that two changes never wait for each other
// crosswise), the set of files, the file that holds the plugin's section, and what tells the
// plugin's own lines.
struct RegistrationFrame {
    std::optional<ConfigLock> lock;
    std::vector<std::unique_ptr<ConfigLock>> redirectLocks;
    ConfigFiles files;
    PluginType type = Lister;
    std::wstring section;            // PluginSectionNames[type]
    IniFile* sectionFile = nullptr;  // in `files`
    PathMatch match;                 // of the plugin changed; empty for a new one
    IniFile* gaining = nullptr;      // saved before the others (see RunRegistrationChange)
    const IniFile* stage = nullptr;  // a form of one of the files written before everything else
};

// Opens the frame of a change of a registration of `type` (of `entry`, when given): takes the locks,
// opens wincmd.ini, the file that holds the type's section and the files of the sections named by
// `also`, each found through its RedirectSection. Every later look-up of those sections in the
// frame's files finds the same file. Errors: "not found" for a type that is none of the four kinds,
// a lock's error, "wincmd.ini" when wincmd.ini cannot be loaded, and StoreFailure::CannotRead when a
// file that one of the sections is redirected to is there but cannot be read: the change then
// changes nothing, as its lines there are not known (a listing reads wincmd.ini's own section
// instead; a change must not).
bool OpenRegistrationFrame(RegistrationFrame& frame, const TcContext& context, PluginType type, AlsoReads also,
                           std::wstring& error, const PluginEntry* entry = nullptr);

// A change of a registration, whole: opens a frame (as OpenRegistrationFrame, for `entry` when given),
// lets `edit` change its files' lines, and saves every changed file, `frame.gaining` (the file that
// receives the lines a change moves, when `edit` sets it) before the others, and `frame.stage` (see
// ConfigFiles::SaveAll) before that. `edit` returns false, with its error, to give up: nothing is
// saved then. When another program wrote one of the files after they were read
// (StoreFailure::ChangedElsewhere), the change is made again from a fresh reading
// (RepeatWhileChangedElsewhere). Once saved, `saved` (when given) runs with the files as written,
// under the same hold of the locks.
bool RunRegistrationChange(const TcContext& context, PluginType type, AlsoReads also, const PluginEntry* entry,
                           std::wstring& error, const std::function<bool(RegistrationFrame&, std::wstring&)>& edit,
                           const std::function<void(ConfigFiles&)>& saved = nullptr);

// A stored path names a plugin when, resolved and lower-cased, it equals the plugin's match path:
// its own stored path resolved and lower-cased.
std::wstring PluginMatchPath(const TcContext& context, const std::wstring& stored);

// Whether the stored path names the plugin of `match`.
bool NamesPlugin(const TcContext& context, PathMatch& match, std::wstring_view stored);

// An inactive line of the plugin: its section is the plugin type's section and its value names the
// plugin's file (a packer's by the path after its flags); a file-system plugin's line has the
// plugin's name as its key too.
bool InactiveLineBelongs(const TcContext& context, const InactiveLineView& line, const PluginEntry& entry,
                         PathMatch& match);
