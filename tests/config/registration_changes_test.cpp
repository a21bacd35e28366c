/*
 * Checks that switching a plugin on or off, removing it, changing its path style or setting its
 * detect string rewrites the lines that belong to it and leaves the rest alone. A test builds a
 * ChangeFixture from ini text, picks a plugin through f.Entry, hands it to the call under test
 * with f.context and mostly compares the whole resulting text, so a lost blank, flag or
 * neighbouring section shows up. Entries are looked up afresh before a further change, because the
 * one before may have renumbered or moved their lines.
 */
#include "config/store_error.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

namespace {

const std::string kListers = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "1_detect=\"EXT=\"\"B\"\"\"",
                                    "2=c:\\p\\c.wlx", "", "[Other]", "k=v"});

}  // namespace

TEST(SetPluginEnabled, DisablingAListerKeepsItsPlaceInTheInactiveLine) {
    ChangeFixture f(kListers);
    std::wstring error = L"untouched";
    // The old number 1 becomes the key of the inactive line, which lets a later enable find the
    // place again. c moves up from 2 to 1, and the value of 1_detect goes along with its quotes.
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"b"), false, error));
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\c.wlx", "", "[Other]", "k=v", "",
                              "[InactivePlugins]", "ListerPlugins;c:\\p\\b.wlx;1;=\"EXT=\"\"B\"\"\""}));
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"b", false), true, error));
    std::vector<PluginEntry> entries = f.Entries(Lister);
    ASSERT_EQ(entries.size(), 3u);
    // The stored 1 puts b back between a and c instead of at the end. Reading strips the outer
    // quotes of the detect string and leaves the doubled inner ones.
    EXPECT_EQ(entries[1].name, L"b");
    EXPECT_EQ(entries[1].detect, L"EXT=\"\"B\"\"");
    EXPECT_TRUE(entries[1].enabled);
}

TEST(SetPluginEnabled, EnablingAListerClampsTheStoredPlace) {
    struct Case { const char* key; int position; };
    // With three active listers the places run from 0 to 3, where 3 is behind the last. So 7 is
    // cut to 3, -2 is raised to 0, text that is no number counts as 0, and a blank before the
    // number is skipped.
    const Case cases[] = {{"7", 3}, {"-2", 0}, {"abc", 0}, {" 1", 1}};
    for (const Case& c : cases) {
        ChangeFixture f(kListers + Lines({"[DisabledPlugins]", (std::string("ListerPlugins;c:\\q\\d.wlx;") + c.key + ";=").c_str()}));
        std::wstring error;
        ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"d", false), true, error)) << c.key;
        EXPECT_EQ(f.Entry(Lister, L"d").position, c.position) << c.key;
        // The searched text is 18 characters long with its line break, so finding it at size minus
        // 18 puts the header at the very end, with no line below it.
        EXPECT_EQ(f.Ini().find("DisabledPlugins]\r\n"), f.Ini().size() - 18) << "the [DisabledPlugins] line is gone";
    }
}

TEST(SetPluginEnabled, EnablingWithoutAnInactiveLineWritesNothing) {
    ChangeFixture f(kListers);
    std::wstring error;
    // The active lister a is tried under three types. No inactive line matches, and that counts as
    // success.
    for (PluginType type : {Lister, Packer, FileSystem}) {
        PluginEntry entry = f.Entry(Lister, L"a");
        entry.type = type;
        entry.name = L"a";
        EXPECT_TRUE(SetPluginEnabled(f.context, entry, true, error));
    }
    EXPECT_EQ(f.Ini(), kListers);
    EXPECT_FALSE(f.HasBackup());
}

TEST(SetPluginEnabled, PackersMoveEveryExtensionLineWithItsFlags) {
    // zip and 7z name one file once letter case is ignored, though one has flags and the other has
    // none. Lines of another packer stand between them, so moving one contiguous block would fail.
    ChangeFixture f(Lines({"[PackerPlugins]", "zip=64,%COMMANDER_PATH%\\p\\x.wcx", "rar=c:\\o\\other.wcx",
                           "7z= %commander_path%\\P\\X.wcx", "tar=21,c:\\o\\other.wcx", "arj=c:\\o\\other.wcx"}));
    std::wstring error;
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Packer, L"x"), false, error));
    // Values move as raw text: the 64 and the blank after "7z=" both survive, and the extension
    // becomes the key of its own inactive line.
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "rar=c:\\o\\other.wcx", "tar=21,c:\\o\\other.wcx",
                              "arj=c:\\o\\other.wcx", "", "[InactivePlugins]",
                              "PackerPlugins;64,%COMMANDER_PATH%\\p\\x.wcx;zip;=",
                              "PackerPlugins; %commander_path%\\P\\X.wcx;7z;="}));
    EXPECT_FALSE(f.Entry(Packer, L"x", false).enabled);

    // Meanwhile another packer took zip; enabling restores both lines anyway, at the end.
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Packer, L"other"), false, error));
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Packer, L"other", false), true, error));
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Packer, L"x", false), true, error));
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "rar=c:\\o\\other.wcx", "tar=21,c:\\o\\other.wcx",
                              "arj=c:\\o\\other.wcx", "zip=64,%COMMANDER_PATH%\\p\\x.wcx",
                              "7z= %commander_path%\\P\\X.wcx", "", "[InactivePlugins]"}));
}

TEST(SetPluginEnabled, FileSystemPluginsComeBackLastAndLeaveThe64BitListAlone) {
    // The 64-bit list repeats A and B with the same paths, so a change that matched sections by
    // prefix would show in it.
    const std::string fs64 = Lines({"[FileSystemPlugins64]", "A=c:\\a.wfx", "B=c:\\b.wfx"});
    ChangeFixture f(Lines({"[FileSystemPlugins]", "A=c:\\a.wfx", "B = c:\\b.wfx", "C=c:\\c.wfx"}) + fs64);
    std::wstring error;
    // The key B is stored trimmed, but the blank before the path stays part of the value, so "B =
    // c:\b.wfx" comes back as "B= c:\b.wfx".
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(FileSystem, L"B"), false, error));
    EXPECT_EQ(f.Ini(), Lines({"[FileSystemPlugins]", "A=c:\\a.wfx", "C=c:\\c.wfx"}) + fs64 +
                           Lines({"", "[InactivePlugins]", "FileSystemPlugins; c:\\b.wfx;B;="}));
    EXPECT_EQ(SetPluginEnabled(f.context, f.Entry(FileSystem, L"A"), false, error), true);
    ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(FileSystem, L"B", false), true, error));
    // B now follows C, because its inactive line kept the name as key and no position. The line of
    // A has to outlive the removal of B's.
    EXPECT_EQ(f.Ini(), Lines({"[FileSystemPlugins]", "C=c:\\c.wfx", "B= c:\\b.wfx"}) + fs64 +
                           Lines({"", "[InactivePlugins]", "FileSystemPlugins;c:\\a.wfx;A;="}));
}

TEST(SetPluginEnabled, DisablingWhatIsNotActiveIsNotFound) {
    ChangeFixture f(kListers + Lines({"[FileSystemPlugins]", "A=c:\\a.wfx"}));
    for (PluginType type : {Lister, Content, FileSystem}) {
        PluginEntry entry;
        entry.type = type;
        entry.name = L"Missing";
        entry.rawPath = L"c:\\p\\missing.wlx";
        std::wstring error;
        EXPECT_FALSE(SetPluginEnabled(f.context, entry, false, error));
        EXPECT_EQ(error, L"not found");
    }
    EXPECT_FALSE(f.HasBackup());
}

// A change that moves lines between two files saves the receiving file first: when that cannot be
// written, nothing is written and the plugin stays registered where it was.
TEST(SetPluginEnabled, AFailedSaveOfTheReceivingFileLosesNoRegistration) {
    {
        // Disabling takes the line from wincmd.ini and gives it to inactive.ini. If wincmd.ini
        // were saved first, the failed second save would leave b in neither file.
        ChangeFixture f(kListers + Lines({"[InactivePlugins]", "RedirectSection=inactive.ini"}));
        WriteBytes(f.tc.Path(L"inactive.ini"), Lines({"[InactivePlugins]"}));
        const std::string before = f.Ini();
        WriteLock lock(f.tc.Path(L"inactive.ini"));
        std::wstring error;
        EXPECT_FALSE(SetPluginEnabled(f.context, f.Entry(Lister, L"b"), false, error));
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Path(L"inactive.ini"), 32}));
        EXPECT_EQ(f.Ini(), before);
        EXPECT_TRUE(f.Entry(Lister, L"b").enabled);
    }
    {
        // The opposite direction: packers.ini receives, and the inactive line in wincmd.ini has to
        // survive.
        ChangeFixture f(Lines({"[PackerPlugins]", "RedirectSection=packers.ini", "[DisabledPlugins]",
                               "PackerPlugins;21,c:\\p\\x.wcx;zip;="}));
        WriteBytes(f.tc.Path(L"packers.ini"), Lines({"[PackerPlugins]", "rar=c:\\o.wcx"}));
        const std::string before = f.Ini();
        WriteLock lock(f.tc.Path(L"packers.ini"));
        std::wstring error;
        EXPECT_FALSE(SetPluginEnabled(f.context, f.Entry(Packer, L"x", false), true, error));
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Path(L"packers.ini"), 32}));
        EXPECT_EQ(f.Ini(), before);
    }
}

// Two sections redirected to one file under two spellings: the lines that a change takes from one
// section and gives to the other all land in that one file.
TEST(SetPluginEnabled, OneRedirectTargetSpelledTwoWaysIsOneFile) {
    struct Case { const char* lister; const char* inactive; const wchar_t* file; };
    // The pairs differ in slash direction, in a leading ".\", and in letter case plus a ".." step,
    // so comparing the redirect texts as written would take each pair for two files.
    const Case cases[] = {
        {"sub/plugins.ini", "sub\\plugins.ini", L"sub\\plugins.ini"},
        {".\\plugins.ini", "plugins.ini", L"plugins.ini"},
        {"Sub\\Plugins.ini", "sub\\..\\SUB\\plugins.INI", L"sub\\plugins.ini"},
    };
    for (const Case& c : cases) {
        ChangeFixture f(Lines({"[ListerPlugins]", (std::string("RedirectSection=") + c.lister).c_str(),
                               "[InactivePlugins]", (std::string("RedirectSection=") + c.inactive).c_str()}));
        WriteBytes(f.tc.Path(c.file), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx"}));
        std::wstring error;
        ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"b"), false, error)) << c.lister;
        // With two separate copies of the file, the later save would overwrite the earlier one and
        // lose one of these two edits.
        EXPECT_EQ(f.File(c.file), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "", "[InactivePlugins]",
                                         "ListerPlugins;c:\\p\\b.wlx;1;="})) << c.lister;
        ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, L"b", false), true, error)) << c.lister;
        EXPECT_EQ(f.Entries(Lister).size(), 2u) << c.lister;
    }
}

// The same through a hard link, which no spelling reveals: the change is refused, nothing is lost.
TEST(SetPluginEnabled, RefusesWhenTwoSectionFilesAreOneFileOnDisk) {
    ChangeFixture f(Lines({"[ListerPlugins]", "RedirectSection=plugins.ini", "[InactivePlugins]",
                           "RedirectSection=link.ini"}));
    const std::string plugins = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx"});
    WriteBytes(f.tc.Path(L"plugins.ini"), plugins);
    ASSERT_TRUE(CreateHardLinkW(f.tc.Path(L"link.ini").c_str(), f.tc.Path(L"plugins.ini").c_str(), nullptr));
    std::wstring error;
    EXPECT_FALSE(SetPluginEnabled(f.context, f.Entry(Lister, L"b"), false, error));
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::SameFile, f.tc.Path(L"link.ini"), 0, f.tc.Path(L"plugins.ini")}));
    EXPECT_EQ(f.File(L"plugins.ini"), plugins);
    // The refusal has to come before the first save, so there is no backup either.
    EXPECT_FALSE(FileExistsW(f.tc.Path(L"plugins.ini.tovrel-bak")));
}

TEST(RemovePluginEntries, RemovesEveryLineOfThePluginInEveryFile) {
    // Letter case, blanks around the path, the key and the detect value do not matter for the
    // match, but the type does: the ContentPlugins line with the same path stays. Inactive lines
    // are removed both from the redirect target and from the body left in wincmd.ini.
    ChangeFixture f(kListers + Lines({"[InactivePlugins]", "RedirectSection=more.ini", "ListerPlugins;C:\\P\\B.WLX;4;=",
                                      "[DisabledPlugins]", "ListerPlugins;c:\\p\\a.wlx;0;=",
                                      "ListerPlugins;c:\\p\\b.wlx;9;=", "ContentPlugins;c:\\p\\b.wlx;0;="}));
    WriteBytes(f.tc.Path(L"more.ini"), Lines({"[InactivePlugins]", "ListerPlugins;  c:\\p\\b.wlx ;1;=x", "[DisabledPlugins]",
                                              "ListerPlugins;c:\\p\\b.wlx;2;="}));
    std::wstring error;
    ASSERT_TRUE(RemovePluginEntries(f.context, f.Entry(Lister, L"b"), error));
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\c.wlx", "", "[Other]", "k=v",
                              "[InactivePlugins]", "RedirectSection=more.ini", "[DisabledPlugins]",
                              "ListerPlugins;c:\\p\\a.wlx;0;=", "ContentPlugins;c:\\p\\b.wlx;0;="}));
    // [DisabledPlugins] of the target is not one of the sections read, so its line stays.
    EXPECT_EQ(f.File(L"more.ini"), Lines({"[InactivePlugins]", "[DisabledPlugins]", "ListerPlugins;c:\\p\\b.wlx;2;="}));

    // Packer lines match by path whatever their flags, so zip, 7z and the inactive arj go. Two
    // active lines share the name Fs, and the path decides that the one with f.wfx is removed.
    ChangeFixture g(Lines({"[PackerPlugins]", "zip=1,c:\\x.wcx", "rar=c:\\y.wcx", "7z=c:\\X.wcx", "[FileSystemPlugins]",
                           "Fs=c:\\f.wfx", "Fs=c:\\g.wfx", "[InactivePlugins]", "PackerPlugins;3,c:\\x.wcx;arj;=",
                           "FileSystemPlugins;c:\\h.wfx;fs;="}));
    ASSERT_TRUE(RemovePluginEntries(g.context, g.Entry(Packer, L"x"), error));
    ASSERT_TRUE(RemovePluginEntries(g.context, g.Entry(FileSystem, L"Fs"), error));
    // The switched-off "fs" is another plugin's file under the same name: its line stays.
    EXPECT_EQ(g.Ini(), Lines({"[PackerPlugins]", "rar=c:\\y.wcx", "[FileSystemPlugins]", "Fs=c:\\g.wfx",
                              "[InactivePlugins]", "FileSystemPlugins;c:\\h.wfx;fs;="}));
    // Unlike disabling, which answers "not found", removing a plugin that has no lines is a
    // success.
    PluginEntry gone;
    gone.rawPath = L"c:\\none.wlx";
    ASSERT_TRUE(RemovePluginEntries(g.context, gone, error)) << "a plugin without lines succeeds";
}

TEST(SetPathStyle, RewritesEveryStoredPathOfThePlugin) {
    ChangeFixture f(Lines({"[ListerPlugins]", "0=%COMMANDER_PATH%\\plugins\\a.wlx", "0_detect=\"d\"",
                           "[PackerPlugins]", "zip= 64 ,%COMMANDER_PATH%\\plugins\\x.wcx", "rar=\"%commander_path%\\plugins\\x.wcx\"",
                           "[FileSystemPlugins]", "Fs = %COMMANDER_PATH%\\f.wfx", "[InactivePlugins]",
                           "PackerPlugins;7,%COMMANDER_PATH%\\plugins\\x.wcx;arj;=",
                           "ListerPlugins;%COMMANDER_PATH%\\plugins\\a.wlx;3;=\"e\""}));
    const std::string root = U8(f.tc.dir.path());
    std::wstring error;
    ASSERT_TRUE(SetPathStyle(f.context, f.Entry(Lister, L"a"), false, error));
    ASSERT_TRUE(SetPathStyle(f.context, f.Entry(Packer, L"x"), false, error));
    ASSERT_TRUE(SetPathStyle(f.context, f.Entry(FileSystem, L"Fs"), false, error));
    // Flags with their blanks, keys and detect strings stay as they were. Quotes around a path are
    // dropped, and "Fs =" loses its blanks.
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", ("0=" + root + "\\plugins\\a.wlx").c_str(), "0_detect=\"d\"",
                              "[PackerPlugins]", ("zip= 64 ," + root + "\\plugins\\x.wcx").c_str(),
                              ("rar=" + root + "\\plugins\\x.wcx").c_str(), "[FileSystemPlugins]",
                              ("Fs=" + root + "\\f.wfx").c_str(), "[InactivePlugins]",
                              ("PackerPlugins;7," + root + "\\plugins\\x.wcx;arj;=").c_str(),
                              ("ListerPlugins;" + root + "\\plugins\\a.wlx;3;=\"e\"").c_str()}));

    // Going back does not restore the first spelling: rar gets the variable in capitals and no
    // quotes.
    ASSERT_TRUE(SetPathStyle(f.context, f.Entry(Packer, L"x"), true, error));
    EXPECT_NE(f.Ini().find("zip= 64 ,%COMMANDER_PATH%\\plugins\\x.wcx\r\nrar=%COMMANDER_PATH%\\plugins\\x.wcx\r\n"),
              std::string::npos);
    EXPECT_NE(f.Ini().find("PackerPlugins;7,%COMMANDER_PATH%\\plugins\\x.wcx;arj;="), std::string::npos);
}

TEST(SetPathStyle, ConvertsPathsAndKeepsFlagPrefixes) {
    ChangeFixture f(Lines({"[Configuration]"}));
    const std::wstring root = f.tc.dir.path();
    ScopedEnv var(L"TOVREL_TEST_DIR", L"c:\\elsewhere");
    struct Case { bool withVariable; std::wstring stored; std::wstring converted; };
    // A path under the fixture's directory gets the variable, and one that expands to somewhere
    // else is written out in full. Relative paths are resolved against that directory. The result
    // is the bare path, so "12," is gone, while "x,y.wcx" keeps its comma because x is no number.
    const Case cases[] = {
        {true, root + L"\\plugins\\a.wlx", L"%COMMANDER_PATH%\\plugins\\a.wlx"},
        {true, L"\"%TOVREL_TEST_DIR%\\a.wlx\"", L"c:\\elsewhere\\a.wlx"},
        {true, L"12, plugins\\a.wcx", L"%COMMANDER_PATH%\\plugins\\a.wcx"},
        {false, L"%commander_path%\\a.wlx", root + L"\\a.wlx"},
        {false, L"x,y.wcx", root + L"\\x,y.wcx"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertPathStyle(f.context, c.withVariable, c.stored), c.converted) << U8(c.stored);

    struct Replace { const wchar_t* value; const wchar_t* result; };
    // Digits, with or without blanks around them, count as flags and are kept up to the comma; the
    // blank after it goes with the old path. An empty, mixed or negative prefix is replaced as
    // part of the path.
    const Replace replaces[] = {
        {L"64,%COMMANDER_PATH%\\x.wcx", L"64,N"}, {L" 7 , old", L" 7 ,N"}, {L"c:\\x.wcx", L"N"},
        {L",c:\\x.wcx", L"N"}, {L"1a,c:\\x.wcx", L"N"}, {L"-1,c:\\x.wcx", L"N"},
    };
    for (const Replace& r : replaces) EXPECT_EQ(ReplacePackerPath(r.value, L"N"), r.result) << U8(r.value);
}

TEST(SetDetectString, StoresQuotedAndDropsABlankOne) {
    ChangeFixture f(kListers + Lines({"[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;5;=\"old\""}));
    std::wstring error;
    // The ends are trimmed and each line break character becomes one blank, since a raw break
    // would split the value over two ini lines. So "\r\n" leaves two blanks before the bar and
    // "\n" one after it.
    ASSERT_TRUE(SetDetectString(f.context, f.Entry(Lister, L"a"), L"  EXT=\"A\"\r\n|\nEXT=\"B\" ", error));
    // Nothing but blanks means no detect string: the 1_detect line goes as a whole, whereas the
    // inactive line of d keeps its closing "=".
    ASSERT_TRUE(SetDetectString(f.context, f.Entry(Lister, L"b"), L" \t", error));
    ASSERT_TRUE(SetDetectString(f.context, f.Entry(Lister, L"d", false), L"", error));
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "0_detect=\"EXT=\"A\"  | EXT=\"B\"\"", "1=c:\\p\\b.wlx",
                              "2=c:\\p\\c.wlx", "", "[Other]", "k=v", "[InactivePlugins]", "ListerPlugins;c:\\p\\d.wlx;5;="}));

    for (PluginType type : {Packer, FileSystem}) {
        PluginEntry entry;
        entry.type = type;
        error.clear();
        // The entry has no path either, yet the error is "detect", so the type is judged before
        // the lookup.
        EXPECT_FALSE(SetDetectString(f.context, entry, L"x", error));
        EXPECT_EQ(error, L"detect");
    }
    PluginEntry missing = f.Entry(Lister, L"a");
    missing.rawPath = L"c:\\p\\zz.wlx";
    EXPECT_FALSE(SetDetectString(f.context, missing, L"x", error));
    EXPECT_EQ(error, L"not found");
}
