// Custom icons end to end: the icon and cache key of every kind of entry in both sizes, the folders,
// and the icon resources themselves.

#include "entry_kinds_fixture.h"

#include <shellapi.h>

namespace {

// Checks which icon and which cache key the plugin hands the host for each entry path, then
// inspects the icon groups inside the module itself. The first tests build an EntryKinds folder
// and, where plugin entries matter, list it before asking, because icons are looked up in the last
// listing. Most paths go through ExpectIcons, which compares result, key, pixel size and colour
// for the large and the small icon. LookOf reduces an image to blue or grey, so the tests need no
// reference pictures, and the resource test reuses it on images loaded straight from the module.
enum class Look { Blue, Grey };

// Blue artwork has opaque pixels whose blue clearly exceeds their red; grey artwork has none.
Look LookOf(const std::vector<uint32_t>& pixels) {
    // Pixels are 0xAARRGGBB. Those with alpha below 200 are skipped so that soft edges and the
    // clear background don't sway the count. For example 0xFF3366CC has red 51 and blue 204, and
    // 204 > 51 + 60 makes it blue.
    int blue = 0, opaque = 0;
    for (uint32_t p : pixels) {
        if ((p >> 24) < 200) continue;
        ++opaque;
        const int r = (p >> 16) & 0xFF, b = p & 0xFF;
        if (b > r + 60) ++blue;
    }
    EXPECT_GT(opaque, 0);
    // More than half of the opaque pixels must be blue; exactly half still gives Grey. An image
    // without opaque pixels also comes out as Grey, but the check above has already failed the
    // test.
    return blue > opaque / 2 ? Look::Blue : Look::Grey;
}

// Wine's shell has no stock folder icon; Windows has one.
bool SystemHasFolderIcon(bool small) {
    // Asks the shell at run time, so the folder test can pick its expectation on either system.
    // cbSize has to be set before the call.
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof(info);
    if (FAILED(SHGetStockIconInfo(SIID_FOLDER, SHGSI_ICON | (small ? SHGSI_SMALLICON : 0), &info)) || !info.hIcon)
        return false;
    // An icon obtained with SHGSI_ICON belongs to the caller, and only its existence matters here.
    DestroyIcon(info.hIcon);
    return true;
}

struct IconCase {
    const wchar_t* path;
    const wchar_t* key;  // nullptr: Total Commander's own icon
    // Not looked at when key is nullptr; those rows carry Blue merely to fill the field.
    Look look;
};

// Runs each path twice, large then small. A failed ASSERT leaves only this helper: the remaining
// rows are skipped, while the calling test carries on.
void ExpectIcons(tchost::TcHost& host, const std::vector<IconCase>& cases) {
    for (const IconCase& c : cases)
        for (int flags : {0, tchost::FS_ICONFLAG_SMALL}) {
            SCOPED_TRACE(U8(c.path) + (flags ? " small" : " large"));
            std::optional<tchost::TcHost::Icon> icon = host.ExtractCustomIcon(c.path, flags);
            ASSERT_TRUE(icon);
            if (!c.key) {
                EXPECT_EQ(icon->result, tchost::FS_ICON_USEDEFAULT);
                EXPECT_EQ(icon->key, c.path);  // the name is left as it was
                continue;
            }
            EXPECT_EQ(icon->result, tchost::FS_ICON_EXTRACTED);
            EXPECT_EQ(icon->key, c.key);
            std::vector<uint32_t> pixels;
            int width = 0, height = 0;
            ASSERT_TRUE(tchost::ReadIconPixels(icon->icon, pixels, width, height));
            // The expected size comes from the system metrics rather than a fixed 32 or 16, so the
            // check holds under other display settings.
            const int size = GetSystemMetrics(flags ? SM_CXSMICON : SM_CXICON);
            EXPECT_EQ(width, size);
            EXPECT_EQ(height, size);
            EXPECT_EQ(LookOf(pixels), c.look);
            // Loaded once per size and kept: the host gets the same icon every time.
            EXPECT_EQ(host.ExtractCustomIcon(c.path, flags)->icon, icon->icon);
            // The XOR flips the size flag, so a large request is compared with the small icon and
            // the reverse; the two sizes must be separate handles.
            EXPECT_NE(host.ExtractCustomIcon(c.path, flags ^ tchost::FS_ICONFLAG_SMALL)->icon, icon->icon);
        }
}

}  // namespace

TEST(CustomIcons, EveryKindOfEntryInBothSizes) {
    EntryKinds kinds;
    kinds.ListAll();
    // ListAll does not enter this folder, yet the table below asks for the icon of a plugin inside
    // it.
    kinds.host.List(L"\\By extension\\zip");
    ExpectIcons(kinds.host, {
                                {L"\\Lister\\00 Foo", L"tovrel-on", Look::Blue},
                                {L"\\Lister\\01 Bar", L"tovrel-on", Look::Blue},  // no file, still enabled
                                {L"\\Lister\\02 Old32", L"tovrel-off", Look::Grey},  // the other bitness only
                                {L"\\Lister\\Zed (off)", L"tovrel-off", Look::Grey},
                                {L"\\lister\\zed (OFF)", L"tovrel-off", Look::Grey},
                                {L"\\Packer\\Zipper", L"tovrel-on", Look::Blue},
                                {L"\\Packer\\Old (off)", L"tovrel-off", Look::Grey},
                                {L"\\Content\\00 Info", L"tovrel-on", Look::Blue},
                                {L"\\File system\\00 Net", L"tovrel-on", Look::Blue},
                                {L"\\By extension\\zip\\WCX Zipper", L"tovrel-on", Look::Blue},
                                {L"\\Settings", L"tovrel-settings", Look::Blue},
                                {L"\\Einstellungen", L"tovrel-settings", Look::Blue},
                                {L"\\Order", L"tovrel-order", Look::Blue},
                                {L"\\", nullptr, Look::Blue},
                                {L"\\By extension\\zip", nullptr, Look::Blue},
                                {L"\\Lister\\..", nullptr, Look::Blue},
                                {L"\\Lister\\.", nullptr, Look::Blue},
                                {L"\\Lister\\03 Nothing", nullptr, Look::Blue},
                                {L"\\Lister\\00 Foo\\x", nullptr, Look::Blue},
                                {L"\\Foo", nullptr, Look::Blue},  // the grouped root holds no plugins
                            });
}

// Calls the export directly, so that null pointers reach the plugin as they are.
TEST(CustomIcons, NullPointersFromTheHost) {
    EntryKinds kinds;
    auto extract = kinds.host.exports().FsExtractCustomIconW;
    ASSERT_NE(extract, nullptr);
    HICON icon = nullptr;
    EXPECT_EQ(extract(nullptr, 0, &icon), tchost::FS_ICON_USEDEFAULT);
    EXPECT_EQ(icon, nullptr);
    // A writable array, since the name parameter also carries the cache key back. With no place
    // for the icon, the name must stay untouched.
    WCHAR name[MAX_PATH] = L"\\Settings";
    EXPECT_EQ(extract(name, 0, nullptr), tchost::FS_ICON_USEDEFAULT);
    EXPECT_STREQ(name, L"\\Settings");
}

// No listing comes first: folder names are recognised without one, in English and German alike and
// with a trailing backslash.
TEST(CustomIcons, FoldersGetTheFolderIconWithThePlugWhereTheSystemHasOne) {
    EntryKinds kinds;
    for (const wchar_t* path : {L"\\Lister", L"\\Packer", L"\\Inhalt", L"\\File system\\", L"\\By extension",
                                L"\\Nach Endung"})
        for (int flags : {0, tchost::FS_ICONFLAG_SMALL}) {
            std::optional<tchost::TcHost::Icon> icon = kinds.host.ExtractCustomIcon(path, flags);
            if (SystemHasFolderIcon(flags != 0)) {
                EXPECT_EQ(icon->result, tchost::FS_ICON_EXTRACTED) << U8(path);
                EXPECT_EQ(icon->key, L"tovrel-folder");
            } else {
                EXPECT_EQ(icon->result, tchost::FS_ICON_USEDEFAULT) << U8(path);
                // With the default icon the name comes back exactly as passed, including the
                // trailing backslash of "\File system\".
                EXPECT_EQ(icon->key, path);
            }
        }
}

TEST(CustomIcons, ListViewHiddenEntriesAndNamesNotYetListed) {
    EntryKinds list("View=1\r\nShowSettingsEntry=0\r\n");
    list.ListAll();
    ExpectIcons(list.host, {
                               {L"\\WLX Foo", L"tovrel-on", Look::Blue},
                               {L"\\WCX Old (off)", L"tovrel-off", Look::Grey},
                               {L"\\Order", L"tovrel-order", Look::Blue},
                               {L"\\Settings", nullptr, Look::Blue},  // hidden: looked up as a plugin
                           });

    // Icons read the listing as it stands: a plugin registered since the last listing gets its icon
    // once the panel has listed it.
    std::string ini = kEntryKindsIni;
    // Inserting before the next section header makes the line the last of [ListerPlugins], where
    // number 3 follows the existing 0 to 2. New.wlx is never put on disk, which does not stop it
    // from getting the enabled icon below.
    ini.insert(ini.find("[PackerPlugins]"), "3=%COMMANDER_PATH%\\p\\New.wlx\r\n");
    list.tc.WriteIni(ini);
    EXPECT_EQ(list.host.ExtractCustomIcon(L"\\WLX New", 0)->result, tchost::FS_ICON_USEDEFAULT);
    list.host.List(L"\\");
    EXPECT_EQ(list.host.ExtractCustomIcon(L"\\WLX New", 0)->key, L"tovrel-on");
}

// The four icon groups of the module: 16, 24, 32, 48, 64 and 256 pixels, 32 bits with alpha.
TEST(CustomIcons, ResourcesHoldSixSizesWithAlpha) {
    // Mapped as data and image resource only: the resources can be read without running the
    // module's code.
    HMODULE module = LoadLibraryExW((ProgramFolder() + L"\\Tovrel.wfx64").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
#pragma pack(push, 2)
    // One entry of the icon directory as stored in the resource, 14 bytes long. With default
    // packing the DWORD would round the struct up to 16 bytes, and every entry after the first
    // would be read from the wrong place.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    // Indexed by id - 1, so only the icon with id 2 is expected to be grey.
    const Look looks[] = {Look::Blue, Look::Grey, Look::Blue, Look::Blue};
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE("icon " + std::to_string(id));
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
        ASSERT_NE(found, nullptr);
        // The group starts with three WORDs: a reserved one, the type and the number of entries.
        // The entries follow at group + 3, that is 6 bytes in.
        const auto* group = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
        ASSERT_EQ(group[1], 1);  // icons, not cursors
        std::vector<int> sizes;
        const auto* entries = reinterpret_cast<const GroupEntry*>(group + 3);
        for (int i = 0; i < group[2]; ++i) {
            // The width is a single byte and cannot hold 256, so the format stores 0 for it.
            sizes.push_back(entries[i].width ? entries[i].width : 256);
            EXPECT_EQ(entries[i].bitCount, 32);
        }
        // Compares order as well as content: a missing, extra or misplaced size fails.
        EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
        for (int size : {16, 256}) {
            // Loaded without LR_SHARED, so this handle is the test's own and is destroyed once its
            // pixels are copied, unlike the icons in ExpectIcons, which the plugin keeps.
            HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << size;
            std::vector<uint32_t> pixels;
            int width = 0, height = 0;
            ASSERT_TRUE(tchost::ReadIconPixels(icon, pixels, width, height));
            DestroyIcon(icon);
            EXPECT_EQ(width, size);
            size_t clear = 0, partial = 0;
            for (uint32_t p : pixels) {
                clear += (p >> 24) == 0;
                partial += (p >> 24) > 0 && (p >> 24) < 255;
            }
            // More than a fifth must be fully clear: at 16 pixels that is over 51 of 256, at 256
            // pixels over 13107 of 65536.
            EXPECT_GT(clear, pixels.size() / 5) << size;  // a real alpha channel: a clear background,
            EXPECT_GT(partial, 0u) << size;               // smooth edges
            EXPECT_EQ(LookOf(pixels), looks[id - 1]) << size;
        }
    }
    FreeLibrary(module);
}
