/*
 * Checks how a packer's extensions are cleaned, given a flags prefix and moved between the
 * [PackerPlugins] and [InactivePlugins] sections of an ini file. The text helpers are run over
 * small tables, while SetPackerExtensions works on a ChangeFixture that starts from a given ini
 * text. Afterwards the whole ini text is compared, so line order, key spelling and lines of other
 * packers count as much as the changed values. The entry passed in is read from the fixture before
 * the call, so a second change in one test reads it again to see the first one.
 */
#include "config/store_error.h"
#include "config/packer_extensions.h"
#include "config/string_helpers.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

using TextList = std::vector<std::wstring>;

// Unusable texts are dropped silently and the rest keep their order. Duplicates are found without
// regard to case and the first spelling stays: " .ZIP " becomes "ZIP", so the later "zip" is
// dropped.
TEST(NormalizeExtensionList, KeepsOnlyTextsThatCanStandAsAKey) {
    struct Case { const char* what; TextList in; TextList out; };
    const Case cases[] = {
        {"cleaning and duplicates", {L" .ZIP ", L"*.7z", L"zip", L"tar gz", L"a=b", L"", L"**"}, {L"ZIP", L"7z"}},
        {"a dot and a blank leave a blank", {L". rar", L"x;y", L"x,y", L"[x", L"x]", L"\t.r00"}, {L"r00"}},
        {"a redirect key in any case", {L"RedirectSection", L".redirectsection", L"*REDIRECTSECTION", L"redirect"},
         {L"redirect"}},
        {"'$' keys are no plugin lines", {L"$checksum$", L".$x", L"a$"}, {L"a$"}},
        {"a line break would start a line of its own", {L"x\nRedirectSection", L"y\rz", L"\u00E4\u4E2D"},
         {L"\u00E4\u4E2D"}},
        {"white space or a control character left after the dot reads back as another key",
         {L".\tzip", L".\u00A0rar", L"*\u3000rar", L".\u0085arj", L"a\u2003b", L"c\u0001", L"d\u007F", L"e\u009F", L"lzh"},
         {L"lzh"}},
        {"a path is no extension", {L"a\\b", L"x/y", L"..\\x", L"../x", L"z..ip", L"tar..", L"*.tar.gz", L"r.00"},
         {L"tar.gz", L"r.00"}},
    };
    // The label is printed on failure, since the lists alone don't tell which rule was broken.
    for (const Case& c : cases) EXPECT_EQ(NormalizeExtensionList(c.in), c.out) << c.what;
}

// A packer value is a plugin path, optionally led by decimal flags and a comma. Blanks around the
// digits are accepted, but a sign, a letter or an empty prefix means that there are no flags.
TEST(PackerFlags, AreReadAndReplacedOnlyAsADigitPrefix) {
    struct Parse { const wchar_t* value; bool found; int flags; };
    const Parse parses[] = {
        {L"64,c:\\p\\x.wcx", true, 64}, {L" 12 ,c:\\p\\x.wcx", true, 12}, {L"007,x", true, 7},
        {L"c:\\p\\x.wcx", false, -5}, {L",c:\\x.wcx", false, -5}, {L"1a,x", false, -5}, {L"-1,x", false, -5},
    };
    for (const Parse& p : parses) {
        // No digit prefix can give -5, so finding it still there after a failed parse proves that
        // the output was left alone.
        int32_t flags = -5;
        EXPECT_EQ(ParsePackerFlags(p.value, flags), p.found) << U8(p.value);
        EXPECT_EQ(flags, p.flags) << U8(p.value);
    }
    // A negative number removes the prefix, whereas 0 is a real value and is written out.
    EXPECT_EQ(MakePackerValue(L"64,c:\\p\\x.wcx", -1), L"c:\\p\\x.wcx");
    EXPECT_EQ(MakePackerValue(L"64,c:\\p\\x.wcx", 0), L"0,c:\\p\\x.wcx");
    EXPECT_EQ(MakePackerValue(L" c:\\p\\x.wcx ", 7), L"7,c:\\p\\x.wcx");
    // The first comma here belongs to the path: "c:\a" is not a number, so nothing is cut off
    // before "7," is put in front.
    EXPECT_EQ(MakePackerValue(L"c:\\a,b\\x.wcx", 7), L"7,c:\\a,b\\x.wcx");

    PluginEntry entry;
    entry.rawPath = L"c:\\x.wcx";
    // The key is lower case and the lookup below asks for "Zip", so remembered values must be
    // found in any case.
    const std::map<std::wstring, std::wstring> remembered{{L"zip", L"5,c:\\x.wcx"}};
    // arj is listed twice to fix which one counts: the first, giving "0," and not "3,".
    const std::vector<ExtFlags> flags{{L"ZIP", 9}, {L"arj", 0}, {L"arj", 3}};
    EXPECT_EQ(PackerValueForExtension(remembered, entry, {}, L"Zip"), L"5,c:\\x.wcx");
    // Flags given by the caller win over the remembered ones: 5 becomes 9 and the path stays.
    EXPECT_EQ(PackerValueForExtension(remembered, entry, flags, L"zip"), L"9,c:\\x.wcx");
    EXPECT_EQ(PackerValueForExtension(remembered, entry, flags, L"arj"), L"0,c:\\x.wcx");
    // With neither a remembered value nor given flags, the value is the bare path from the entry.
    EXPECT_EQ(PackerValueForExtension(remembered, entry, flags, L"rar"), L"c:\\x.wcx");
}

namespace {

// x.wcx starts with zip and 7z enabled and tar disabled; other.wcx holds rar and arj. An inactive
// line packs section, value and key into its own key, parted by semicolons, so tar's 128 survives
// while it is disabled.
const std::string kPackers = Lines({"[PackerPlugins]", "zip=64,c:\\p\\x.wcx", "rar=c:\\o\\other.wcx", "7z=c:\\p\\x.wcx",
                                    "arj=3,c:\\o\\other.wcx", "[InactivePlugins]", "PackerPlugins;128,c:\\p\\x.wcx;tar;="});

}  // namespace

TEST(SetPackerExtensions, MovesExtensionsBetweenTheListsKeepingTheirValues) {
    ChangeFixture f(kPackers);
    std::wstring error = L"untouched";
    // rar is taken from the other packer, 7z goes inactive, tar comes back with its flags, zip is
    // enabled and disabled at once (enabled wins), cab is new.
    ASSERT_TRUE(SetPackerExtensions(f.context, f.Entry(Packer, L"x"), {L"zip", L"RAR", L"tar", L".cab"},
                                    {L"7z", L"ZIP"}, error));
    // Success must not touch the error text, not even to clear it.
    EXPECT_EQ(error, L"untouched");
    // zip keeps its place and its 64, and arj is left alone. New lines follow at the end in the
    // order asked for, spelled as asked but without the dot: RAR, tar, cab. tar's 128 comes from
    // its inactive line.
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "zip=64,c:\\p\\x.wcx", "arj=3,c:\\o\\other.wcx",
                              "RAR=c:\\p\\x.wcx", "tar=128,c:\\p\\x.wcx", "cab=c:\\p\\x.wcx", "[InactivePlugins]",
                              "PackerPlugins;c:\\p\\x.wcx;7z;="}));

    // Enabling 7z again restores its value; zip and cab lose all their lines; tar gets new flags.
    ASSERT_TRUE(SetPackerExtensions(f.context, f.Entry(Packer, L"x"), {L"rar", L"tar", L"7z"}, {}, error,
                                    {{L"TAR", 0}, {L"7z", -1}}));
    // The line keeps the spelling RAR although "rar" was asked for. The given 0 replaces tar's
    // 128, -1 leaves 7z without a prefix, and the emptied [InactivePlugins] header remains.
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "arj=3,c:\\o\\other.wcx", "RAR=c:\\p\\x.wcx",
                              "tar=0,c:\\p\\x.wcx", "7z=c:\\p\\x.wcx", "[InactivePlugins]"}));
}

TEST(SetPackerExtensions, NewFlagsRewriteOnlyTheirLineAndNoChangeWritesNothing) {
    ChangeFixture f(kPackers);
    std::wstring error;
    PluginEntry x = f.Entry(Packer, L"x");
    ASSERT_TRUE(SetPackerExtensions(f.context, x, {L"zip", L"7z"}, {L"tar"}, error));
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "zip=64,c:\\p\\x.wcx", "rar=c:\\o\\other.wcx", "7z=c:\\p\\x.wcx",
                              "arj=3,c:\\o\\other.wcx", "[InactivePlugins]", "PackerPlugins;128,c:\\p\\x.wcx;tar;="}))
        << "a disabled extension is always rewritten";

    // The blank before '=' is a marker: it survives only if the zip line is left as it is and not
    // written anew.
    ChangeFixture g(Lines({"[PackerPlugins]", "zip =64,c:\\p\\x.wcx", "7z=c:\\p\\x.wcx"}));
    // Asking for the flags a line already has, 64 here, counts as no change.
    ASSERT_TRUE(SetPackerExtensions(g.context, g.Entry(Packer, L"x"), {L"zip", L"7z"}, {}, error, {{L"zip", 64}}));
    EXPECT_FALSE(g.HasBackup()) << "nothing changed, nothing written";
    ASSERT_TRUE(SetPackerExtensions(g.context, g.Entry(Packer, L"x"), {L"zip", L"7z"}, {}, error, {{L"7z", 2}}));
    EXPECT_EQ(g.Ini(), Lines({"[PackerPlugins]", "zip =64,c:\\p\\x.wcx", "7z=2,c:\\p\\x.wcx"}));
}

TEST(SetPackerExtensions, RefusesWhatIsNoPackerOrNoExtension) {
    ChangeFixture f(kPackers);
    struct Case { PluginType type; TextList on; TextList off; const wchar_t* error; };
    const Case cases[] = {
        {Lister, {L"zip"}, {}, L"packer"},
        {Packer, {}, {}, L"no extension"},
        {Packer, {L"a=b", L"."}, {L"$x", L"RedirectSection"}, L"no extension"},
    };
    // The entry is a valid packer except for the type set here, so the first case can only fail on
    // its type. The last case has texts in both lists, but cleaning leaves none of them.
    for (const Case& c : cases) {
        PluginEntry entry = f.Entry(Packer, L"x");
        entry.type = c.type;
        std::wstring error;
        EXPECT_FALSE(SetPackerExtensions(f.context, entry, c.on, c.off, error));
        EXPECT_EQ(error, c.error);
    }
    // Checked once after the loop, this covers all three refusals: none may have written or backed
    // up anything.
    EXPECT_EQ(f.Ini(), kPackers);
    EXPECT_FALSE(f.HasBackup());
}

// Extensions that move both ways between two files: whichever save fails, every extension stays
// registered somewhere.
TEST(SetPackerExtensions, AFailedSaveHalfWayLosesNoExtension) {
    const std::string packers = Lines({"[PackerPlugins]", "zip=64,c:\\p\\x.wcx", "rar=c:\\o.wcx"});
    const std::string inactive = Lines({"[InactivePlugins]", "PackerPlugins;128,c:\\p\\x.wcx;tar;="});
    // Enabled and disabled extensions are compared as one pair, so an extension lost from both
    // lists shows up.
    auto extensionsOf = [](const PluginEntry& e) { return std::make_pair(e.extensions, e.disabledExtensions); };
    {
        // [InactivePlugins] in a file that cannot be written: nothing is written at all.
        ChangeFixture f(packers + Lines({"[InactivePlugins]", "RedirectSection=inactive.ini"}));
        WriteBytes(f.tc.Path(L"inactive.ini"), inactive);
        const std::string before = f.Ini();
        // The lock lasts until the end of the block, so it covers the call and the checks after
        // it.
        WriteLock lock(f.tc.Path(L"inactive.ini"));
        std::wstring error;
        EXPECT_FALSE(SetPackerExtensions(f.context, f.Entry(Packer, L"x"), {L"tar"}, {L"zip"}, error));
        // The error names the file that failed, not the main ini file.
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Path(L"inactive.ini"), 32}));
        EXPECT_EQ(f.Ini(), before);
    }
    {
        // [PackerPlugins] in a file that cannot be written: [InactivePlugins], saved first with zip
        // added, is put back as it was.
        const std::string ini = Lines({"[PackerPlugins]", "RedirectSection=packers.ini"}) + inactive;
        ChangeFixture f(ini);
        WriteBytes(f.tc.Path(L"packers.ini"), packers);
        WriteLock lock(f.tc.Path(L"packers.ini"));
        std::wstring error;
        EXPECT_FALSE(SetPackerExtensions(f.context, f.Entry(Packer, L"x"), {L"tar"}, {L"zip"}, error));
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Path(L"packers.ini"), 32}));
        EXPECT_EQ(f.Ini(), ini);
        // Reading the entry again shows the state before the call: zip enabled, tar disabled.
        EXPECT_EQ(extensionsOf(f.Entry(Packer, L"x")), std::make_pair(TextList{L"zip"}, TextList{L"tar"}));
    }
    {
        // Both writable: the end result is the same as in one file, and the backup of the inactive
        // file holds its state before the change.
        ChangeFixture f(Lines({"[PackerPlugins]", "RedirectSection=packers.ini"}) + inactive);
        WriteBytes(f.tc.Path(L"packers.ini"), packers);
        std::wstring error;
        ASSERT_TRUE(SetPackerExtensions(f.context, f.Entry(Packer, L"x"), {L"tar"}, {L"zip"}, error));
        EXPECT_EQ(f.File(L"packers.ini"), Lines({"[PackerPlugins]", "rar=c:\\o.wcx", "tar=128,c:\\p\\x.wcx"}));
        // zip takes its 64 along into the inactive line, although the value came from another
        // file.
        EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "RedirectSection=packers.ini", "[InactivePlugins]",
                                  "PackerPlugins;64,c:\\p\\x.wcx;zip;="}));
        // The backup still has tar's line and no zip, so it must not be taken from a half-changed
        // file.
        EXPECT_EQ(f.File(L"wincmd.ini.tovrel-bak"), Lines({"[PackerPlugins]", "RedirectSection=packers.ini"}) + inactive);
    }
}
