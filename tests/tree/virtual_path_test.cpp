/*
 * Checks how a path is split into the fields of a VirtualPath, and which paths name the settings
 * and order entries. ParseVirtualPath takes English and German folder names alike and ignores
 * their case. Type -1 stands for no plugin type, and byExtension then tells the extension folders
 * from the root. The two show settings are consulted by IsSettingsEntry and IsOrderEntry, not
 * while parsing.
 */
#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "tree/virtual_path.h"

#include <gtest/gtest.h>

TEST(VirtualPath, ParsesFoldersAndEntries) {
    struct Case {
        const wchar_t* path;
        int type;
        const wchar_t* name;
        bool single;
        bool byExtension;
        const wchar_t* extension;
    };
    // Only a backslash separates parts: "a\b" below Content clears single, while "x/y" is one
    // name. ".Tar." loses its leading dot and its capital but keeps the trailing dot. Below an
    // unknown folder the name stays empty.
    const Case cases[] = {
        {nullptr, -1, L"", true, false, L""},
        {L"", -1, L"", true, false, L""},
        {L"\\", -1, L"", true, false, L""},
        {L"\\\\\\\\", -1, L"", true, false, L""},
        {L"LISTER", 0, L"", true, false, L""},
        {L"\\lister\\", 0, L"", true, false, L""},
        {L"\\Inhalt\\02 Foo", 2, L"02 Foo", true, false, L""},
        {L"\\Content\\a\\b", 2, L"a\\b", false, false, L""},
        {L"\\File system\\x/y", 3, L"x/y", true, false, L""},
        {L"\\Dateisystem\\", 3, L"", true, false, L""},
        {L"\\By extension", -1, L"", true, true, L""},
        {L"\\Nach Endung\\ .ZIP\\WCX Bar", -1, L"WCX Bar", true, true, L"zip"},
        {L"\\By extension\\zip", -1, L"", true, true, L"zip"},
        {L"\\By extension\\.Tar.\\", -1, L"", true, true, L"tar."},
        {L"\\By extension\\zip\\a\\b", -1, L"a\\b", false, true, L"zip"},
        {L"\\Settings", -1, L"Settings", true, false, L""},
        {L"\\x\\y", -1, L"", false, false, L""},
    };
    for (const Case& c : cases) {
        VirtualPath path = ParseVirtualPath(c.path);
        // A null path is a valid input but cannot be converted, so it gets a label of its own.
        std::string label = c.path ? U8(c.path) : "(null)";
        EXPECT_EQ(path.type, c.type) << label;
        EXPECT_EQ(path.name, c.name) << label;
        EXPECT_EQ(path.single, c.single) << label;
        EXPECT_EQ(path.byExtension, c.byExtension) << label;
        EXPECT_EQ(path.extension, c.extension) << label;
    }
}

TEST(VirtualPath, NormalizesExtensionsAndNamesTypes) {
    // Blanks, tabs and dots are stripped in front, but only blanks and tabs at the end, so "zip."
    // keeps its dot and "tar gz" its inner blank.
    EXPECT_EQ(NormalizeExtension(L" .\tZip \t"), L"zip");
    EXPECT_EQ(NormalizeExtension(L"zip."), L"zip.");
    EXPECT_EQ(NormalizeExtension(L"..."), L"");
    EXPECT_EQ(NormalizeExtension(L". tar gz"), L"tar gz");
    EXPECT_STREQ(PluginTypeCode(0), L"WLX");
    EXPECT_STREQ(PluginTypeCode(1), L"WCX");
    EXPECT_STREQ(PluginTypeCode(2), L"WDX");
    EXPECT_STREQ(PluginTypeCode(3), L"WFX");
    // Numbers outside 0 to 3, below or above, give the file-system code.
    EXPECT_STREQ(PluginTypeCode(-1), L"WFX");
    EXPECT_STREQ(PluginTypeCode(7), L"WFX");
}

TEST(VirtualPath, SettingsAndOrderEntriesFollowTheirSettings) {
    EXPECT_TRUE(IsSettingsEntry(ParseVirtualPath(L"\\Einstellungen")));
    EXPECT_TRUE(IsSettingsEntry(ParseVirtualPath(L"\\settings")));
    EXPECT_TRUE(IsOrderEntry(ParseVirtualPath(L"\\Reihenfolge")));
    // The entry counts only directly in the root: neither the same name in a type folder nor a
    // path leading below it qualifies.
    EXPECT_FALSE(IsSettingsEntry(ParseVirtualPath(L"\\Lister\\Settings")));
    EXPECT_FALSE(IsSettingsEntry(ParseVirtualPath(L"\\Settings\\x")));
    EXPECT_FALSE(IsOrderEntry(ParseVirtualPath(L"\\Settings")));
    UpdateSettings([&](ManagerSettings& s) { s.showSettingsEntry = false; });
    VirtualPath path = ParseVirtualPath(L"\\Einstellungen");
    // The name is parsed as before; only the answer of IsSettingsEntry changes with the setting.
    EXPECT_EQ(path.name, L"Einstellungen");
    EXPECT_FALSE(IsSettingsEntry(path));
    EXPECT_TRUE(IsOrderEntry(ParseVirtualPath(L"\\Order")));
    UpdateSettings([&](ManagerSettings& s) { s.showOrderEntry = false; });
    EXPECT_FALSE(IsOrderEntry(ParseVirtualPath(L"\\Order")));
}
