/*
 * Builds a folder's whole content when the host starts a search, then hands it out one item per
 * call. FindFirst parses the path, has FillListing append the items, records the names shown and
 * returns the DirectoryListing itself as the search handle. FsFindNextW advances the index kept in
 * that object and FsFindClose deletes it, so a handle is good from FsFindFirstW until then.
 * Failures reach the host as a return value plus the thread's last-error code.
 */
#include "exports/directory_listing.h"

#include "config/tc_context.h"
#include "exports/keyboard_hook.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

#include <memory>

namespace {

constexpr DWORD kPluginAttributes = FILE_ATTRIBUTE_NORMAL;
// Among the attributes, read-only alone tells a disabled plugin from an enabled one.
constexpr DWORD kDisabledPluginAttributes = FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY;

void AddEntries(DirectoryListing* listing, const std::vector<ListingEntry>& entries) {
    for (const ListingEntry& entry : entries)
        AddListingItem(listing, entry.displayName,
                       entry.plugin.enabled ? kPluginAttributes : kDisabledPluginAttributes);
}

// The reason left in `error` is dropped; FindFirst shows its own message instead.
bool CanLocateTotalCommander() {
    TcContext context;
    std::wstring error;
    return context.Locate(error);
}

// Fills the listing for a folder; false when Total Commander cannot be located for a folder that
// needs its configuration.
bool FillListing(DirectoryListing* listing, const VirtualPath& path) {
    if (path.byExtension) {
        if (path.extension.empty()) {
            for (const std::wstring& extension : CollectAllExtensions())
                AddListingItem(listing, extension, FILE_ATTRIBUTE_DIRECTORY);
        } else {
            AddEntries(listing, BuildExtensionListing(path.extension, true).entries);
        }
        return true;
    }
    if (path.type >= 0) {
        if (!CanLocateTotalCommander()) return false;
        AddEntries(listing, GetTypeListing(path.type, true).entries);
        return true;
    }
    // What remains is the root. Its items keep a fixed order: extension folder, type folders or
    // all plugins, then the order and settings entries.
    if (CurrentSettings().showExtensionFolder)
        AddListingItem(listing, ShownName(ExtensionFolderName), FILE_ATTRIBUTE_DIRECTORY);
    if (CurrentSettings().view == ViewGrouped) {
        for (const TextPair& folder : TypeFolderNames)
            AddListingItem(listing, ShownName(folder), FILE_ATTRIBUTE_DIRECTORY);
    } else {
        // The extension folder may already be in the listing here; FindFirst discards the partly
        // filled listing on false.
        if (!CanLocateTotalCommander()) return false;
        for (const TypeListing& type : GetAllTypeListings(true)) AddEntries(listing, type.entries);
    }
    if (CurrentSettings().showOrderEntry) AddListingItem(listing, ShownName(OrderEntryName), kPluginAttributes);
    if (CurrentSettings().showSettingsEntry) AddListingItem(listing, ShownName(SettingsEntryName), kPluginAttributes);
    return true;
}

HANDLE FindFirst(const WCHAR* rawPath, WIN32_FIND_DATAW* findData) {
    if (!SettingsLoaded) LoadSettingsAndInstallHook();
    VirtualPath path = ParseVirtualPath(rawPath);
    // Only a folder can be listed, so a path that still carries an entry name is turned down.
    if (!path.single || !path.name.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring listedPath = rawPath ? rawPath : L"";
    auto listing = std::make_unique<DirectoryListing>();
    if (!FillListing(listing.get(), path)) {
        RecordListedFolder(listedPath);
        ShowMessage(UiText(L"Die Datei wincmd.ini von Total Commander wurde nicht gefunden.",
                           L"Total Commander's wincmd.ini was not found."));
        // Set after the message, because the calls that show it may change the last-error code.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::wstring> names, folders;
    names.reserve(listing->items.size());
    for (const WIN32_FIND_DATAW& item : listing->items) {
        names.emplace_back(item.cFileName);
        // A folder goes into both lists, so `folders` is a subset of `names`.
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.emplace_back(item.cFileName);
    }
    RecordListing(listedPath, std::move(names), std::move(folders));
    // A folder without items ends here: the host gets no handle to close, and the unique_ptr frees
    // the listing.
    if (!NextListingItem(listing.get(), findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    // From here the host owns the listing; FsFindClose is what frees it.
    return listing.release();
}

}  // namespace

void AddListingItem(DirectoryListing* listing, const std::wstring& name, DWORD attributes) {
    WIN32_FIND_DATAW item = {};
    item.dwFileAttributes = attributes;
    const FILETIME noTime = {0xFFFFFFFEu, 0xFFFFFFFFu};  // "time not available" for the host
    item.ftCreationTime = noTime;
    item.ftLastAccessTime = noTime;
    item.ftLastWriteTime = noTime;
    // One place is kept for the terminator, which copy() does not write: with MAX_PATH at 260, a
    // name of 300 characters is cut to 259.
    size_t length = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
    name.copy(item.cFileName, length);
    item.cFileName[length] = L'\0';
    listing->items.push_back(item);
}

void FreeDirectoryListing(DirectoryListing* listing) { delete listing; }

BOOL NextListingItem(DirectoryListing* listing, WIN32_FIND_DATAW* item) {
    // With two items, FindFirst takes item 0 and the next call item 1; the third call finds `next`
    // at 2, returns FALSE and leaves *item untouched.
    if (listing->next >= listing->items.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *item = listing->items[listing->next++];
    return TRUE;
}

extern "C" HANDLE WINAPI FsFindFirstW(WCHAR* path, WIN32_FIND_DATAW* findData) {
    return GuardExport(INVALID_HANDLE_VALUE, [&] { return FindFirst(path, findData); });
}

extern "C" BOOL WINAPI FsFindNextW(HANDLE handle, WIN32_FIND_DATAW* findData) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return NextListingItem(static_cast<DirectoryListing*>(handle), findData);
}

extern "C" int WINAPI FsFindClose(HANDLE handle) {
    if (handle && handle != INVALID_HANDLE_VALUE) FreeDirectoryListing(static_cast<DirectoryListing*>(handle));
    return 0;
}
