#include "tree/listings.h"

#include "config/detect_string.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "settings/language.h"
#include "settings/manager_settings.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

// A listing's entries by a hash of their display names, folded as EqualsIgnoreCase folds them (ASCII
// letters only), sorted by hash and then by place: a lookup finds what a scan from the top would find,
// at the cost of a binary search, as Total Commander asks for every field and icon of every entry.
// Names of one hash are told apart by their text. The index holds no copy of a name.
struct NamePlace {
    uint64_t hash;
    size_t place;
};
using NameIndex = std::vector<NamePlace>;

constexpr uint64_t kNameHashStart = 14695981039346656037ull;  // FNV-1a

// The hash of `name` folded; given the hash of a text before it, the hash of the two together.
uint64_t FoldedNameHash(std::wstring_view name, uint64_t before = kNameHashStart) {
    uint64_t hash = before;
    for (wchar_t c : name) {
        hash ^= static_cast<uint16_t>(FoldAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

NameIndex IndexNames(const std::vector<ListingEntry>& entries) {
    NameIndex index;
    index.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) index.push_back({FoldedNameHash(entries[i].displayName), i});
    std::stable_sort(index.begin(), index.end(),
                     [](const NamePlace& a, const NamePlace& b) { return a.hash < b.hash; });
    return index;
}

// Each listing with the index of its names; a listing and its index are stored together.
struct ListingCache {
    TypeListing types[4];
    NameIndex typeIndex[4];
    ExtensionListing byExtension;
    NameIndex extensionIndex;
    // The room of each type's listing replaced last, and of the records it was made from, for the
    // next listing of the type: a long listing is built anew after every change, and fresh memory
    // costs more than the building.
    std::vector<ListingEntry> spare[4];
    std::vector<PluginEntry> spareRecords[4];
};

// The module's listing state and the lock that guards it. `generation` counts invalidations: a
// rebuild that read wincmd.ini before an invalidation stores its result as stale, so a change made
// meanwhile is never hidden behind an older reading.
struct ListingState {
    SRWLOCK lock = SRWLOCK_INIT;
    ListingCache cache;
    unsigned long long generation = 0;
    ListedFolder listed;
};

ListingState State;

class SharedLock : public SrwLockHold {
public:
    SharedLock() : SrwLockHold(State.lock, LockMode::Shared) {}
};

class ExclusiveLock : public SrwLockHold {
public:
    ExclusiveLock() : SrwLockHold(State.lock, LockMode::Exclusive) {}
};

unsigned long long CurrentGeneration() {
    SharedLock lock;
    return State.generation;
}

const wchar_t* OffMarker() { return UiText(L"aus", L"off"); }

// Total Commander's name field (cFileName of WIN32_FIND_DATAW) holds 259 characters and a NUL. A
// longer display name would be listed cut and then lead back to no entry, so it is cut here.
constexpr size_t kMaxDisplayName = MAX_PATH - 1;

// At most `limit` characters, never ending between the two halves of a surrogate pair.
void CutName(std::wstring& name, size_t limit) {
    if (name.size() <= limit) return;
    size_t end = limit;
    if (end > 0 && IS_HIGH_SURROGATE(name[end - 1])) --end;
    name.resize(end);
}

// A set of name hashes (FoldedNameHash), open addressed: it holds no copy of a name.
struct NameHashes {
    std::vector<uint64_t> slots;  // 0 is an empty slot; a hash of 0 is kept as 1
    size_t count = 0;
};

size_t SlotOf(const NameHashes& set, uint64_t hash) {
    const size_t mask = set.slots.size() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    while (set.slots[slot] != 0 && set.slots[slot] != hash) slot = (slot + 1) & mask;
    return slot;
}

bool Contains(const NameHashes& set, uint64_t hash) {
    if (hash == 0) hash = 1;
    return !set.slots.empty() && set.slots[SlotOf(set, hash)] == hash;
}

// False when the hash was there already.
bool Insert(NameHashes& set, uint64_t hash) {
    if (hash == 0) hash = 1;
    if ((set.count + 1) * 2 > set.slots.size()) {
        NameHashes larger;
        larger.slots.assign(set.slots.empty() ? 64 : set.slots.size() * 2, 0);
        for (uint64_t kept : set.slots)
            if (kept != 0) larger.slots[SlotOf(larger, kept)] = kept;
        larger.count = set.count;
        set = std::move(larger);
    }
    uint64_t& slot = set.slots[SlotOf(set, hash)];
    if (slot == hash) return false;
    slot = hash;
    ++set.count;
    return true;
}

// The names of one folder, made unique with ASCII case folding. The first holder of a name keeps
// it; every later holder gets " (n)" with the lowest n from 2 on that gives a name no entry of the
// folder has, given before or still to come: a plugin may itself be called "Foo (2)", and each name
// must lead back to one entry only. Names are told apart by the hashes of their folded texts: two
// names of one hash count as one, which can only make a later name skip a number, never give two
// entries one name.
struct UniqueNames {
    NameHashes plain;                        // every entry's own name
    NameHashes given;                        // the names handed out so far
    std::unordered_map<uint64_t, int> next;  // per own name: the number to try next
};

// Every name cut to the host's name field, and known to `names` as a name still to come.
void ClaimNames(std::vector<std::wstring>& plainNames, UniqueNames& names) {
    for (std::wstring& name : plainNames) {
        CutName(name, kMaxDisplayName);
        Insert(names.plain, FoldedNameHash(name));
    }
}

// The name as it is listed: its own (already cut by ClaimNames) when no entry before had it, else
// with the first free suffix (the name cut shorter where the suffix needs the room).
void GiveUniqueName(std::wstring& name, UniqueNames& names) {
    const uint64_t own = FoldedNameHash(name);
    if (Insert(names.given, own)) return;
    int& number = names.next.try_emplace(own, 2).first->second;
    for (;; ++number) {
        const std::wstring suffix = L" (" + std::to_wstring(number) + L")";
        std::wstring_view kept = name;
        const size_t limit = kMaxDisplayName - suffix.size();
        if (kept.size() > limit)
            kept = kept.substr(0, limit > 0 && IS_HIGH_SURROGATE(name[limit - 1]) ? limit - 1 : limit);
        const uint64_t candidate = FoldedNameHash(suffix, FoldedNameHash(kept));
        if (!Contains(names.plain, candidate) && Insert(names.given, candidate)) {
            ++number;
            name.resize(kept.size());
            name += suffix;
            return;
        }
    }
}

bool LocateTotalCommander(TcContext& context) {
    std::wstring error;
    return context.Locate(error);
}

bool TypeMarkersShown() { return CurrentSettings().view == ViewList && CurrentSettings().listShowType; }

// In the list view without type codes the display names of one type depend on the names of the
// other three, so all four are built together.
bool NamesDependOnAllTypes() { return CurrentSettings().view == ViewList && !CurrentSettings().listShowType; }

// The name a plugin is shown under. A name that the host could not use in a path (empty, "." or
// "..", holding a backslash or a NUL, as a hostile wincmd.ini can make them) gives way to the file
// stem, and when that is no better, to the name with the offending characters replaced.
std::wstring ShownPluginName(const PluginEntry& plugin) {
    if (IsUsableName(plugin.name)) return plugin.name;
    std::wstring stem = FileStem(plugin.path);
    if (IsUsableName(stem)) return stem;
    std::wstring safe = plugin.name;
    for (wchar_t& c : safe)
        if (c == L'\\' || c == L'\0') c = L'_';
    return IsUsableName(safe) ? safe : L"_" + safe;
}

void StoreTypeListing(int type, TypeListing listing, unsigned long long generation) {
    NameIndex index = IndexNames(listing.entries);
    std::vector<ListingEntry> replaced;
    {
        ExclusiveLock lock;
        if (generation != State.generation) listing.valid = false;
        replaced = std::move(State.cache.types[type].entries);
        State.cache.types[type] = std::move(listing);
        State.cache.typeIndex[type] = std::move(index);
    }
    replaced.clear();  // outside the lock: a long listing takes a while to let go
    ExclusiveLock lock;
    if (replaced.capacity() > State.cache.spare[type].capacity()) State.cache.spare[type] = std::move(replaced);
}

// Room for a listing of the type: the spare room of the listing replaced last, when there is one.
std::vector<ListingEntry> ListingRoom(int type) {
    ExclusiveLock lock;
    return std::move(State.cache.spare[type]);
}

// The same for the records a listing of the type is made from; KeepRecordRoom gives it back.
std::vector<PluginEntry> RecordRoom(int type) {
    ExclusiveLock lock;
    return std::move(State.cache.spareRecords[type]);
}

void KeepRecordRoom(int type, std::vector<PluginEntry> records) {
    records.clear();
    ExclusiveLock lock;
    if (records.capacity() > State.cache.spareRecords[type].capacity())
        State.cache.spareRecords[type] = std::move(records);
}

std::optional<ListingEntry> FindByName(const std::vector<ListingEntry>& entries, const std::wstring& name) {
    for (const ListingEntry& entry : entries)
        if (EqualsIgnoreCase(entry.displayName, name)) return entry;
    return std::nullopt;
}

std::optional<ListingEntry> FindIndexed(const std::vector<ListingEntry>& entries, const NameIndex& index,
                                        const std::wstring& name) {
    const uint64_t hash = FoldedNameHash(name);
    auto at = std::lower_bound(index.begin(), index.end(), hash,
                               [](const NamePlace& entry, uint64_t value) { return entry.hash < value; });
    for (; at != index.end() && at->hash == hash; ++at)
        if (EqualsIgnoreCase(entries[at->place].displayName, name)) return entries[at->place];
    return std::nullopt;
}

// The entry found in a listing, with the facts of its plugin file: a listing built from the lines
// only lacks them, and only the entry found is worth the look at its files.
std::optional<ListingEntry> WithFileDetails(std::optional<ListingEntry> entry, bool listingHasFiles) {
    if (entry && !listingHasFiles) AddPluginFileDetails(entry->plugin);
    return entry;
}

// A lookup in the cache as it stands: `cached` false when the listing is stale, so the caller
// rebuilds it. Only the entry found is copied, and completed with its file's facts when the listing
// has none.
struct CachedLookup {
    bool cached = false;
    std::optional<ListingEntry> entry;
};

CachedLookup LookUpCachedType(int type, const std::wstring& name) {
    std::optional<ListingEntry> found;
    bool withFiles = true;
    {
        SharedLock lock;
        const TypeListing& slot = State.cache.types[type];
        if (!slot.valid) return {};
        found = FindIndexed(slot.entries, State.cache.typeIndex[type], name);
        withFiles = slot.withFiles;
    }
    return {true, WithFileDetails(std::move(found), withFiles)};
}

CachedLookup LookUpCachedExtension(const std::wstring& extension, const std::wstring& name) {
    std::optional<ListingEntry> found;
    bool withFiles = true;
    {
        SharedLock lock;
        const ExtensionListing& listing = State.cache.byExtension;
        if (!listing.valid || listing.extension != extension) return {};
        found = FindIndexed(listing.entries, State.cache.extensionIndex, name);
        withFiles = listing.withFiles;
    }
    return {true, WithFileDetails(std::move(found), withFiles)};
}

// What one pass of a lookup found, and whether it rebuilt a listing for it: a listing just built
// from wincmd.ini is not built again by a second pass of the same lookup.
struct PassResult {
    std::optional<ListingEntry> entry;
    bool rebuilt = false;
};

void RebuildTypeListing(int type, RecordDetail detail, const std::function<void(const TypeListing&)>& use);

PassResult FindInType(int type, const std::wstring& name, bool force) {
    if (!force) {
        CachedLookup cached = LookUpCachedType(type, name);
        if (cached.cached) return {cached.entry, false};
    }
    std::optional<ListingEntry> found;
    bool withFiles = false;
    auto find = [&](const TypeListing& listing) {
        found = FindByName(listing.entries, name);
        withFiles = listing.withFiles;
    };
    RebuildTypeListing(type, RecordDetail::LinesOnly, find);
    return {WithFileDetails(std::move(found), withFiles), true};
}

PassResult FindInExtension(const std::wstring& extension, const std::wstring& name, bool force) {
    if (!force) {
        CachedLookup cached = LookUpCachedExtension(extension, name);
        if (cached.cached) return {cached.entry, false};
    }
    const ExtensionListing listing = BuildExtensionListing(extension, force, RecordDetail::LinesOnly);
    return {WithFileDetails(FindByName(listing.entries, name), listing.withFiles), true};
}

// A name at the root: the list view shows the plugins of all four types there.
PassResult FindAtRoot(const std::wstring& name, bool force) {
    if (!force) {
        bool allCached = true;
        for (int type = 0; type < 4 && allCached; ++type) {
            CachedLookup cached = LookUpCachedType(type, name);
            if (cached.entry) return {cached.entry, false};
            allCached = cached.cached;
        }
        if (allCached) return {};
    }
    for (const TypeListing& listing : GetAllTypeListings(force, RecordDetail::LinesOnly))
        if (std::optional<ListingEntry> found = FindByName(listing.entries, name))
            return {WithFileDetails(std::move(found), listing.withFiles), true};
    return {std::nullopt, true};
}

}  // namespace

std::wstring FormatPlaceholders(const std::wstring& text, const std::wstring& first, const std::wstring& second) {
    std::wstring result = text;
    const std::wstring* arguments[2] = {&first, &second};
    const wchar_t* markers[2] = {L"{0}", L"{1}"};
    for (int i = 0; i < 2; ++i) {
        size_t position = 0;
        while ((position = result.find(markers[i], position)) != std::wstring::npos) {
            result.replace(position, 3, *arguments[i]);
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
    if (plugin.incompatible)
        return FormatPlaceholders(UiText(L"nicht kompatibel (nur {0} Bit)", L"incompatible ({0} bit only)"),
                                  plugin.architecture, L"");
    return plugin.enabled ? UiText(L"aktiv", L"enabled") : UiText(L"deaktiviert", L"disabled");
}

bool IsUsableName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'\\') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

void InvalidateListings() {
    ExclusiveLock lock;
    ++State.generation;
    for (TypeListing& slot : State.cache.types) slot.valid = false;
    State.cache.byExtension.valid = false;
}

namespace {

// Enabled before disabled; enabled by position, disabled by display name (ASCII case folded).
bool ListingOrder(const PluginEntry& a, const std::wstring& nameA, const PluginEntry& b, const std::wstring& nameB) {
    if (a.enabled != b.enabled) return a.enabled;
    if (a.enabled) return a.position < b.position;
    return CompareIgnoreCase(nameA, nameB) < 0;
}

// The places of the entries in listing order.
std::vector<size_t> ListingPlaces(const std::vector<PluginEntry>& entries, const std::vector<std::wstring>& names) {
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ListingOrder(entries[a], names[a], entries[b], names[b]);
    });
    return order;
}

// The names of one type's entries before they are made unique: number, "(off)" marker, type code.
std::vector<std::wstring> PlainTypeNames(int type, const std::vector<PluginEntry> (&raw)[4]) {
    // List view without type markers: names that other types also use get " - WLX" and the like.
    std::unordered_set<std::wstring> sharedNames;
    if (NamesDependOnAllTypes()) {
        std::unordered_set<std::wstring> otherNames;
        for (int other = 0; other < 4; ++other)
            if (other != type)
                for (const PluginEntry& plugin : raw[other]) otherNames.insert(ToLowerCase(ShownPluginName(plugin)));
        for (const PluginEntry& plugin : raw[type]) {
            std::wstring name = ToLowerCase(ShownPluginName(plugin));
            if (otherNames.count(name)) sharedNames.insert(name);
        }
    }

    const bool numbered = type != Packer && (CurrentSettings().view == ViewGrouped || CurrentSettings().listShowNumber);
    const bool markers = TypeMarkersShown();
    int counter = 0;
    std::vector<std::wstring> names;
    names.reserve(raw[type].size());
    for (const PluginEntry& plugin : raw[type]) {
        const std::wstring shown = ShownPluginName(plugin);
        std::wstring name;
        name.reserve(shown.size() + 24);
        if (markers) name.append(PluginTypeCode(type)).append(L" ");
        if (!plugin.enabled) {
            name.append(shown).append(L" (").append(OffMarker()).append(L")");
        } else if (numbered) {
            wchar_t number[16];
            swprintf(number, 16, L"%02d", counter++);
            name.append(number).append(L" ").append(shown);
        } else {
            name.append(shown);
        }
        if (!markers && !sharedNames.empty() && sharedNames.count(ToLowerCase(shown)))
            name.append(L" - ").append(PluginTypeCode(type));
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

namespace {

// The listed names of the entries of each type in `types` (indexes as in `raw`). The names are unique
// within the folder that shows them: the type's own folder, and in the list view without type
// markers the root, which shows all four types (in type order, as a name in the root is looked up):
// then every type's names are given, in one pass, whatever `types` asks for.
void UniqueTypeNames(const std::vector<PluginEntry> (&raw)[4], const std::vector<int>& types,
                     std::vector<std::wstring> (&listed)[4]) {
    const bool together = NamesDependOnAllTypes();
    UniqueNames unique;
    for (int type = 0; type < 4; ++type) {
        if (together || std::find(types.begin(), types.end(), type) != types.end()) {
            listed[type] = PlainTypeNames(type, raw);
            ClaimNames(listed[type], unique);
        }
        if (together) continue;
        for (std::wstring& name : listed[type]) GiveUniqueName(name, unique);
        unique = UniqueNames();
    }
    if (together)
        for (std::vector<std::wstring>& names : listed)
            for (std::wstring& name : names) GiveUniqueName(name, unique);
}

// The listing of a type's entries under their listed names, in listing order: the records and names
// are moved into it, and their lists keep only their room. The places are sorted first, and each
// entry then moved into the listing once: an entry is large, and a sort of the entries themselves
// moves each many times.
TypeListing MakeTypeListing(int type, std::vector<PluginEntry>& entries, std::vector<std::wstring>& names) {
    TypeListing listing;
    listing.entries = ListingRoom(type);
    listing.entries.resize(entries.size());
    auto put = [&](size_t to, size_t from) {
        listing.entries[to].plugin = std::move(entries[from]);
        listing.entries[to].displayName = std::move(names[from]);
    };
    if (type == Lister || type == Content) {
        const std::vector<size_t> places = ListingPlaces(entries, names);
        for (size_t to = 0; to < places.size(); ++to) put(to, places[to]);
    } else {
        for (size_t i = 0; i < entries.size(); ++i) put(i, i);
    }
    listing.valid = true;
    return listing;
}

}  // namespace

AllTypeListings RebuildAllListings(RecordDetail detail) {
    const unsigned long long generation = CurrentGeneration();
    TcContext context;
    if (!LocateTotalCommander(context)) {
        SharedLock lock;
        AllTypeListings cached;
        for (int type = 0; type < 4; ++type) cached[type] = State.cache.types[type];
        return cached;
    }
    AllPluginEntries all = LoadAllPluginEntries(context, OwnMachineType, detail);
    std::vector<PluginEntry> raw[4];
    for (int type = 0; type < 4; ++type) raw[type] = std::move(all[type]);
    std::vector<std::wstring> names[4];
    UniqueTypeNames(raw, {Lister, Packer, Content, FileSystem}, names);
    AllTypeListings built;
    NameIndex indexes[4];
    for (int type = 0; type < 4; ++type) {
        built[type] = MakeTypeListing(type, raw[type], names[type]);
        built[type].withFiles = detail == RecordDetail::WithFiles;
        indexes[type] = IndexNames(built[type].entries);
    }
    ExclusiveLock lock;
    for (int type = 0; type < 4; ++type) {
        State.cache.types[type] = built[type];
        State.cache.typeIndex[type] = std::move(indexes[type]);
        if (generation != State.generation) State.cache.types[type].valid = false;
    }
    return built;
}

// A cached listing serves when it is valid and tells as much as asked for.
bool Serves(const TypeListing& slot, RecordDetail detail) {
    return slot.valid && (slot.withFiles || detail == RecordDetail::LinesOnly);
}

namespace {

// The type's listing built afresh from wincmd.ini (with the other types when the names depend on
// them), handed to `use` and then stored in the cache: whoever needs only part of it takes no copy
// of the whole.
void RebuildTypeListing(int type, RecordDetail detail, const std::function<void(const TypeListing&)>& use) {
    if (NamesDependOnAllTypes()) {
        const AllTypeListings all = RebuildAllListings(detail);
        use(all[type]);
        return;
    }
    const unsigned long long generation = CurrentGeneration();
    TcContext context;
    if (LocateTotalCommander(context)) {
        std::vector<PluginEntry> raw[4];
        std::vector<PluginEntry> room = RecordRoom(type);
        raw[type] = LoadPluginEntries(context, static_cast<PluginType>(type), OwnMachineType, detail, &room);
        std::vector<std::wstring> names[4];
        UniqueTypeNames(raw, {type}, names);
        TypeListing built = MakeTypeListing(type, raw[type], names[type]);
        built.withFiles = detail == RecordDetail::WithFiles;
        use(built);
        StoreTypeListing(type, std::move(built), generation);
        KeepRecordRoom(type, std::move(raw[type]));
        return;
    }
    SharedLock lock;
    use(State.cache.types[type]);
}

}  // namespace

TypeListing GetTypeListing(int type, bool force, RecordDetail detail) {
    if (!force) {
        SharedLock lock;
        const TypeListing& slot = State.cache.types[type];
        if (Serves(slot, detail)) return slot;
    }
    TypeListing listing;
    RebuildTypeListing(type, detail, [&](const TypeListing& built) { listing = built; });
    return listing;
}

AllTypeListings GetAllTypeListings(bool force, RecordDetail detail) {
    if (!force) {
        SharedLock lock;
        bool allValid = true;
        for (const TypeListing& slot : State.cache.types) allValid = allValid && Serves(slot, detail);
        if (allValid) {
            AllTypeListings cached;
            for (int type = 0; type < 4; ++type) cached[type] = State.cache.types[type];
            return cached;
        }
    }
    return RebuildAllListings(detail);
}

std::vector<std::wstring> EntryExtensions(const PluginEntry& plugin) {
    std::vector<std::wstring> raw;
    if (plugin.type == Packer) raw = plugin.extensions;
    else if (plugin.type == Lister || plugin.type == Content) raw = ExtensionsInDetectString(plugin.detect);
    std::vector<std::wstring> result;
    std::unordered_set<std::wstring> seen;  // a detect string may name thousands of extensions
    for (const std::wstring& extension : raw) {
        // An extension folder is made only from a text that can be a folder name: "\" would make a
        // folder that holds itself, an empty or dotted name means something else to the host, and a
        // name longer than its name field would be listed cut.
        std::wstring normalized = NormalizeExtension(extension);
        if (IsUsableName(normalized) && normalized.size() <= kMaxDisplayName && seen.insert(normalized).second)
            result.push_back(std::move(normalized));
    }
    return result;
}

std::set<std::wstring> CollectAllExtensions() {
    std::set<std::wstring> all;
    for (const TypeListing& listing : GetAllTypeListings(true))
        for (const ListingEntry& entry : listing.entries)
            for (std::wstring& extension : EntryExtensions(entry.plugin)) all.insert(std::move(extension));
    return all;
}

ExtensionListing BuildExtensionListing(const std::wstring& extension, bool force, RecordDetail detail) {
    const unsigned long long generation = CurrentGeneration();
    ExtensionListing listing;
    std::vector<std::wstring> names;
    const AllTypeListings types = GetAllTypeListings(force, detail);
    for (int type = 0; type < 4; ++type) {
        listing.withFiles = listing.withFiles && types[type].withFiles;
        for (const ListingEntry& entry : types[type].entries) {
            std::vector<std::wstring> extensions = EntryExtensions(entry.plugin);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
            std::wstring name = std::wstring(PluginTypeCode(type)) + L" " + ShownPluginName(entry.plugin);
            if (!entry.plugin.enabled) name += L" (" + std::wstring(OffMarker()) + L")";
            names.push_back(std::move(name));
            listing.entries.push_back({entry.plugin, std::wstring()});
        }
    }
    UniqueNames unique;
    ClaimNames(names, unique);
    for (size_t i = 0; i < names.size(); ++i) {
        GiveUniqueName(names[i], unique);
        listing.entries[i].displayName = std::move(names[i]);
    }
    listing.extension = extension;
    listing.valid = true;
    NameIndex index = IndexNames(listing.entries);
    ExclusiveLock lock;
    State.cache.byExtension = listing;
    State.cache.extensionIndex = std::move(index);
    if (generation != State.generation) State.cache.byExtension.valid = false;
    return listing;
}

std::optional<ListingEntry> FindListingEntry(const VirtualPath& path, int retries) {
    if (path.name.empty()) return std::nullopt;
    if (path.byExtension && path.extension.empty()) return std::nullopt;
    const bool atRoot = !path.byExtension && (path.type < 0 || path.type >= 4);
    if (atRoot && CurrentSettings().view != ViewList) return std::nullopt;
    for (int pass = 0; pass <= retries; ++pass) {
        const bool force = pass == 1;
        PassResult found;
        if (path.byExtension) found = FindInExtension(path.extension, path.name, force);
        else if (atRoot) found = FindAtRoot(path.name, force);
        else found = FindInType(path.type, path.name, force);
        if (found.entry || found.rebuilt) return found.entry;
    }
    return std::nullopt;
}

void RecordListedFolder(const std::wstring& path) {
    ExclusiveLock lock;
    State.listed.ListedOnce = true;
    State.listed.LastListedPath = path;
}

void RecordListing(const std::wstring& path, std::vector<std::wstring> names, std::vector<std::wstring> folders) {
    ExclusiveLock lock;
    State.listed.ListedOnce = true;
    State.listed.LastListedPath = path;
    State.listed.ListedNames = std::move(names);
    State.listed.ListedFolders = std::move(folders);
}

ListedFolder LastListing() {
    SharedLock lock;
    return State.listed;
}
