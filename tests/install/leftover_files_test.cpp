// The clean-ups of plugin files no longer needed, in-process: ".old" files left by a replacement, and
// the files of the other processor type that a build does not load (both builds through the machine
// type), plus the install decisions that only the 32-bit build makes.

#include "install/leftover_files.h"

#include "install/install_fixture.h"
#include "install/install_plugin.h"
#include "settings/manager_settings.h"

using namespace installtest;

namespace {

// Passed as the last argument, these make a call decide as the 64-bit or the 32-bit build would,
// so a single test program covers both.
constexpr unsigned short k64 = kMachineAmd64;
constexpr unsigned short k32 = kMachineI386;

// Fills in nothing but the path, which is enough for the search for a twin file; the other members
// keep their defaults.
PluginEntry EntryAt(const std::wstring& path) {
    PluginEntry entry;
    entry.path = path;
    return entry;
}

// A Total Commander folder for in-process calls, with the module's settings at their defaults.
struct InProcess {
    PrivateTemp temp;
    TcFolder tc;
    // Initialised before the constructor body runs, so it holds the settings from before the
    // defaults are applied. Moving this into the body after ApplySettings would save the defaults
    // instead.
    ManagerSettings saved = CurrentSettings();
    InProcess() {
        ApplySettings(ManagerSettings{});
        MakeDirs(tc.Path(L"plugins"));
    }
    // The settings belong to the module and outlive the test. Without this, a test that changes
    // onlyOwnBitness would influence those that run after it.
    ~InProcess() { ApplySettings(saved); }
};

}  // namespace

TEST(LeftoverFiles, OldFilesOneLevelBelowTheTypeFoldersAreDeleted) {
    InProcess setup;
    // Moves the plugins folder to base. The file put below plugins further down has to survive
    // because that folder is then no longer the configured one.
    setup.tc.WriteIni("[Configuration]\r\npluginbasedir=%COMMANDER_PATH%\\base\r\n");
    for (const wchar_t* file : {L"base\\wlx\\A\\x.wlx.old", L"base\\wlx\\A\\x.WLX64.OLD", L"base\\wfx\\B\\y.wfx.old",
                                L"base\\wlx\\A\\notes.txt.old", L"base\\wlx\\x.wlx.old", L"base\\wlx\\A\\deep\\z.wlx.old",
                                L"base\\wlx\\A\\x.wlx", L"base\\wlx\\A\\.old", L"plugins\\wlx\\C\\c.wlx.old"})
        WriteBytes(setup.tc.Path(file), "x");
    CleanUpReplacedFiles();
    // Three of the nine files go: x.wlx.old, x.WLX64.OLD and y.wfx.old, so case does not matter
    // and both suffixes count. The others stay for one reason each: .old without a name, one level
    // too deep, not a plugin extension, no .old ending, directly in the type folder, or outside
    // the configured base.
    EXPECT_EQ(FilesBelow(setup.tc.dir.path()),
              (std::vector<std::wstring>{L"base\\wlx\\A\\.old", L"base\\wlx\\A\\deep\\z.wlx.old", L"base\\wlx\\A\\notes.txt.old",
                                         L"base\\wlx\\A\\x.wlx", L"base\\wlx\\x.wlx.old", L"plugins\\wlx\\C\\c.wlx.old",
                                         L"wincmd.ini"}));

    // Without wincmd.ini nothing is looked at.
    WriteBytes(setup.tc.Path(L"base\\wlx\\A\\x.wlx.old"), "x");
    // The file written just before is one that the first run deleted, so its survival can only
    // come from the missing ini.
    DeleteFileW(setup.tc.Ini().c_str());
    CleanUpReplacedFiles();
    EXPECT_TRUE(FileExistsW(setup.tc.Path(L"base\\wlx\\A\\x.wlx.old")));
}

TEST(LeftoverFiles, NoLinkBelowATypeFolderIsFollowed) {
    // plugins\wlx\Archive leads to a folder of the user's, who keeps an old viewer there.
    InProcess setup;
    // The content hardly matters, but the file must exist, or the clean-up would stop early and
    // the test would prove nothing. Without pluginbasedir the plugins folder is used.
    setup.tc.WriteIni("[Configuration]\r\nx=1\r\n");
    TempDir user;
    WriteBytes(user.Path(L"OldViewer.wlx.old"), "the user's");
    WriteBytes(setup.tc.Path(L"plugins\\wlx\\Real\\x.wlx.old"), "x");
    FolderLink link(setup.tc.Path(L"plugins\\wlx\\Archive"), user.path());
    ASSERT_TRUE(link.made);
    // Makes sure that the user's file really can be reached through the link. Otherwise it would
    // survive even if the clean-up followed links.
    ASSERT_TRUE(FileExistsW(setup.tc.Path(L"plugins\\wlx\\Archive\\OldViewer.wlx.old")));
    CleanUpReplacedFiles();
    EXPECT_EQ(ReadBytes(user.Path(L"OldViewer.wlx.old")), "the user's");
    EXPECT_FALSE(FileExistsW(setup.tc.Path(L"plugins\\wlx\\Real\\x.wlx.old"))) << "a real folder is still cleaned up";
}

TEST(LeftoverFiles, NoFileLinkIsDeletedNorWhatItLeadsTo) {
    // plugins\wlx\Real\x.wlx.old leads to a file of the user's outside Total Commander's folder; under
    // wine it shows as a plain file, and deleting it would delete the user's file.
    InProcess setup;
    setup.tc.WriteIni("[Configuration]\r\nx=1\r\n");
    TempDir user;
    WriteBytes(user.Path(L"letter.txt"), "the user's");
    WriteBytes(setup.tc.Path(L"plugins\\wlx\\Real\\y.wlx.old"), "x");
    FileLink link(setup.tc.Path(L"plugins\\wlx\\Real\\x.wlx.old"), user.Path(L"letter.txt"));
    // Without a working link the checks below would say nothing about links, so the test ends
    // here.
    ASSERT_TRUE(link.made);
    CleanUpReplacedFiles();
    EXPECT_EQ(ReadBytes(user.Path(L"letter.txt")), "the user's");
    // Reading through the link has to give the user's text, which shows in one step that the link
    // still exists and still leads to its target.
    EXPECT_EQ(ReadBytes(setup.tc.Path(L"plugins\\wlx\\Real\\x.wlx.old")), "the user's") << "the link stays too";
    EXPECT_FALSE(FileExistsW(setup.tc.Path(L"plugins\\wlx\\Real\\y.wlx.old"))) << "a plain .old file beside it goes";
}

TEST(LeftoverFiles, OtherBitnessTwinInBothBuilds) {
    TempDir dir;
    WriteFakePe(dir.Path(L"pair.wlx"), k32);
    WriteFakePe(dir.Path(L"pair.wlx64"), k64);
    // Both files of this pair are 32-bit despite the 64 in one name. The machine type in the file
    // decides, so neither counts as the other's twin.
    WriteFakePe(dir.Path(L"same.wlx"), k32);
    WriteFakePe(dir.Path(L"same.wlx64"), k32);
    WriteFakePe(dir.Path(L"only.wlx64"), k64);
    WriteFakePe(dir.Path(L"arm.wdx"), k32);
    // ARM64 counts as 64-bit here: the arm pair is expected to behave just like the ordinary one.
    WriteFakePe(dir.Path(L"arm.wdx64"), kMachineArm64);
    WriteBytes(dir.Path(L"text.wlx"), "no PE");
    WriteFakePe(dir.Path(L"text.wlx64"), k64);
    struct Case {
        const wchar_t* registered;
        const wchar_t* unneeded64;  // in the 64-bit build ("" none)
        const wchar_t* unneeded32;
    };
    // For a true pair it makes no difference which name is registered: the 64-bit build can spare
    // pair.wlx, the 32-bit build pair.wlx64. A file without a partner is not reported, as removing
    // it would leave no plugin, and neither is one whose partner is no PE file. The last row names
    // a file that does not exist.
    for (const Case& c : {Case{L"pair.wlx", L"pair.wlx", L"pair.wlx64"}, Case{L"pair.wlx64", L"pair.wlx", L"pair.wlx64"},
                          Case{L"same.wlx", L"", L""}, Case{L"only.wlx64", L"", L""}, Case{L"arm.wdx", L"arm.wdx", L"arm.wdx64"},
                          Case{L"text.wlx", L"", L""}, Case{L"noext", L"", L""}}) {
        // An empty name must become an empty path. Passed through dir.Path it would not stay
        // empty, and "no twin" could not be compared.
        const std::wstring expected64 = *c.unneeded64 ? dir.Path(c.unneeded64) : L"";
        const std::wstring expected32 = *c.unneeded32 ? dir.Path(c.unneeded32) : L"";
        EXPECT_EQ(OtherBitnessTwinPath(EntryAt(dir.Path(c.registered)), k64), expected64) << U8(c.registered);
        EXPECT_EQ(OtherBitnessTwinPath(EntryAt(dir.Path(c.registered)), k32), expected32) << U8(c.registered);
    }
}

TEST(LeftoverFiles, UnusedBitnessFilesAreCountedOnceAndMoved) {
    InProcess setup;
    // Contains the ways in which a file could be counted twice or overlooked: both names of one
    // pair registered, one packer listed under two extensions, and a plugin that is inactive.
    // b.wlx64 has no partner and must not be counted for either build.
    const std::string ini =
        "[ListerPlugins]\r\n"
        "0=%COMMANDER_PATH%\\plugins\\wlx\\A\\a.wlx\r\n"
        "1=%COMMANDER_PATH%\\plugins\\wlx\\A\\a.wlx64\r\n"
        "2=%COMMANDER_PATH%\\plugins\\wlx\\B\\b.wlx64\r\n"
        "[PackerPlugins]\r\n"
        "zip=%COMMANDER_PATH%\\plugins\\wcx\\P\\p.wcx\r\n"
        "7z=%COMMANDER_PATH%\\plugins\\wcx\\P\\p.wcx\r\n"
        "[InactivePlugins]\r\n"
        "ContentPlugins;%COMMANDER_PATH%\\plugins\\wdx\\C\\c.wdx;0;=\r\n";
    setup.tc.WriteIni(ini);
    // The sizes all differ, so the byte total shows which files were counted: 1000 + 2000 + 700 =
    // 3700 for the 64-bit build and 3000 + 4000 + 900 = 7900 for the 32-bit one.
    WriteFakePe(setup.tc.Path(L"plugins\\wlx\\A\\a.wlx"), k32, 1000);
    WriteFakePe(setup.tc.Path(L"plugins\\wlx\\A\\a.wlx64"), k64, 3000);
    WriteFakePe(setup.tc.Path(L"plugins\\wlx\\B\\b.wlx64"), k64, 500);
    WriteFakePe(setup.tc.Path(L"plugins\\wcx\\P\\p.wcx"), k32, 2000);
    WriteFakePe(setup.tc.Path(L"plugins\\wcx\\P\\p.wcx64"), k64, 4000);
    WriteFakePe(setup.tc.Path(L"plugins\\wdx\\C\\c.wdx"), k32, 700);
    WriteFakePe(setup.tc.Path(L"plugins\\wdx\\C\\c.wdx64"), k64, 900);

    // Starts at a value other than zero to show that the result is overwritten and not added to.
    uint64_t bytes = 99;
    EXPECT_EQ(CollectUnusedBitnessFiles(false, &bytes, k64), 3u) << "a.wlx once, p.wcx, c.wdx";
    EXPECT_EQ(bytes, 1000u + 2000u + 700u);
    // The byte total is optional. That the count is again 3 also shows that the call before moved
    // nothing.
    EXPECT_EQ(CollectUnusedBitnessFiles(false, nullptr, k64), 3u);
    EXPECT_EQ(CollectUnusedBitnessFiles(false, &bytes, k32), 3u) << "a.wlx64 once, p.wcx64, c.wdx64";
    EXPECT_EQ(bytes, 3000u + 4000u + 900u);

    const std::vector<std::wstring> before = FilesBelow(setup.tc.dir.path());
    EXPECT_EQ(CollectUnusedBitnessFiles(true, nullptr, k64), 3u);
    EXPECT_EQ(FilesBelow(setup.tc.Path(L"plugins")),
              (std::vector<std::wstring>{L"wcx\\P\\p.wcx64", L"wdx\\C\\c.wdx64", L"wlx\\A\\a.wlx64", L"wlx\\B\\b.wlx64"}));
    EXPECT_EQ(ReadBytes(setup.tc.Ini()), ini) << "registrations stay";
    // A second run finds nothing, although a.wlx, p.wcx and c.wdx are still named in the ini; the
    // total is set to zero as well.
    EXPECT_EQ(CollectUnusedBitnessFiles(false, &bytes, k64), 0u);
    EXPECT_EQ(bytes, 0u);

    DeleteFileW(setup.tc.Ini().c_str());
    bytes = 5;
    // Without an ini there are no registrations to go by. The 5 set before has to become 0, so the
    // output is written on this early way out too.
    EXPECT_EQ(CollectUnusedBitnessFiles(false, &bytes, k64), 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST(LeftoverFiles, ThirtyTwoBitBuildInstallDecisions) {
    InProcess setup;
    setup.tc.WriteIni("[Configuration]\r\nx=1\r\n");
    TempDir drop;
    // Compiled with no machine argument, as in the next two lines, the plugin bytes are 64-bit;
    // this one is explicitly 32-bit.
    WriteBytes(drop.Path(L"View.wlx"), PluginBytes(kTinyLister, k32));
    WriteBytes(drop.Path(L"View.wlx64"), PluginBytes(kTinyLister));
    WriteBytes(drop.Path(L"New.wlx64"), PluginBytes(kTinyLister));

    // A plugin that has only a 64-bit file cannot be loaded by the 32-bit Total Commander.
    std::wstring name, message;
    EXPECT_EQ(InstallPlugin(drop.Path(L"New.wlx64"), name, message, k32), Failed);
    EXPECT_EQ(message, L"This plugin only exists as a 64-bit version. This Total Commander is a 32-bit program and "
                       L"cannot load it.");

    // Only the own bitness, the "64" file dropped: the 32-bit file is copied, registered and queried.
    UpdateSettings([&](ManagerSettings& s) { s.onlyOwnBitness = true; });
    message.clear();
    // The dropped file is the one this build cannot load, so its 32-bit partner from the same
    // folder has to take its place.
    EXPECT_EQ(InstallPlugin(drop.Path(L"View.wlx64"), name, message, k32), Installed) << U8(message);
    EXPECT_EQ(name, L"View");
    EXPECT_EQ(FilesBelow(setup.tc.Path(L"plugins")), std::vector<std::wstring>{L"wlx\\View\\View.wlx"});
    // The registration names View.wlx, not the dropped View.wlx64, which was never copied. The
    // whole ini is compared, so no further line may follow.
    EXPECT_EQ(ReadBytes(setup.tc.Ini()),
              "[Configuration]\r\nx=1\r\n\r\n[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\View\\View.wlx\r\n");

    // Both files otherwise, and the dropped "64" file is the registered one.
    UpdateSettings([&](ManagerSettings& s) { s.onlyOwnBitness = false; });
    // Removes the first install and, with the next line, its registration, so that the second one
    // starts from the same state and does not meet an existing plugin.
    RemoveTree(setup.tc.Path(L"plugins\\wlx"));
    setup.tc.WriteIni("[Configuration]\r\nx=1\r\n");
    EXPECT_EQ(InstallPlugin(drop.Path(L"View.wlx64"), name, message, k32), Installed);
    EXPECT_EQ(FilesBelow(setup.tc.Path(L"plugins")),
              (std::vector<std::wstring>{L"wlx\\View\\View.wlx", L"wlx\\View\\View.wlx64"}));
    // With both files copied, the name that was dropped is kept, including its 64.
    EXPECT_NE(ReadBytes(setup.tc.Ini()).find("0=%COMMANDER_PATH%\\plugins\\wlx\\View\\View.wlx64\r\n"), std::string::npos);
    EXPECT_TRUE(setup.temp.Entries().empty());
}
