#include "tree/custom_icons.h"

#include "config/win_handles.h"
#include "host_link/host.h"
#include "host_link/host_buffers.h"
#include "tree/icon_pixels.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

#include <shellapi.h>

namespace {

// Size index 0 is the large icon, 1 the small one.
struct IconCache {
    SRWLOCK lock = SRWLOCK_INIT;
    HICON folder[2] = {};
    HICON settings[2] = {};
    HICON order[2] = {};
    HICON plugin[4] = {};  // [on + 2 * small]
};

// Filled on first use from any of the host's threads, never emptied: the host keeps the handles.
IconCache Icons;

HICON ReadSlot(HICON& slot) {
    SrwLockHold lock(Icons.lock, LockMode::Shared);
    return slot;
}

// The icon of a slot, made by `make` when the slot is empty. Loading and composing run without the
// lock; when another thread filled the slot meanwhile, its icon stays and ours is destroyed, so
// every caller gets the one icon the slot keeps. A failure leaves the slot empty for a later try.
template <typename Make>
HICON CachedIcon(HICON& slot, Make make) {
    if (HICON cached = ReadSlot(slot)) return cached;
    IconHandle made(make());
    if (!made) return nullptr;
    SrwLockHold lock(Icons.lock, LockMode::Exclusive);
    if (!slot) slot = made.Release();
    return slot;  // `made` still holds our icon when another one was kept, and destroys it
}

HICON LoadModuleIcon(HINSTANCE module, int resource, int size) {
    return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

bool IsFolderWithIcon(const VirtualPath& path) {
    if (!path.single || !path.name.empty()) return false;
    if (path.byExtension) return path.extension.empty();
    return path.type >= 0 && path.type < 4;
}


}  // namespace

int ExtractEntryIcon(WCHAR* remoteName, int flags, HICON* theIcon) {
    if (!theIcon) return FS_ICON_USEDEFAULT;
    const VirtualPath path = ParseVirtualPath(remoteName);
    const int small = (flags & FS_ICONFLAG_SMALL) ? 1 : 0;
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    auto resourceIcon = [size](int resource) {
        return [size, resource] { return LoadModuleIcon(Host.moduleInstance, resource, size); };
    };

    HICON icon = nullptr;
    const wchar_t* key = nullptr;
    if (IsFolderWithIcon(path)) {
        icon = CachedIcon(Icons.folder[small], [small] { return ComposeFolderIcon(small != 0); });
        key = L"tovrel-folder";
    } else if (IsSettingsEntry(path)) {
        icon = CachedIcon(Icons.settings[small], resourceIcon(kSettingsIcon));
        key = L"tovrel-settings";
    } else if (IsOrderEntry(path)) {
        icon = CachedIcon(Icons.order[small], resourceIcon(kOrderIcon));
        key = L"tovrel-order";
    } else {
        if (!path.single || path.name.empty() || path.name == L".." || path.name == L".") return FS_ICON_USEDEFAULT;
        const std::optional<ListingEntry> entry = FindListingEntry(path, 0);
        if (!entry) return FS_ICON_USEDEFAULT;
        const int on = entry->plugin.enabled && !entry->plugin.incompatible ? 1 : 0;
        icon = CachedIcon(Icons.plugin[on + 2 * small], resourceIcon(on ? kPluginOnIcon : kPluginOffIcon));
        key = on ? L"tovrel-on" : L"tovrel-off";
    }
    if (!icon) return FS_ICON_USEDEFAULT;
    *theIcon = icon;
    // The host's name buffer holds MAX_PATH characters; the key always fits.
    CopyToHostBuffer(remoteName, MAX_PATH, key);
    return FS_ICON_EXTRACTED;
}

HICON ComposeFolderIconFrom(HICON folder, HINSTANCE resources) {
    IconImage image;
    if (!IconToImage(folder, image)) return nullptr;
    int right = 0, bottom = 0;
    VisibleExtent(image, right, bottom);
    // The plug covers three fifths of the visible folder, at its lower right corner.
    const int size = 3 * right / 5;
    IconHandle plug(LoadModuleIcon(resources, kPluginOnIcon, size));
    IconImage overlay;
    if (plug && IconToImage(plug.Get(), overlay))
        DrawOverlay(image, overlay, right - overlay.width - 1, bottom - overlay.height);
    return IconFromImage(image);
}

HICON ComposeFolderIcon(bool small) {
    SHSTOCKICONINFO stock = {};
    stock.cbSize = sizeof(stock);
    if (FAILED(SHGetStockIconInfo(SIID_FOLDER, SHGSI_ICON | (small ? SHGSI_SMALLICON : 0), &stock))) return nullptr;
    IconHandle folder(stock.hIcon);
    if (!folder) return nullptr;  // Wine answers S_OK without an icon
    return ComposeFolderIconFrom(folder.Get(), Host.moduleInstance);
}
