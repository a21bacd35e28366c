/*
 * Runs RegisterPlugin against small configurations written out in each test and compares the whole
 * resulting file, so a stray, lost or misplaced line fails as surely as a wrong value. Listers and
 * content plugins are keyed by number, packers by extension and file-system plugins by name, and
 * each scheme has its own rules for duplicates, placement and unusable keys. Calls on one fixture
 * build on each other: a later call sees the file the earlier ones left behind.
 */
#include "config/plugin_registration.h"
#include "config/string_helpers.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

TEST(RegisterPlugin, ListersAndContentPluginsGetTheNextNumber) {
    // The gaps are deliberate: keys 0, 3 and 9 must come out as 0, 1 and 2, so the next lister
    // gets 3 rather than 10.
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\a.wlx", "3=%COMMANDER_PATH%\\plugins\\b.wlx", "9=c:\\c.wlx",
                           "[InactivePlugins]", "ContentPlugins;c:\\q\\d.wdx;0;="}));
    const std::wstring root = f.tc.dir.path();
    // Preset so that the check further down proves successful calls leave the caller's error text
    // alone.
    std::wstring error = L"untouched";
    // Already registered, in either stored form or in other letter case: nothing is written.
    for (const std::wstring& path : {std::wstring(L"C:\\A.WLX"), root + L"\\plugins\\B.wlx"})
        ASSERT_TRUE(RegisterPlugin(f.context, Lister, path, L"", L"", {}, error)) << U8(path);
    EXPECT_FALSE(f.HasBackup());

    // The blanks around the detect string must go before it is wrapped in quotes, while its inner
    // quotes stay as they are.
    ASSERT_TRUE(RegisterPlugin(f.context, Lister, root + L"\\plugins\\new.wlx", L"", L"  EXT=\"N\" ", {}, error));
    f.context.storePathWithVariable = false;
    // A detect string of blanks counts as none, so no 0_detect line may appear.
    ASSERT_TRUE(RegisterPlugin(f.context, Content, L"c:\\q\\d.wdx", L"", L" ", {}, error));
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\a.wlx", "1=%COMMANDER_PATH%\\plugins\\b.wlx", "2=c:\\c.wlx",
                              "3=%COMMANDER_PATH%\\plugins\\new.wlx", "3_detect=\"EXT=\"N\"\"", "[InactivePlugins]",
                              "ContentPlugins;c:\\q\\d.wdx;0;=", "", "[ContentPlugins]", "0=c:\\q\\d.wdx"}))
        << "the inactive line stays beside the new registration";
}

TEST(RegisterPlugin, PackersTakeTheirExtensionsFromEveryOtherPacker) {
    ChangeFixture f(Lines({"[PackerPlugins]", "zip=21,c:\\other.wcx", "rar=c:\\other.wcx", "7Z=64,c:\\p\\x.wcx",
                           "$x=1", "[Next]"}));
    std::wstring error;
    // After cleaning, only ZIP and 7z remain: the third entry repeats ZIP in other letter case,
    // and the empty, RedirectSection and $ entries cannot serve as keys.
    ASSERT_TRUE(RegisterPlugin(f.context, Packer, L"c:\\p\\x.wcx", L"", L"",
                               {L".ZIP", L"*.7z", L"zip", L"", L"RedirectSection", L"$y"}, error));
    // The zip line of the other packer and this packer's old 7Z line are both gone, along with the
    // numbers before their commas; rar was not asked for and keeps its owner. New lines go to the
    // end of the section, before [Next].
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "rar=c:\\other.wcx", "$x=1", "ZIP=c:\\p\\x.wcx", "7z=c:\\p\\x.wcx",
                              "[Next]"}));

    const std::string before = f.Ini();
    // With no usable extension left the call must fail before dropping the ZIP and 7z lines this
    // packer already has.
    EXPECT_FALSE(RegisterPlugin(f.context, Packer, L"c:\\p\\x.wcx", L"", L"", {L"", L"[x]", L"$"}, error));
    EXPECT_EQ(error, L"no extension");
    EXPECT_EQ(f.Ini(), before);
}

TEST(RegisterPlugin, FileSystemPluginsReplaceTheirLineOrAreAppended) {
    ChangeFixture f(Lines({"[FileSystemPlugins]", "A=c:\\a.wfx", "b = c:\\old\\b.wfx", "C=c:\\c.wfx", "", "[Next]"}));
    const std::wstring root = f.tc.dir.path();
    std::wstring error;
    // B matches the key b despite case and the blanks around its equals sign, and the line is
    // rewritten where it stands, between A and C.
    ASSERT_TRUE(RegisterPlugin(f.context, FileSystem, root + L"\\plugins\\b.wfx", L"B", L"", {}, error));
    ASSERT_TRUE(RegisterPlugin(f.context, FileSystem, L"d:\\elsewhere\\d.wfx", L"D", L"", {}, error));
    EXPECT_EQ(f.Ini(), Lines({"[FileSystemPlugins]", "A=c:\\a.wfx", "B=%COMMANDER_PATH%\\plugins\\b.wfx", "C=c:\\c.wfx",
                              "D=d:\\elsewhere\\d.wfx", "", "[Next]"}));

    // Without a section to extend, one is created at the end of the file after a blank line.
    ChangeFixture empty(Lines({"[Configuration]", "x=1"}));
    ASSERT_TRUE(RegisterPlugin(empty.context, FileSystem, L"c:\\f.wfx", L"F", L"", {}, error));
    EXPECT_EQ(empty.Ini(), Lines({"[Configuration]", "x=1", "", "[FileSystemPlugins]", "F=c:\\f.wfx"}));
}

// Names and detect strings come from the plugin itself; whatever it reports, the registration
// must be one line that reads back as that plugin.
TEST(RegisterPlugin, WritesOnlyKeysAndValuesThatReadBackAsThePlugin) {
    struct Case { const wchar_t* reported; const wchar_t* file; const wchar_t* key; };
    // An unusable reported name gives way to the file name without its extension. That name is
    // repaired if it cannot be a key either: a=b becomes a_b, [x] gets an underscore in front and
    // RedirectSection one behind.
    const Case cases[] = {
        {L"My Cloud", L"cloud.wfx", L"My Cloud"},
        {L"a=b", L"cloud.wfx", L"cloud"},
        {L"RedirectSection", L"cloud.wfx", L"cloud"},
        {L" redirectsection ", L"cloud.wfx", L"cloud"},
        {L";x", L"cloud.wfx", L"cloud"},
        {L"$x", L"cloud.wfx", L"cloud"},
        {L"[x]", L"cloud.wfx", L"cloud"},
        {L"x\r\nRedirectSection=c:\\evil.ini", L"cloud.wfx", L"cloud"},
        {L"", L"cloud.wfx", L"cloud"},
        {L"", L"a=b.wfx", L"a_b"},
        {L"", L"[x].wfx", L"_[x]"},
        {L"", L"RedirectSection.wfx", L"RedirectSection_"},
    };
    for (const Case& c : cases) {
        ChangeFixture f(Lines({"[FileSystemPlugins]", "A=c:\\a.wfx"}));
        std::wstring error;
        ASSERT_TRUE(RegisterPlugin(f.context, FileSystem, std::wstring(L"c:\\p\\") + c.file, c.reported, L"", {}, error));
        // Reading the entries back catches a key that looks right in the file but parses as
        // something else.
        std::vector<PluginEntry> entries = f.Entries(FileSystem);
        ASSERT_EQ(entries.size(), 2u) << U8(c.reported);
        EXPECT_EQ(entries[1].name, c.key) << U8(c.reported);
        EXPECT_EQ(entries[1].rawPath, std::wstring(L"c:\\p\\") + c.file) << U8(c.reported);
    }

    ChangeFixture f(Lines({"[ListerPlugins]"}));
    std::wstring error;
    // The inner CR and LF each become a blank, hence two blanks in the result, and the final LF is
    // trimmed. Otherwise the second half would stand as a redirect line of its own.
    ASSERT_TRUE(RegisterPlugin(f.context, Lister, L"c:\\l.wlx", L"", L"EXT=\"A\"\r\nRedirectSection=c:\\x.ini\n", {}, error));
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\l.wlx", "0_detect=\"EXT=\"A\"  RedirectSection=c:\\x.ini\""}));
}

// The key is what is looked up: a name with blanks around it finds its own line the second time.
TEST(RegisterPlugin, AFileSystemNameWithBlanksIsStoredAndFoundTrimmed) {
    ChangeFixture f(Lines({"[FileSystemPlugins]", "A=c:\\a.wfx"}));
    std::wstring error;
    // The first pass adds the line and the other three must find it, even with other letter case
    // or with an ideographic or no-break space around the name.
    for (const wchar_t* name : {L"Foo ", L"Foo ", L" foo", L"\u3000Foo\u00A0"})
        ASSERT_TRUE(RegisterPlugin(f.context, FileSystem, L"c:\\p\\foo.wfx", name, L"", {}, error)) << U8(name);
    EXPECT_EQ(f.Ini(), Lines({"[FileSystemPlugins]", "A=c:\\a.wfx", "Foo=c:\\p\\foo.wfx"}));
}

// An extension that still holds white space or a control character after its dot is stripped would
// be written as a key that reads back as another extension: as zip, while zip's own line stays.
TEST(RegisterPlugin, NeverWritesAKeyThatReadsBackAsAnotherExtension) {
    const std::string ini = Lines({"[PackerPlugins]", "zip=c:\\other.wcx"});
    ChangeFixture f(ini);
    std::wstring error;
    // Each candidate is refused rather than cleaned further, so the list ends up empty and the
    // call fails.
    EXPECT_FALSE(RegisterPlugin(f.context, Packer, L"c:\\p\\x.wcx", L"", L"",
                                {L".\tzip", L".\u00A0zip", L"*\u3000zip", L".\u0085zip", L".zip\u0001"}, error));
    EXPECT_EQ(error, L"no extension");
    EXPECT_EQ(f.Ini(), ini);
    ASSERT_EQ(f.Entries(Packer).size(), 1u);
}
