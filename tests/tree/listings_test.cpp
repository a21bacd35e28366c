/*
 * Checks how the plugins registered in an ini text become the display names of the type folders,
 * the list view and the extension folders, and how a path leads back to one entry. Ini text and
 * settings are put in place first; GetTypeListing and BuildExtensionListing then turn them into
 * entries, while ParseVirtualPath and FindListingEntry go from a path to an entry. Built listings
 * are cached between calls, so a test that rewrites the ini invalidates them or allows a second
 * pass before it expects the new plugins.
 */
#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

namespace {

// Keeps the listing's order, so a comparison with the result checks sorting as well as spelling.
std::vector<std::wstring> Names(const std::vector<ListingEntry>& entries) {
    std::vector<std::wstring> names;
    for (const ListingEntry& entry : entries) names.push_back(entry.displayName);
    return names;
}

const char kIni[] =
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
    "0_detect=\"EXT=\"TXT\" | EXT=\"Md\"\"\r\n"
    "1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n"
    "2=%COMMANDER_PATH%\\q\\foo.wlx\r\n"
    "[PackerPlugins]\r\n"
    "zip=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "7z=0,%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "tar=%COMMANDER_PATH%\\p\\Foo.wcx\r\n"
    "[ContentPlugins]\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"
    "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n"
    "[InactivePlugins]\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\"EXT=\"LOG\"\"\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\p\\alpha.wlx;5;=\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\p\\Off.wcx;rar;=\r\n"
    "FileSystemPlugins;%COMMANDER_PATH%\\p\\old.wfx;Old;=\r\n";

class Listings_ : public ::testing::Test {
protected:
    // The listings are dropped last, once the ini and the default settings are in place, so no
    // test reads a listing built from an earlier test's ini.
    void SetUp() override {
        tc.WriteIni(kIni);
        ApplySettings(ManagerSettings());
        InvalidateListings();
    }
    TcFolder tc;
};

}  // namespace

TEST_F(Listings_, GroupedViewNumbersEnabledAndSortsDisabledByName) {
    // The number is the position among the enabled plugins, from 00. It already keeps "00 Foo" and
    // "02 foo" apart, so no "(2)" is added. The disabled ones sort without regard to case: by
    // character code, Z (0x5A) would come before a (0x61).
    EXPECT_EQ(Names(GetTypeListing(Lister, true).entries),
              (std::vector<std::wstring>{L"00 Foo", L"01 Bar", L"02 foo", L"alpha (off)", L"Zed (off)"}));
    // Packers are never numbered or sorted; file-system plugins are numbered, not sorted.
    EXPECT_EQ(Names(GetTypeListing(Packer, true).entries),
              (std::vector<std::wstring>{L"Zipper", L"Foo", L"Off (off)"}));
    // File-system names come from the ini's own name field, not from the file: "Net" for net.wfx
    // and "Old" for old.wfx.
    EXPECT_EQ(Names(GetTypeListing(FileSystem, true).entries),
              (std::vector<std::wstring>{L"00 Net", L"01 Reg", L"Old (off)"}));
    EXPECT_TRUE(GetTypeListing(Content, true).entries.empty());
}

TEST_F(Listings_, ListViewTypeMarkersNumbersAndSharedNames) {
    UpdateSettings([&](ManagerSettings& s) { s.view = ViewList; });
    // Without numbers, "Foo" and "foo" are the same name to a lookup, so the later one gets "(2)".
    EXPECT_EQ(Names(GetTypeListing(Lister, true).entries),
              (std::vector<std::wstring>{L"WLX Foo", L"WLX Bar", L"WLX foo (2)", L"WLX alpha (off)",
                                         L"WLX Zed (off)"}));
    // There is no InvalidateListings here: the listing built just above must follow the changed
    // setting by itself.
    UpdateSettings([&](ManagerSettings& s) { s.listShowNumber = true; });
    EXPECT_EQ(GetTypeListing(Lister, true).entries[0].displayName, L"WLX 00 Foo");
    EXPECT_EQ(GetTypeListing(Packer, true).entries[0].displayName, L"WCX Zipper");

    UpdateSettings([&](ManagerSettings& s) { s.listShowType = false; });
    UpdateSettings([&](ManagerSettings& s) { s.listShowNumber = false; });
    InvalidateListings();
    // With the markers off, a name gets its type only where it is shared. "Foo" belongs to two
    // listers and a packer, so each carries its type, and the second lister still needs "(2)".
    // "Bar" is unique and stays bare.
    EXPECT_EQ(Names(GetTypeListing(Lister, true).entries),
              (std::vector<std::wstring>{L"Foo - WLX", L"Bar", L"foo - WLX (2)", L"alpha (off)", L"Zed (off)"}));
    EXPECT_EQ(Names(GetTypeListing(Packer, false).entries),
              (std::vector<std::wstring>{L"Zipper", L"Foo - WCX", L"Off (off)"}));
}

TEST_F(Listings_, FindsEntriesAndRebuildsWhenAsked) {
    VirtualPath path = ParseVirtualPath(L"\\Lister\\00 foo");
    std::optional<ListingEntry> found = FindListingEntry(path, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, L"00 Foo");

    // A plugin registered behind the cache's back: one pass from the cache misses it, the forced
    // second pass finds it; after invalidation even one pass rebuilds.
    std::string ini = kIni;
    // Inserted in front of the next section, the line ends the lister section. The new plugin is
    // thus the fourth enabled one and is listed as "03 New".
    ini.insert(ini.find("[PackerPlugins]"), "3=%COMMANDER_PATH%\\p\\New.wlx\r\n");
    tc.WriteIni(ini);
    VirtualPath added = ParseVirtualPath(L"\\Lister\\03 New");
    // Must run before the two-pass lookup, which refreshes the cache and would let this one
    // succeed too.
    EXPECT_FALSE(FindListingEntry(added, 0));
    EXPECT_TRUE(FindListingEntry(added, 1));
    ini.insert(ini.find("[PackerPlugins]"), "4=%COMMANDER_PATH%\\p\\Newer.wlx\r\n");
    tc.WriteIni(ini);
    InvalidateListings();
    EXPECT_TRUE(FindListingEntry(ParseVirtualPath(L"\\Lister\\04 Newer"), 0));

    // Root names are found only in the list view.
    EXPECT_FALSE(FindListingEntry(ParseVirtualPath(L"\\WLX Bar"), 1));
    UpdateSettings([&](ManagerSettings& s) { s.view = ViewList; });
    InvalidateListings();
    ASSERT_TRUE(FindListingEntry(ParseVirtualPath(L"\\wcx zipper"), 0));
    EXPECT_EQ(FindListingEntry(ParseVirtualPath(L"\\WCX Zipper"), 0)->plugin.type, Packer);
    // The name of a type folder is not an entry, so even the second pass finds nothing.
    EXPECT_FALSE(FindListingEntry(ParseVirtualPath(L"\\Lister"), 1));
}

TEST_F(Listings_, ExtensionFolders) {
    // txt and md come from a detect string, log from a disabled lister, and zip, 7z and tar from
    // the packer keys. They are lower case although the ini writes TXT and Md; the set sorts them
    // and drops duplicates.
    std::set<std::wstring> all = CollectAllExtensions();
    EXPECT_EQ(std::vector<std::wstring>(all.begin(), all.end()),
              (std::vector<std::wstring>{L"7z", L"log", L"md", L"tar", L"txt", L"zip"}));

    EXPECT_EQ(Names(BuildExtensionListing(L"log", true).entries), (std::vector<std::wstring>{L"WLX Zed (off)"}));
    // a packer's disabled extensions are in no folder
    EXPECT_TRUE(BuildExtensionListing(L"rar", true).entries.empty());

    // The parser turns ".ZIP" into "zip" before the folder is looked up, and the entry's name is
    // compared without regard to case.
    std::optional<ListingEntry> found = FindListingEntry(ParseVirtualPath(L"\\By extension\\.ZIP\\wcx zipper"), 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->plugin.name, L"Zipper");
    EXPECT_FALSE(FindListingEntry(ParseVirtualPath(L"\\By extension\\\\WCX Zipper"), 1));
}

TEST(ListingTexts, PlaceholdersAndStatus) {
    EXPECT_EQ(FormatPlaceholders(L"{0} and {0}", L"x", L"y"), L"x and x");
    // {0} is filled first and {1} afterwards in the result, so a {1} brought in by the first value
    // is replaced as well.
    EXPECT_EQ(FormatPlaceholders(L"{0}", L"{1}", L"z"), L"z");
    // A value that contains {0} is not expanded again; a replacement that searched its own output
    // would not end.
    EXPECT_EQ(FormatPlaceholders(L"{0}", L"{0}", L"z"), L"{0}");
    EXPECT_EQ(FormatPlaceholders(L"{1}{0}", L"a", L"b"), L"ba");

    PluginEntry plugin;
    EXPECT_EQ(PluginStatusText(plugin), L"enabled");
    plugin.enabled = false;
    EXPECT_EQ(PluginStatusText(plugin), L"disabled");
    // The plugin is still disabled here, so this shows that incompatibility wins over the enabled
    // state.
    plugin.incompatible = true;
    plugin.architecture = L"32";
    EXPECT_EQ(PluginStatusText(plugin), L"incompatible (32 bit only)");
    EXPECT_EQ(PluginTypeWord(2), L"content");
    // A number outside the four types falls to file system, as it does in PluginTypeCode.
    EXPECT_EQ(PluginTypeWord(9), L"file system");
}

// A plugin whose own name reads like a numbered duplicate ("Foo (2)") keeps it, and the second Foo
// takes the next number that is free, so that each name leads to its own plugin. A lookup by name
// compares with only A-Z folded, in the type folders, the root of the list view and an extension
// folder alike.
TEST(ListingLookup, EachNameLeadsToItsOwnPluginAndFoldsOnlyAsciiLetters) {
    TcFolder tc;
    // The ini opens with the UTF-8 mark, and the bytes C3 84 in the last packer's path are
    // expected back as U+00C4.
    tc.WriteIni("\xEF\xBB\xBF"
                "[ListerPlugins]\r\n"
                "0=%COMMANDER_PATH%\\a\\Foo.wlx\r\n0_detect=\"EXT=\"TXT\"\"\r\n"
                "1=%COMMANDER_PATH%\\b\\Foo.wlx\r\n1_detect=\"EXT=\"TXT\"\"\r\n"
                "2=%COMMANDER_PATH%\\c\\Foo (2).wlx\r\n2_detect=\"EXT=\"TXT\"\"\r\n"
                "[PackerPlugins]\r\n"
                "zip=%COMMANDER_PATH%\\a\\Foo.wcx\r\n"
                "rar=%COMMANDER_PATH%\\b\\Foo.wcx\r\n"
                "arj=%COMMANDER_PATH%\\c\\Foo (2).wcx\r\n"
                "lha=%COMMANDER_PATH%\\d\\\xC3\x84x.wcx\r\n");
    ApplySettings(ManagerSettings());
    InvalidateListings();
    // The second Foo skips 2 although the plugin holding that name comes after it, so a plugin's
    // own name must count before numbers are given out.
    ASSERT_EQ(Names(GetTypeListing(Packer, true).entries),
              (std::vector<std::wstring>{L"Foo", L"Foo (3)", L"Foo (2)", L"\u00C4x"}));
    ASSERT_EQ(Names(BuildExtensionListing(L"txt", true).entries),
              (std::vector<std::wstring>{L"WLX Foo", L"WLX Foo (3)", L"WLX Foo (2)"}));

    struct Case {
        bool listView;
        const wchar_t* path;
        const wchar_t* found;  // the end of the plugin's path; null: none
    };
    // U+00C4 followed by X is found because X folds to x and U+00C4 equals itself. U+00E4 is its
    // lower-case form and must not match.
    const Case cases[] = {
        {false, L"\\Packer\\foo (2)", L"\\c\\Foo (2).wcx"},
        {false, L"\\Packer\\FOO (3)", L"\\b\\Foo.wcx"},
        {false, L"\\Packer\\\u00C4X", L"\\d\\\u00C4x.wcx"},
        {false, L"\\Packer\\\u00E4x", nullptr},  // only A-Z are folded
        {false, L"\\By extension\\txt\\wlx foo (2)", L"\\c\\Foo (2).wlx"},
        {false, L"\\By extension\\txt\\wlx foo (3)", L"\\b\\Foo.wlx"},
        {true, L"\\wcx foo (2)", L"\\c\\Foo (2).wcx"},
        {true, L"\\wcx foo (3)", L"\\b\\Foo.wcx"},
        {true, L"\\WCX \u00E4x", nullptr},
    };
    for (const Case& c : cases) {
        UpdateSettings([&](ManagerSettings& s) { s.view = c.listView ? ViewList : ViewGrouped; });
        InvalidateListings();
        const VirtualPath path = ParseVirtualPath(c.path);
        // The first lookup rebuilds the stale listing, the second reads the one it stored.
        for (int lookup = 0; lookup < 2; ++lookup) {
            const std::optional<ListingEntry> entry = FindListingEntry(path, 0);
            if (!c.found) {
                EXPECT_FALSE(entry) << U8(c.path);
                continue;
            }
            // Ends the test on a miss, because the lines below dereference the entry.
            ASSERT_TRUE(entry) << U8(c.path);
            const std::wstring& found = entry->plugin.path;
            const std::wstring end = c.found;
            // The size is compared first: with a shorter path the unsigned difference would wrap
            // round and compare would throw.
            EXPECT_TRUE(found.size() >= end.size() && found.compare(found.size() - end.size(), end.size(), end) == 0)
                << U8(c.path) << " found " << U8(found);
        }
    }
}
