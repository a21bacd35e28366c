/*
 * Checks what can be learned about a plugin file on disk: from its name, from the machine type in
 * its PE header, from its version strings and from a text asked of the loaded DLL. Fake PE files
 * built byte by byte serve the header rules, and copies of real tiny plugins serve where version
 * strings or an export are needed. ReadPluginFileInfo joins the results for a file and its twin in
 * a PluginEntry, while QueryPluginString goes further and loads the DLL. Both accept the machine
 * type of the build, so one test process can cover the 32-bit and the 64-bit rules.
 */
#include "config/plugin_file.h"
#include "config/plugin_records.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An MZ file of `size` bytes whose header offset at byte 60 is `offset`; when the offset lies inside
// the file, "PE\0\0" and the machine type are written there.
std::string PeBytes(size_t size, uint32_t offset, unsigned short machine, const char* signature = "PE") {
    // The size must be at least 64, because the offset bytes at 60 to 63 are written without a
    // check. They go in low byte first: 0x80 is stored as 80 00 00 00.
    std::string bytes(size, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    // The sum is taken in 64 bits so that a huge offset cannot wrap: 0xFFFFFFFA + 6 would be 0 in
    // 32 bits, pass this test and send the writes below far outside the string. The two bytes
    // after the signature letters keep the zeros they got from the constructor.
    if (static_cast<uint64_t>(offset) + 6 <= size) {
        bytes[offset] = signature[0];
        bytes[offset + 1] = signature[1];
        bytes[offset + 4] = static_cast<char>(machine & 0xFF);
        bytes[offset + 5] = static_cast<char>(machine >> 8);
    }
    return bytes;
}

PluginEntry EntryFor(const std::wstring& path) {
    PluginEntry entry;
    entry.path = path;
    return entry;
}

}  // namespace

TEST(PluginTwin, NamesTheFileOfTheOtherProcessorType) {
    struct Case {
        const wchar_t* in;
        const wchar_t* twin;
        bool sixtyFour;
    };
    // Only the end of the extension counts. The folder p.64 does not make x.wdx a 64-bit name, and
    // x.64, whose whole extension is 64, gains another 64 instead of losing it.
    for (const Case& c : {Case{L"x.wlx", L"x.wlx64", false}, Case{L"x.wlx64", L"x.wlx", true},
                          Case{L"C:\\p\\X.WCX64", L"C:\\p\\X.WCX", true}, Case{L"C:\\p.64\\x.wdx", L"C:\\p.64\\x.wdx64", false},
                          Case{L"noext", L"noext64", false}, Case{L"x.64", L"x.6464", false}, Case{L"x.wlx6464", L"x.wlx64", true}}) {
        EXPECT_EQ(PluginTwinPath(c.in), c.twin) << U8(c.in);
        EXPECT_EQ(IsSixtyFourName(c.in), c.sixtyFour) << U8(c.in);
        // The way back is checked only when the twin's name is of the other kind. x.wlx6464 and
        // its twin x.wlx64 are both 64-bit names, and the twin of x.wlx64 is x.wlx, so that pair
        // does not lead back to its start.
        if (c.sixtyFour != IsSixtyFourName(c.twin)) {
            EXPECT_EQ(PluginTwinPath(c.twin), c.in) << U8(c.in);
        }
    }
}

TEST(ReadPeMachine, ReadsTheMachineOfFakeAndRealFiles) {
    TempDir dir;
    // The last value has no named constant here: the reader reports the number the header holds,
    // known or not. The output starts at 0 in each pass, so a result left over from the pass
    // before cannot satisfy the check.
    for (unsigned short machine : {kMachineI386, kMachineAmd64, kMachineArm64, static_cast<unsigned short>(0x1C4)}) {
        WriteFakePe(dir.Path(L"p.dll"), machine);
        unsigned short read = 0;
        EXPECT_TRUE(ReadPeMachine(dir.Path(L"p.dll"), read));
        EXPECT_EQ(read, machine);
    }
    unsigned short read = 0;
    EXPECT_TRUE(ReadPeMachine(TinyPluginPath(kTinyLister), read));
    EXPECT_EQ(read, kMachineAmd64);
}

TEST(ReadPeMachine, RejectsShortForeignAndHostileHeaders) {
    struct Case { const char* what; std::string bytes; bool ok; };
    // PeBytes writes the header as soon as offset + 6 bytes exist, but the reader wants one byte
    // more. With offset 0x40 (64) that byte has index 70, so 71 bytes pass and 70 fail although
    // the machine type is complete. The same rule gives the limit of a 1024-byte read: 1017 + 6 =
    // 1023 is its last index, 1018 + 6 = 1024 lies outside. In the 64-byte row the header at 0x30
    // is wholly inside the file, so that rule alone would not reject it.
    const Case cases[] = {
        {"smallest header that fits: offset + 6 is the last byte read", PeBytes(0x47, 0x40, kMachineAmd64), true},
        {"header one byte short", PeBytes(0x46, 0x40, kMachineAmd64), false},
        {"exactly 64 bytes", PeBytes(64, 0x30, kMachineAmd64), false},
        {"no MZ", "ZM" + PeBytes(200, 0x80, kMachineAmd64).substr(2), false},
        {"no PE signature", PeBytes(200, 0x80, kMachineAmd64, "NE"), false},
        {"offset largest 32-bit value", PeBytes(200, 0xFFFFFFFFu, kMachineAmd64), false},
        {"offset + 6 wraps to 0 in 32 bits", PeBytes(200, 0xFFFFFFFAu, kMachineAmd64), false},
        {"offset negative as a signed number", PeBytes(200, 0x80000000u, kMachineAmd64), false},
        {"offset just inside a 1024-byte read", PeBytes(4096, 1017, kMachineI386), true},
        {"header beyond the first 1024 bytes", PeBytes(4096, 1018, kMachineI386), false},
        {"truncated file", PeBytes(4096, 0x80, kMachineI386).substr(0, 100), false},
        {"empty file", "", false},
        {"text file", "[PackerPlugins]\r\nzip=1,x.wcx\r\n" + std::string(100, ' '), false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir.Path(L"p.dll"), c.bytes);
        // The marker shows whether a failed read touches its output; it has to come back
        // unchanged. For the rows that succeed only the return value is checked, as the test above
        // covers the number itself.
        unsigned short machine = 0x1234;
        EXPECT_EQ(ReadPeMachine(dir.Path(L"p.dll"), machine), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(machine, 0x1234) << c.what;
        }
    }
    unsigned short machine = 0;
    EXPECT_FALSE(ReadPeMachine(dir.Path(L"missing.dll"), machine));
    EXPECT_FALSE(ReadPeMachine(dir.path(), machine));  // a folder
}

TEST(ReadPeMachine, ReadsAFileThatIsOpenForWriting) {
    TempDir dir;
    WriteFakePe(dir.Path(L"p.dll"), kMachineI386);
    // Windows lets a second open succeed only if each side's share mode admits the access of the
    // other. This writer shares everything, so the outcome depends on the reader: it must allow
    // sharing for writing, or its open fails with a sharing violation.
    HANDLE writer = CreateFileW(dir.Path(L"p.dll").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    unsigned short machine = 0;
    EXPECT_TRUE(ReadPeMachine(dir.Path(L"p.dll"), machine));
    // The handle has to stay open until the read is over, otherwise the test would show no more
    // than an ordinary read.
    CloseHandle(writer);
    EXPECT_EQ(machine, kMachineI386);
}

TEST(ReadVersionStrings, TakesTheFirstTranslationOrLeavesTheTextsAlone) {
    struct Case { const wchar_t* file; const wchar_t* version; const wchar_t* description; };
    const Case cases[] = {
        {kTinyLister, L"1.2.3.4", L"Tiny lister"},
        {kTinyContent, L"2.0", L"Tiny content"},          // German, code page 1252
        {kTinyFs, L"3.1 beta", L"Tiny file system"},
        {kTinyEmpty, L"keep", L"keep"},                   // strings but no translation entry
    };
    for (const Case& c : cases) {
        // The preset text tells a string that was left alone from one that was emptied. Versions
        // are free text and not parsed into numbers, as "3.1 beta" shows.
        std::wstring version = L"keep", description = L"keep";
        ReadVersionStrings(TinyPluginPath(c.file), version, description);
        EXPECT_EQ(version, c.version) << U8(c.file);
        EXPECT_EQ(description, c.description) << U8(c.file);
    }
    TempDir dir;
    WriteFakePe(dir.Path(L"fake.wlx"), kMachineAmd64);
    // A PE file without version strings and a path without a file must end alike, with both
    // presets intact.
    for (const std::wstring& path : {dir.Path(L"fake.wlx"), dir.Path(L"missing.wlx")}) {
        std::wstring version = L"keep", description = L"keep";
        ReadVersionStrings(path, version, description);
        EXPECT_EQ(version, L"keep");
        EXPECT_EQ(description, L"keep");
    }
}

TEST(ReadPluginFileInfo, ClassifiesTheFileAndItsTwinForBothBuilds) {
    // Real64 is the one kind here that carries version strings, so the version column also reveals
    // which of the two files was read.
    enum File { None, Fake32, Fake64, FakeArm, Real64, Text };
    struct Case {
        const char* what;
        File main, twin;            // a.wlx and a.wlx64
        const wchar_t* registered;  // the path as registered
        const wchar_t* path;        // the path afterwards
        const wchar_t* architecture;
        bool incompatibleIn64, incompatibleIn32;
        const wchar_t* version;
    };
    // The path moves to the twin only when the registered file does not exist. An existing file
    // keeps its path even if it is no PE file, and its twin can still supply the architecture:
    // text beside a 32-bit twin gives 32. The version belongs to the file at the final path, so
    // a.wlx beside a real a.wlx64 has none. The architecture "?" is unknown and therefore not
    // incompatible with either build.
    const Case cases[] = {
        {"only the 64 twin exists", None, Real64, L"a.wlx", L"a.wlx64", L"64", false, true, L"1.2.3.4"},
        {"both bitnesses", Fake32, Real64, L"a.wlx", L"a.wlx", L"32+64", false, false, L""},
        {"registered 64 file beside its 32 file", Fake32, Real64, L"a.wlx64", L"a.wlx64", L"32+64", false, false,
         L"1.2.3.4"},
        {"registered 64 file alone", None, Real64, L"a.wlx64", L"a.wlx64", L"64", false, true, L"1.2.3.4"},
        {"32-bit only", Fake32, None, L"a.wlx", L"a.wlx", L"32", true, false, L""},
        {"ARM64 counts as 64-bit", FakeArm, None, L"a.wlx", L"a.wlx", L"64", false, true, L""},
        {"two 64-bit files", Fake64, Real64, L"a.wlx", L"a.wlx", L"64", false, true, L""},
        {"not a PE file", Text, None, L"a.wlx", L"a.wlx", L"?", false, false, L""},
        {"not a PE file, 32-bit twin", Text, Fake32, L"a.wlx", L"a.wlx", L"32", true, false, L""},
    };
    for (const Case& c : cases) {
        for (unsigned short own : {kMachineAmd64, kMachineI386}) {
            // Each pass needs a folder of its own, or a file made for the row before would be
            // picked up as a twin.
            TempDir dir;
            auto make = [&](File kind, const std::wstring& path) {
                switch (kind) {
                    case None: break;
                    case Fake32: WriteFakePe(path, kMachineI386); break;
                    case Fake64: WriteFakePe(path, kMachineAmd64); break;
                    case FakeArm: WriteFakePe(path, kMachineArm64); break;
                    case Real64: CopyTinyPlugin(kTinyLister, path); break;
                    case Text: WriteBytes(path, "just text"); break;
                }
            };
            make(c.main, dir.Path(L"a.wlx"));
            make(c.twin, dir.Path(L"a.wlx64"));
            PluginEntry entry = EntryFor(dir.Path(c.registered));
            ReadPluginFileInfo(entry, own);
            const std::string label = std::string(c.what) + (own == kMachineAmd64 ? " (64-bit build)" : " (32-bit build)");
            EXPECT_EQ(entry.path, dir.Path(c.path)) << label;
            EXPECT_FALSE(entry.missing) << label;
            EXPECT_EQ(entry.architecture, c.architecture) << label;
            EXPECT_EQ(entry.incompatible, own == kMachineAmd64 ? c.incompatibleIn64 : c.incompatibleIn32) << label;
            EXPECT_EQ(entry.version, c.version) << label;
        }
    }
}

TEST(ReadPluginFileInfo, MissingFilesAndFilesWithoutExtension) {
    TempDir dir;
    // There is no gone.wlx64 either, so the path stays as registered. An entry without a file is
    // missing but not incompatible, since its machine type is unknown.
    PluginEntry missing = EntryFor(dir.Path(L"gone.wlx"));
    ReadPluginFileInfo(missing, kMachineI386);
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.architecture, L"?");
    EXPECT_FALSE(missing.incompatible);
    EXPECT_EQ(missing.path, dir.Path(L"gone.wlx"));
    EXPECT_EQ(missing.version, L"");

    // Without an extension there is no twin: plugin64 beside it is not looked at.
    WriteFakePe(dir.Path(L"plugin"), kMachineI386);
    CopyTinyPlugin(kTinyLister, dir.Path(L"plugin64"));
    PluginEntry bare = EntryFor(dir.Path(L"plugin"));
    ReadPluginFileInfo(bare);
    // PluginTwinPath does name noext64 for noext, so leaving out the twin is a decision of
    // ReadPluginFileInfo. If plugin64 were counted, the result would be 32+64.
    EXPECT_EQ(bare.architecture, L"32");
    EXPECT_EQ(bare.path, dir.Path(L"plugin"));

    // A dot in a folder name is no extension.
    WriteFakePe(dir.Path(L"x.y\\plugin"), kMachineAmd64);
    WriteFakePe(dir.Path(L"x.y\\plugin64"), kMachineI386);
    PluginEntry dotted = EntryFor(dir.Path(L"x.y\\plugin"));
    ReadPluginFileInfo(dotted);
    // Taking ".y\plugin" for an extension would bring in the 32-bit plugin64 and turn this into
    // 32+64.
    EXPECT_EQ(dotted.architecture, L"64");
}

TEST(QueryPluginString, CallsTheExportOfAPluginOfTheOwnMachineType) {
    TempDir dir;
    // Copied under other names and into a folder with blanks: the load goes by the full path.
    CopyTinyPlugin(kTinyLister, dir.Path(L"my plugins\\Lister One.wlx64"));
    CopyTinyPlugin(kTinyContent, dir.Path(L"c.wdx64"));
    CopyTinyPlugin(kTinyFs, dir.Path(L"f.wfx64"));
    CopyTinyPlugin(kTinyEmpty, dir.Path(L"e.wlx64"));
    struct Case { std::wstring path; const char* exportName; const wchar_t* expected; };
    const Case cases[] = {
        {dir.Path(L"my plugins\\Lister One.wlx64"), "ListGetDetectString", L"EXT=\"TXT\" | FIND(\"\u00E4\")"},
        {dir.Path(L"c.wdx64"), "ContentGetDetectString", L"EXT=\"JPG\" | EXT=\"PNG\""},
        {dir.Path(L"f.wfx64"), "FsGetDefRootName", L"Tiny FS"},
        {dir.Path(L"e.wlx64"), "ListGetDetectString", L""},   // the export writes nothing
        {dir.Path(L"f.wfx64"), "ListGetDetectString", L""},   // no such export
        {dir.Path(L"missing.wlx64"), "ListGetDetectString", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QueryPluginString(c.path, c.exportName), c.expected) << U8(c.path) << " " << c.exportName;
        // The DLL must be released after each query, also when the export is absent or writes
        // nothing. Windows refuses to delete a DLL file while it is loaded.
        EXPECT_EQ(GetModuleHandleW(c.path.c_str()), nullptr) << "still loaded: " << U8(c.path);
    }
}

TEST(QueryPluginString, LoadsNothingOfAnotherMachineType) {
    TempDir dir;
    const std::wstring lister = dir.Path(L"l.wlx64");
    CopyTinyPlugin(kTinyLister, lister);
    // The 32-bit build must not load the 64-bit file, even though this process could.
    EXPECT_EQ(QueryPluginString(lister, "ListGetDetectString", kMachineI386), L"");
    // The same file answers once the machine types agree, which shows that the empty text above
    // came from the machine check and not from the plugin.
    EXPECT_EQ(QueryPluginString(lister, "ListGetDetectString", kMachineAmd64), L"EXT=\"TXT\" | FIND(\"\u00E4\")");

    // An ARM64 file counts as 64-bit but is never loaded by the x64 build.
    const std::wstring arm = dir.Path(L"arm.wlx64");
    CopyTinyPlugin(kTinyLister, arm);
    SetPeMachine(arm, kMachineArm64);
    // Loading asks for the exact machine type, whereas compatibility goes by bitness. That is why
    // this file gives no text here and is still not marked incompatible below.
    EXPECT_EQ(QueryPluginString(arm, "ListGetDetectString"), L"");
    PluginEntry entry = EntryFor(arm);
    ReadPluginFileInfo(entry);
    EXPECT_EQ(entry.architecture, L"64");
    EXPECT_FALSE(entry.incompatible);

    // A file of the right machine type that is no loadable DLL gives an empty text too.
    WriteFakePe(dir.Path(L"fake.wlx64"), kMachineAmd64);
    EXPECT_EQ(QueryPluginString(dir.Path(L"fake.wlx64"), "ListGetDetectString"), L"");
}
