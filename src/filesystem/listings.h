#pragma once
// The listings of the file system: every registered plugin under its display name (position number,
// "(off)" marker, type code, a suffix that keeps names unique), cached per plugin type and for the
// "By extension" folder that is open. Directory listings rebuild them from wincmd.ini; icons and
// content columns read them as they stand.

#include "config/plugin_records.h"
#include "filesystem/virtual_path.h"

#include <set>
#include <string>
#include <vector>

struct ListingEntry {
    PluginEntry plugin;
    std::wstring displayName;
};

struct TypeListing {
    std::vector<ListingEntry> entries;
    bool valid = false;
};

struct ExtensionListing {
    std::vector<ListingEntry> entries;
    std::wstring extension;
    bool valid = false;
};

struct ListingCache {
    TypeListing types[4];
    ExtensionListing byExtension;
};

extern ListingCache Listings;

std::wstring FormatPlaceholders(const std::wstring& text, const std::wstring& first, const std::wstring& second);
std::wstring PluginTypeWord(int type);
std::wstring PluginStatusText(const PluginEntry& plugin);

void InvalidateListings();
TypeListing& GetTypeListing(int type, bool force);
void RebuildAllListings();
void BuildTypeListing(int type, const std::vector<PluginEntry> (&raw)[4]);
std::vector<std::wstring> EntryExtensions(const PluginEntry& plugin);
std::set<std::wstring> CollectAllExtensions();
void BuildExtensionListing(const std::wstring& extension, bool force);
const ListingEntry* FindListingEntry(const VirtualPath& path, int retries);

// Enabled before disabled; enabled by position, disabled by display name (ASCII case folded).
bool ListingOrder(const ListingEntry& a, const ListingEntry& b);
void SortListing(std::vector<ListingEntry>& entries);
