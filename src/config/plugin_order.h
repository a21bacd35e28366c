#pragma once
// The order of enabled lister, content and file-system plugins: the numbered list of their section,
// or the order of the plugin lines in [FileSystemPlugins] (kept in step in [FileSystemPlugins64]).

#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/registration_frame.h"
#include "config/tc_context.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Indices, ascending, of the section's keyed lines: lines with a '=' that are no comment (';' first
// once trimmed) and whose key is not empty, does not begin with '$' and is not RedirectSection.
std::vector<int> KeyedLineIndices(const IniFile& file, const std::wstring& section);

// Moves the (last) keyed line of `name` to `position` among the keyed lines, or, with an anchor,
// directly before or `after` the anchor's keyed line. Only the keyed lines' slots are permuted;
// every other line keeps its place. Reports the keys of the new neighbours ("" at either end).
// False, with the file untouched, when the name, the anchor or any keyed line is missing.
bool MoveKeyedLine(IniFile& file, const std::wstring& section, const std::wstring& name, int32_t position,
                   const std::wstring& anchor, bool after, std::wstring* previous = nullptr,
                   std::wstring* next = nullptr);

// Gives an enabled lister, content or file-system plugin a new 0-based position; out-of-range
// positions mean first or last. Errors: "order" (a packer), "wincmd.ini", "not found", a file that
// holds the section (or, for a file-system plugin, [FileSystemPlugins64]) and cannot be read (see
// OpenRegistrationFrame), or a failure of a save (file_save.h).
bool MovePlugin(const TcContext& context, const PluginEntry& entry, int32_t position, std::wstring& error);

// A whole new order of one type, written with one read and one save of each file: the section is read
// once, each move is made in memory exactly as MovePlugin makes it in the file (so the files come out
// as a MovePlugin per move would leave them), and SavePluginOrder saves each changed file once.
// What the edit knows of an enabled plugin: the path as stored, trimmed, and a file-system plugin's
// name; views of the edit's own `numbered` or `fileSystemEntries`.
struct OrderedPlugin {
    std::wstring_view rawPath;
    std::wstring_view name;
};

struct PluginOrderEdit {
    RegistrationFrame frame;  // its lock held from the read to the save
    TcContext context;
    PluginType type = Lister;
    IniFile* sectionFile = nullptr;       // in the frame's files; null once the edit is saved
    std::vector<NumberedEntry> numbered;  // lister, content: the numbered list as read, one per plugin
    std::vector<PluginEntry> fileSystemEntries;  // file system: the plugins as the section reads now
    // The enabled plugins as read (ReadActiveEntries without resolving paths), and which of them
    // stands at each position now: placed[p] is an index into `plugins` (and `numbered`).
    std::vector<OrderedPlugin> plugins;
    std::vector<int32_t> placed;
    std::vector<std::wstring> resolvedPaths;  // by plugin, filled as ResolvedPathAt asks
    bool moved = false;
};

// Takes the configuration lock and reads the type's section into a fresh edit. Errors as MovePlugin's:
// "order" (a packer), "not found" (no type), "wincmd.ini", or the lock's.
bool OpenPluginOrder(PluginOrderEdit& edit, const TcContext& context, PluginType type, std::wstring& error);
// The number of enabled plugins, and the one at a position now (0 <= position < that number).
int32_t PluginCount(const PluginOrderEdit& edit);
const OrderedPlugin& PluginAt(const PluginOrderEdit& edit, int32_t position);
// The stored path of the plugin at a position, resolved (once per plugin).
const std::wstring& ResolvedPathAt(PluginOrderEdit& edit, int32_t position);
// MovePlugin in memory for the plugin at position `from`: it goes to `position`, clamped. "not found"
// when it has no line to move (a file-system line that the reader lists but that is no keyed line);
// nothing changes then.
bool MoveInPluginOrder(PluginOrderEdit& edit, int32_t from, int32_t position, std::wstring& error);
// Saves every file the moves changed (nothing when nothing moved) and lets the lock go, which ends
// the edit. `saved` tells whether a file was written.
bool SavePluginOrder(PluginOrderEdit& edit, std::wstring& error, bool* saved = nullptr);

// A new order of one type, whole: opens an edit, lets `edit` make its moves, and saves it. When
// another program wrote one of the files after they were read (StoreFailure::ChangedElsewhere), the
// moves are made again on a fresh reading (RepeatWhileChangedElsewhere). Errors as OpenPluginOrder's
// and SavePluginOrder's.
bool EditPluginOrder(const TcContext& context, PluginType type, const std::function<void(PluginOrderEdit&)>& edit,
                     std::wstring& error, bool* saved = nullptr);
