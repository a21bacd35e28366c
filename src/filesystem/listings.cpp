/*
 * Turns the plugin records into named entries and keeps them in one global cache, Listings, with a
 * slot per plugin type and one for the extension asked for last. GetTypeListing decides whether a
 * slot must be read again, BuildTypeListing fills it, and the extension listing is then picked out
 * of the type listings. FindListingEntry goes the other way, from a path back to its record. Slots
 * are refilled in place, so a reference or pointer into one lasts only until its next rebuild.
 * Where names depend on the other types, a forced reread must begin with the lister type.
 */
#include "filesystem/listings.h"

#include "config/detect_string.h"
#include "config/string_helpers.h"
#include "settings/language.h"
#include "settings/manager_settings.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>

ListingCache Listings;

namespace {

// The word becomes part of the cached display names, so after a change of language the listings
// have to be invalidated.
const wchar_t* OffMarker() { return UiText(L"aus", L"off"); }

// Appends " (n)" from the second holder of a name on, names compared with ASCII case folding.
void MakeUnique(std::wstring& name, std::unordered_map<std::wstring, int>& counts) {
    // The count is kept for the name as it came in: "Foo", "foo", "Foo" become "Foo", "foo (2)",
    // "Foo (3)". Callers pass the otherwise finished name, and one map per listing.
    int count = ++counts[ToLowerCase(name)];
    if (count > 1) name += L" (" + std::to_wstring(count) + L")";
}

bool LocateTotalCommander(TcContext& context) {
    std::wstring error;
    return context.Locate(error);
}

bool TypeMarkersShown() { return CurrentSettings.view == ViewList && CurrentSettings.listShowType; }

}  // namespace

// Replaces each "{0}" by the first text and then each "{1}" by the second; a marker may occur
// several times or not at all.
std::wstring FormatPlaceholders(const std::wstring& text, const std::wstring& first, const std::wstring& second) {
    std::wstring result = text;
    const std::wstring* arguments[2] = {&first, &second};
    const wchar_t* markers[2] = {L"{0}", L"{1}"};
    for (int i = 0; i < 2; ++i) {
        size_t position = 0;
        while ((position = result.find(markers[i], position)) != std::wstring::npos) {
            result.replace(position, 3, *arguments[i]);
            // Skips the inserted text; an argument that holds its own marker would otherwise be
            // replaced again without end.
            position += arguments[i]->size();
        }
    }
    return result;
}

std::wstring PluginTypeWord(int type) {
    switch (type) {
        case 0: return UiText(L"Lister", L"lister");
        case 1: return UiText(L"Packer", L"packer");
        case 2: return UiText(L"Inhalts", L"content");
        default: return UiText(L"Dateisystem", L"file system");
    }
}

std::wstring PluginStatusText(const PluginEntry& plugin) {
    // Tested first, so an incompatible plugin is reported as such whether or not it is enabled.
    if (plugin.incompatible)
        return FormatPlaceholders(UiText(L"nicht kompatibel (nur {0} Bit)", L"incompatible ({0} bit only)"),
                                  plugin.architecture, L"");
    return plugin.enabled ? UiText(L"aktiv", L"enabled") : UiText(L"deaktiviert", L"disabled");
}

// Clears only the flags. The old entries stay readable until a request rebuilds their slot.
void InvalidateListings() {
    for (TypeListing& slot : Listings.types) slot.valid = false;
    Listings.byExtension.valid = false;
}

bool ListingOrder(const ListingEntry& a, const ListingEntry& b) {
    if (a.plugin.enabled != b.plugin.enabled) return a.plugin.enabled;
    // Position counts only among enabled plugins; two disabled ones are compared by display name
    // instead.
    if (a.plugin.enabled) return a.plugin.position < b.plugin.position;
    return CompareIgnoreCase(a.displayName, b.displayName) < 0;
}

// Stable, so entries that compare equal keep the order in which they were loaded.
void SortListing(std::vector<ListingEntry>& entries) { std::stable_sort(entries.begin(), entries.end(), ListingOrder); }

// Fills one slot from records already loaded. In list view without type markers raw must hold all
// four types, because the names are compared across them; otherwise only raw[type] is read.
void BuildTypeListing(int type, const std::vector<PluginEntry> (&raw)[4]) {
    TypeListing& slot = Listings.types[type];
    slot.entries.clear();

    // List view without type markers: names that other types also use get " - WLX" and the like.
    std::unordered_set<std::wstring> sharedNames;
    if (CurrentSettings.view == ViewList && !CurrentSettings.listShowType) {
        std::unordered_set<std::wstring> otherNames;
        for (int other = 0; other < 4; ++other)
            if (other != type)
                for (const PluginEntry& plugin : raw[other]) otherNames.insert(ToLowerCase(plugin.name));
        for (const PluginEntry& plugin : raw[type]) {
            std::wstring name = ToLowerCase(plugin.name);
            if (otherNames.count(name)) sharedNames.insert(name);
        }
    }

    // Packers never get a number. For the others the grouped view always numbers, the list view
    // only on request.
    const bool numbered = type != Packer && (CurrentSettings.view == ViewGrouped || CurrentSettings.listShowNumber);
    int counter = 0;
    std::unordered_map<std::wstring, int> counts;
    slot.entries.reserve(raw[type].size());
    for (const PluginEntry& plugin : raw[type]) {
        std::wstring name;
        // A disabled plugin does not use up a number: enabled A, disabled B, enabled C become "00
        // A", "B (off)", "01 C".
        if (!plugin.enabled) {
            name = plugin.name + L" (" + OffMarker() + L")";
        } else if (numbered) {
            wchar_t number[16];
            swprintf(number, 16, L"%02d", counter++);
            name = std::wstring(number) + L" " + plugin.name;
        } else {
            name = plugin.name;
        }
        // The type code goes before the number ("WLX 00 Foo"), while the suffix for a shared name
        // goes after the off marker ("Foo (off) - WLX"). The lookup uses the bare plugin name, as
        // the set was filled with it.
        if (TypeMarkersShown()) name = std::wstring(PluginTypeCode(type)) + L" " + name;
        else if (sharedNames.count(ToLowerCase(plugin.name))) name += std::wstring(L" - ") + PluginTypeCode(type);
        MakeUnique(name, counts);
        slot.entries.push_back({plugin, name});
    }
    // Sorted after naming, since disabled entries are ordered by display name. The other two types
    // stay in the order of their records.
    if (type == Lister || type == Content) SortListing(slot.entries);
    slot.valid = true;
}

void RebuildAllListings() {
    TcContext context;
    // Without a located Total Commander the slots keep their entries and flags, so an invalid slot
    // is tried again on the next request.
    if (!LocateTotalCommander(context)) return;
    std::vector<PluginEntry> raw[4];
    // All records are loaded before the first listing is built, as each type's names are checked
    // against the other three.
    for (int type = 0; type < 4; ++type) raw[type] = LoadPluginEntries(context, static_cast<PluginType>(type));
    for (int type = 0; type < 4; ++type) BuildTypeListing(type, raw);
}

// Returns the slot even when nothing could be loaded; it then holds what it held before, possibly
// nothing.
TypeListing& GetTypeListing(int type, bool force) {
    TypeListing& slot = Listings.types[type];
    if (slot.valid && !force) return slot;
    if (CurrentSettings.view == ViewGrouped || CurrentSettings.listShowType) {
        TcContext context;
        if (LocateTotalCommander(context)) {
            std::vector<PluginEntry> raw[4];
            raw[type] = LoadPluginEntries(context, static_cast<PluginType>(type));
            BuildTypeListing(type, raw);
        }
    } else if (type == Lister || !force) {
        // Without type markers the names of all types depend on each other: the root listing and
        // entry lookups ask for the lister listing first, which rebuilds all four.
        RebuildAllListings();
    }
    return slot;
}

// File-system plugins have no extensions and give an empty list. Duplicates after normalizing are
// dropped, and the first occurrence keeps its place.
std::vector<std::wstring> EntryExtensions(const PluginEntry& plugin) {
    std::vector<std::wstring> raw;
    if (plugin.type == Packer) raw = plugin.extensions;
    else if (plugin.type == Lister || plugin.type == Content) raw = ExtensionsInDetectString(plugin.detect);
    std::vector<std::wstring> result;
    for (const std::wstring& extension : raw) {
        std::wstring normalized = NormalizeExtension(extension);
        if (!normalized.empty() && std::find(result.begin(), result.end(), normalized) == result.end())
            result.push_back(normalized);
    }
    return result;
}

std::set<std::wstring> CollectAllExtensions() {
    std::set<std::wstring> all;
    // Forces a reread, beginning with type 0 as GetTypeListing needs it. The set sorts the
    // extensions and merges those that several plugins share.
    for (int type = 0; type < 4; ++type)
        for (const ListingEntry& entry : GetTypeListing(type, true).entries)
            for (std::wstring& extension : EntryExtensions(entry.plugin)) all.insert(std::move(extension));
    return all;
}

// The extension is compared exactly with normalized ones, so it must be passed in normalized form.
void BuildExtensionListing(const std::wstring& extension, bool force) {
    ExtensionListing& listing = Listings.byExtension;
    listing.entries.clear();
    std::unordered_map<std::wstring, int> counts;
    for (int type = 0; type < 4; ++type) {
        for (const ListingEntry& entry : GetTypeListing(type, force).entries) {
            std::vector<std::wstring> extensions = EntryExtensions(entry.plugin);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
            // Built from the plugin's own name, not its display name: the type code is always
            // shown here and a position number never.
            std::wstring name = std::wstring(PluginTypeCode(type)) + L" " + entry.plugin.name;
            if (!entry.plugin.enabled) name += L" (" + std::wstring(OffMarker()) + L")";
            MakeUnique(name, counts);
            listing.entries.push_back({entry.plugin, name});
        }
    }
    listing.extension = extension;
    listing.valid = true;
}

namespace {

const ListingEntry* FindByName(const std::vector<ListingEntry>& entries, const std::wstring& name) {
    for (const ListingEntry& entry : entries)
        if (EqualsIgnoreCase(entry.displayName, name)) return &entry;
    return nullptr;
}

}  // namespace

// Looks in the cached listings first and asks for a forced reread only on the second pass, so
// retries = 0 never forces one. The result points into the cache: copy the entry before anything
// can rebuild the listings.
const ListingEntry* FindListingEntry(const VirtualPath& path, int retries) {
    if (path.name.empty()) return nullptr;
    if (path.byExtension && path.extension.empty()) return nullptr;
    for (int pass = 0; pass <= retries; ++pass) {
        const bool force = pass == 1;
        if (path.byExtension) {
            ExtensionListing& listing = Listings.byExtension;
            // The slot holds a single extension, so a path in another extension's folder replaces
            // its content.
            if (force || !listing.valid || listing.extension != path.extension)
                BuildExtensionListing(path.extension, force);
            if (const ListingEntry* found = FindByName(listing.entries, path.name)) return found;
        } else if (path.type >= 0 && path.type < 4) {
            if (const ListingEntry* found = FindByName(GetTypeListing(path.type, force).entries, path.name))
                return found;
        } else if (CurrentSettings.view == ViewList) {
            // A path without a type in list view is searched through all types in order; the first
            // match wins.
            for (int type = 0; type < 4; ++type)
                if (const ListingEntry* found = FindByName(GetTypeListing(type, force).entries, path.name))
                    return found;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}
