// Code-page files under the double-byte code pages of East Asian systems. Wine takes the active code
// page from the locale it starts in, so these cases run only in the ctest entries that start this
// program under such a locale (tests/tests.cmake); they are disabled in the ordinary run, and each
// first checks that the code page it was started for is the active one.

#include "config/ini_file.h"
#include "config/packer_extensions.h"
#include "config/plugin_order.h"
#include "config/plugin_registration.h"
#include "config/registration_changes.h"
#include "config/change_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::string CodePageOfThisRun() {
    char value[16] = {};
    GetEnvironmentVariableA("TOVREL_CODE_PAGE", value, sizeof(value));
    return value;
}

}  // namespace

// Byte sequences that the code page does not decode to a text that encodes back to them: a lead
// byte without its trail byte, an invalid trail byte, byte pairs that decode to the same text as
// another pair. Each line must come back as it was read when another line of the file changes.
TEST(DoubleByteCodePage, DISABLED_UntouchedLinesKeepTheirBytes) {
    ASSERT_EQ(std::to_string(GetACP()), CodePageOfThisRun()) << "the locale of this run did not take effect";
    const std::string lines[] = {
        "[Plugins]",
        "k=a\x81",           // a lead byte at the end: '?' under 936, 949 and 950, an ASCII text
        "k=\x81\x45",        // a valid pair...
        "k=\x81\x20",        // ...and an invalid one that 932 decodes to the same text
        "k=\x81\x45",
        "\x81=\xFF\x80\xA0",  // bytes that are no characters anywhere
        "x=\x81\x7F\x81",
        "change=0",
        "k=\x81\x20",
    };
    std::string before, after;
    for (const std::string& line : lines) {
        before += line + "\r\n";
        after += (line == "change=0" ? "change=1" : line) + "\r\n";
    }
    TempDir dir;
    const std::wstring path = dir.Path(L"wincmd.ini");
    WriteBytes(path, before);
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    const int changed = file.FindKey(L"Plugins", L"change");
    ASSERT_EQ(changed, 7);
    file.lines[changed] = L"change=1";
    file.dirty = true;
    std::wstring error;
    ASSERT_TRUE(file.Save(error)) << U8(error);
    EXPECT_EQ(ReadBytes(path), after);
}

// Changes move, renumber and rewrite lines around such bytes: a line that comes out with the text it
// was read with keeps its bytes, wherever it ends up.
TEST(DoubleByteCodePage, DISABLED_ChangesKeepTheBytesOfTheLinesTheyDoNotChange) {
    ASSERT_EQ(std::to_string(GetACP()), CodePageOfThisRun()) << "the locale of this run did not take effect";
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx\x81", "0_detect=\"EXT=\"\"\x81\x45\"\"\"", "1=c:\\p\\b.wlx",
                           "[FileSystemPlugins]", "x=c:\\p\\x.wfx\x81", "y=c:\\p\\y.wfx", "z=c:\\p\\z.wfx"}));
    std::wstring error;
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"b"), false, error)) << U8(error);
    ASSERT_TRUE(MovePlugin(f.context, f.Entry(FileSystem, L"z"), 0, error)) << U8(error);
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx\x81", "0_detect=\"EXT=\"\"\x81\x45\"\"\"",
                              "[FileSystemPlugins]", "z=c:\\p\\z.wfx", "x=c:\\p\\x.wfx\x81", "y=c:\\p\\y.wfx", "",
                              "[InactivePlugins]", "ListerPlugins;c:\\p\\b.wlx;1;="}));
}

// Every change that renumbers a lister renumbers the others too. A renumbered line keeps the bytes of
// everything after its key, also bytes that this code page cannot decode ("\xFC." is "ü." in a
// Western code page, and no character in any double-byte one): only the digits are new.
TEST(DoubleByteCodePage, DISABLED_RenumberedLinesKeepTheBytesAfterTheirKey) {
    ASSERT_EQ(std::to_string(GetACP()), CodePageOfThisRun()) << "the locale of this run did not take effect";
    const std::string ini = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "5=c:\\p\\b\xFC.wlx",
                                   "5_detect=\"EXT=\"\"\xFC.\"\"\"", "5_date=\xFC.5", "7=c:\\p\\c.wlx",
                                   "[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;0;="});
    const char* const b[] = {"=c:\\p\\b\xFC.wlx", "_detect=\"EXT=\"\"\xFC.\"\"\"", "_date=\xFC.5"};
    auto bAt = [&](const char* n) { return std::vector<std::string>{n + std::string(b[0]), n + std::string(b[1]), n + std::string(b[2])}; };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::string text;
        for (const auto& part : parts)
            for (const std::string& line : part) text += line + "\r\n";
        return text;
    };
    using Change = bool (*)(const ChangeFixture&, std::wstring&);
    struct Case {
        const char* what;
        Change change;
        std::string after;
    };
    const Case cases[] = {
        {"move",
         [](const ChangeFixture& f, std::wstring& e) { return MovePlugin(f.context, f.Entry(Lister, L"a"), 2, e); },
         join({{"[ListerPlugins]"}, bAt("0"), {"1=c:\\p\\c.wlx", "2=c:\\p\\a.wlx", "[InactivePlugins]",
                                               "ListerPlugins;c:\\p\\d.wlx;0;="}})},
        {"disable",
         [](const ChangeFixture& f, std::wstring& e) { return SetPluginEnabled(f.context, f.Entry(Lister, L"a"), false, e); },
         join({{"[ListerPlugins]"}, bAt("0"), {"1=c:\\p\\c.wlx", "[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;0;=",
                                               "ListerPlugins;c:\\p\\a.wlx;0;="}})},
        {"enable",
         [](const ChangeFixture& f, std::wstring& e) { return SetPluginEnabled(f.context, f.Entry(Lister, L"d", false), true, e); },
         join({{"[ListerPlugins]", "0=c:\\p\\d.wlx", "1=c:\\p\\a.wlx"}, bAt("2"), {"3=c:\\p\\c.wlx", "[InactivePlugins]"}})},
        {"remove",
         [](const ChangeFixture& f, std::wstring& e) { return RemovePluginEntries(f.context, f.Entry(Lister, L"a"), e); },
         join({{"[ListerPlugins]"}, bAt("0"), {"1=c:\\p\\c.wlx", "[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;0;="}})},
        {"register another",
         [](const ChangeFixture& f, std::wstring& e) { return RegisterPlugin(f.context, Lister, L"c:\\p\\e.wlx", L"", L"", {}, e); },
         join({{"[ListerPlugins]", "0=c:\\p\\a.wlx"}, bAt("1"), {"2=c:\\p\\c.wlx", "3=c:\\p\\e.wlx", "[InactivePlugins]",
                                                                "ListerPlugins;c:\\p\\d.wlx;0;="}})},
    };
    for (const Case& c : cases) {
        ChangeFixture f(ini);
        std::wstring error;
        ASSERT_TRUE(c.change(f, error)) << c.what << ": " << U8(error);
        EXPECT_EQ(f.Ini(), c.after) << c.what;
    }
}

namespace {

// Byte pairs that are no character of 932 (FC 5C, whose 5C is a backslash elsewhere; FC 2E, FC 72),
// a character of 932 with two codes (EE EF, also FA 40), and a lead byte at the end of a line.
#define MEN "c:\\p\\Men\xFC\x5CView\xEE\xEF"

// The record of the plugin whose stored path holds "Men".
PluginEntry MenEntry(const ChangeFixture& f, PluginType type, bool enabled) {
    for (const PluginEntry& entry : f.Entries(type))
        if (entry.rawPath.find(L"Men") != std::wstring::npos && entry.enabled == enabled) return entry;
    ADD_FAILURE() << "no entry of Men";
    PluginEntry none;
    none.type = type;
    return none;
}

}  // namespace

// A plugin switched off and on again under a double-byte code page: its line moves into
// [InactivePlugins] and back with the bytes of its path, detect string, name and extensions as they
// were, also bytes that this code page cannot decode or reads as a character with another code, and
// the file comes back byte for byte. In a UTF-8 file the same bytes are not UTF-8, and come back too.
TEST(DoubleByteCodePage, DISABLED_SwitchingOffAndOnKeepsTheBytesOfEveryPart) {
    ASSERT_EQ(std::to_string(GetACP()), CodePageOfThisRun()) << "the locale of this run did not take effect";
    const std::string inactive = Lines({"[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;0;="});
    struct Case {
        const char* what;
        PluginType type;
        std::string ini, inactiveIni;  // before; inactiveIni empty: [InactivePlugins] is in wincmd.ini
        std::string offIni, offInactiveIni;
    };
    const Case cases[] = {
        {"lister", Lister,
         Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=" MEN ".wlx", "1_detect=\"EXT=\"\"\xFC.\"\"\" & [0]=\xFC\x72\x81",
                "2=c:\\p\\c.wlx"}) + inactive,
         "",
         Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\c.wlx"}) + inactive +
             Lines({"ListerPlugins;" MEN ".wlx;1;=\"EXT=\"\"\xFC.\"\"\" & [0]=\xFC\x72\x81"}),
         ""},
        {"content, inactive lines in a file of their own", Content,
         Lines({"[ContentPlugins]", "0=" MEN ".wdx", "0_detect=\"\xEE\xEF\"\x81", "1=c:\\p\\b.wdx", "[InactivePlugins]",
                "RedirectSection=inactive.ini"}),
         inactive,
         Lines({"[ContentPlugins]", "0=c:\\p\\b.wdx", "[InactivePlugins]", "RedirectSection=inactive.ini"}),
         inactive + Lines({"ContentPlugins;" MEN ".wdx;0;=\"\xEE\xEF\"\x81"})},
        {"packer", Packer,
         Lines({"[PackerPlugins]", "rar=c:\\p\\other.wcx", "\xEE\xEFz=64," MEN "\xFC\x72.wcx", "zip= " MEN "\xFC\x72.wcx"}) +
             inactive,
         "",
         Lines({"[PackerPlugins]", "rar=c:\\p\\other.wcx"}) + inactive +
             Lines({"PackerPlugins;64," MEN "\xFC\x72.wcx;\xEE\xEFz;=", "PackerPlugins; " MEN "\xFC\x72.wcx;zip;="}),
         ""},
        {"file system", FileSystem,
         Lines({"[FileSystemPlugins]", "x=c:\\p\\x.wfx", "N\xEE\xEF\xFC\x72=" MEN "\xFC.wfx"}) + inactive,
         "",
         Lines({"[FileSystemPlugins]", "x=c:\\p\\x.wfx"}) + inactive +
             Lines({"FileSystemPlugins;" MEN "\xFC.wfx;N\xEE\xEF\xFC\x72;="}),
         ""},
    };
    for (const Case& c : cases) {
        for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
            const std::string what = c.what + std::string(bom.empty() ? "" : ", UTF-8");
            auto withBom = [&](const std::string& bytes) { return bytes.empty() ? bytes : bom + bytes; };
            ChangeFixture f(withBom(c.ini));
            if (!c.inactiveIni.empty()) WriteBytes(f.tc.Path(L"inactive.ini"), withBom(c.inactiveIni));
            std::wstring error;
            ASSERT_TRUE(SetPluginEnabled(f.context, MenEntry(f, c.type, true), false, error)) << what << ": " << U8(error);
            EXPECT_EQ(f.Ini(), withBom(c.offIni)) << what;
            EXPECT_EQ(f.File(L"inactive.ini"), withBom(c.offInactiveIni)) << what;
            ASSERT_TRUE(SetPluginEnabled(f.context, MenEntry(f, c.type, false), true, error)) << what << ": " << U8(error);
            EXPECT_EQ(f.Ini(), withBom(c.ini)) << what;
            EXPECT_EQ(f.File(L"inactive.ini"), withBom(c.inactiveIni)) << what;
        }
    }
}

// The same for extensions of a packer switched off and on one by one, and for an inactive line whose
// detect string changes: the parts that stay keep their bytes.
TEST(DoubleByteCodePage, DISABLED_ExtensionsAndDetectStringsChangedKeepTheBytesOfTheOtherParts) {
    ASSERT_EQ(std::to_string(GetACP()), CodePageOfThisRun()) << "the locale of this run did not take effect";
    const std::string packers =
        Lines({"[PackerPlugins]", "rar=c:\\p\\other.wcx", "zip= " MEN "\xFC\x72.wcx", "\xEE\xEFz=64," MEN "\xFC\x72.wcx"});
    ChangeFixture f(packers);
    std::wstring error;
    const PluginEntry packer = MenEntry(f, Packer, true);
    ASSERT_EQ(packer.extensions.size(), 2u);
    ASSERT_TRUE(SetPackerExtensions(f.context, packer, {packer.extensions[0]}, {packer.extensions[1]}, error))
        << U8(error);
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "rar=c:\\p\\other.wcx", "zip= " MEN "\xFC\x72.wcx", "",
                              "[InactivePlugins]", "PackerPlugins;64," MEN "\xFC\x72.wcx;\xEE\xEFz;="}));
    ASSERT_TRUE(SetPackerExtensions(f.context, packer, packer.extensions, {}, error)) << U8(error);
    EXPECT_EQ(f.Ini(), packers + Lines({"", "[InactivePlugins]"}));

    ChangeFixture lister(Lines({"[InactivePlugins]", "ListerPlugins;" MEN ".wlx;\xEE\xEF;=\"\xFC.\"\x81"}));
    ASSERT_TRUE(SetDetectString(lister.context, MenEntry(lister, Lister, false), L"EXT=TXT", error)) << U8(error);
    EXPECT_EQ(lister.Ini(), Lines({"[InactivePlugins]", "ListerPlugins;" MEN ".wlx;\xEE\xEF;=\"EXT=TXT\""}));

    // A path that ends in a lead byte cannot keep it before the ';' of an inactive line, which the
    // code page would read as one character with it: the line is written from its text, so that
    // it still reads as the plugin's.
    ChangeFixture fs(Lines({"[FileSystemPlugins]", "Men=c:\\p\\Men.wfx\x81"}));
    ASSERT_TRUE(SetPluginEnabled(fs.context, MenEntry(fs, FileSystem, true), false, error)) << U8(error);
    ASSERT_TRUE(SetPluginEnabled(fs.context, MenEntry(fs, FileSystem, false), true, error)) << U8(error);
    EXPECT_EQ(MenEntry(fs, FileSystem, true).name, L"Men");
}
