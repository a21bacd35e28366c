#pragma once
// The listings of the file system: every registered plugin under its display name (position number,
// "(off)" marker, type code, a suffix that keeps names unique), cached per plugin type and for the
// "By extension" folder that is open. Directory listings rebuild them from wincmd.ini; icons and
// content columns read them as they stand.
//
// Total Commander calls in from its panel thread and from background threads (copies, icons, custom
// columns), and the keyboard hook reads on the panel thread. The cache and what the last directory
// listing showed therefore live behind one lock, and every function here hands out copies: nothing
// returned points into the cache, so a rebuild on another thread never pulls an entry away from
// under its reader. Rebuilding reads wincmd.ini and the plugin files without the lock held.

#include "config/plugin_records.h"
#include "tree/virtual_path.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ListingEntry {
    PluginEntry plugin;
    std::wstring displayName;
};

// A listing built with RecordDetail::LinesOnly (`withFiles` false) has the display names, the order
// and everything wincmd.ini's lines say, but no facts of the plugin files: what finds one entry by
// its name needs no more, and looks at the files of the entry it found only.
struct TypeListing {
    std::vector<ListingEntry> entries;
    bool valid = false;
    bool withFiles = true;
};

struct ExtensionListing {
    std::vector<ListingEntry> entries;
    std::wstring extension;
    bool valid = false;
    bool withFiles = true;
};

using AllTypeListings = std::array<TypeListing, 4>;

// What the last directory listing showed: the folder as the host named it, the names of its items
// (and of those that are folders), and whether any folder was listed yet. Read by the hotkeys.
struct ListedFolder {
    std::wstring LastListedPath;
    std::vector<std::wstring> ListedNames;
    std::vector<std::wstring> ListedFolders;
    bool ListedOnce = false;
};

std::wstring FormatPlaceholders(const std::wstring& text, const std::wstring& first, const std::wstring& second);
std::wstring PluginTypeWord(int type);
std::wstring PluginStatusText(const PluginEntry& plugin);

// Marks every listing as stale; the next request rebuilds it.
void InvalidateListings();

// A copy of one type's listing, rebuilt first when forced or stale (or, when `detail` asks for the
// files, when the cached one was built from the lines only). When Total Commander cannot be located
// it is the cached listing as it stands (possibly empty).
TypeListing GetTypeListing(int type, bool force, RecordDetail detail = RecordDetail::WithFiles);
// All four type listings, from one reading of wincmd.ini when a rebuild is needed (each plugin file
// looked at once, whichever kinds name it).
AllTypeListings GetAllTypeListings(bool force, RecordDetail detail = RecordDetail::WithFiles);
// Rebuilds all four listings from one reading of wincmd.ini and stores them.
AllTypeListings RebuildAllListings(RecordDetail detail = RecordDetail::WithFiles);

// The extensions under which an entry appears in the "By extension" folder: only texts that can be
// folder names.
std::vector<std::wstring> EntryExtensions(const PluginEntry& plugin);
std::set<std::wstring> CollectAllExtensions();
// Builds the listing of one extension folder, stores it as the open one and returns a copy.
ExtensionListing BuildExtensionListing(const std::wstring& extension, bool force,
                                       RecordDetail detail = RecordDetail::WithFiles);
// A copy of the entry that the path names; none when no listing holds it. `retries` 1 rebuilds
// every listing it consults on a second pass when the first (from the cache) finds nothing; a
// first pass that had to rebuild a stale listing already read wincmd.ini afresh, and no second
// follows: one lookup builds a listing at most once. A listing it has to build it builds from the
// lines only, and it stores it so: only the plugin file of the entry found is looked at.
std::optional<ListingEntry> FindListingEntry(const VirtualPath& path, int retries);

// What the last directory listing showed. A listing that succeeded records its folder, its item
// names and its subfolders in one step, so that a listing on another thread (Total Commander lists
// in the background too) never leaves the folder of one listing beside the names of the other. One
// that failed records its folder only, and the names stay.
void RecordListing(const std::wstring& path, std::vector<std::wstring> names, std::vector<std::wstring> folders = {});
void RecordListedFolder(const std::wstring& path);
ListedFolder LastListing();

// True when the text can stand as one name in a path of the file system: not empty, not "." or
// "..", no backslash and no NUL.
bool IsUsableName(const std::wstring& name);
