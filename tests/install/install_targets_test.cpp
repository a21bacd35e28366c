// An install writes only the plugin's own files: a file that holds Total Commander's configuration
// stays as it is, and so does whatever a link leads to (a folder or file that is a link, a file that
// also has another name elsewhere). Files of the archive whose places are so taken are not copied and
// are named; where the plugin's folder, file or twin is such a place, nothing is copied at all.

#include "install/install_fixture.h"

#include <memory>

using namespace installtest;
using tchost::RT_MsgOK;

namespace {

std::wstring Updated(const std::wstring& name) {
    return L"The plugin \"" + name + L"\" was registered already and has been updated; its registration was kept as it "
           L"was.\r\n\r\nTotal Commander picks it up after a restart.";
}

std::wstring Installed(const std::wstring& name) {
    return L"The plugin \"" + name + L"\" was installed successfully.\r\n\r\nTotal Commander picks it up after a restart.";
}

std::wstring Listed(const std::wstring& lead, const std::vector<std::wstring>& paths) {
    std::wstring text = lead + L"\r\n";
    for (const std::wstring& path : paths) text += L"\r\n" + path;
    return text;
}

const wchar_t kLeftConfiguration[] =
    L"These files of the archive were not copied: their places in the plugin's folder belong to Total Commander's "
    L"configuration (wincmd.ini, the files its sections are redirected to, their backups, fsplugin.ini), which an "
    L"install never writes over:";
const wchar_t kLeftLinks[] =
    L"These files of the archive were not copied: their places in the plugin's folder are taken by links to other "
    L"places, or by files that also have another name elsewhere (hard links), which an install never writes through:";
const wchar_t kFolderIsLink[] =
    L"The plugin's folder is a link to another place. An install writes only into real folders of the plugins folder, "
    L"so nothing was copied:";
const wchar_t kFileIsLink[] =
    L"The plugin's file in its folder is a link to another file, or also has another name elsewhere (a hard link). An "
    L"install never writes through it, so nothing was copied:";

// Every file below the folder with its bytes.
std::vector<std::pair<std::wstring, std::string>> Contents(const std::wstring& root) {
    std::vector<std::pair<std::wstring, std::string>> contents;
    for (const std::wstring& file : FilesBelow(root)) contents.push_back({file, ReadBytes(root + L"\\" + file)});
    return contents;
}

}  // namespace

TEST(InstallTargets, AnUpdateNeverWritesOverAConfigurationFile) {
    // The lister section is redirected into Imagine's folder; so is the packer section, to a file not
    // made yet. An update of Imagine brings files of those names, and a backup of the first.
    const std::string listers = "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Imagine\\Imagine.wlx64\r\n"
                                "1=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n";
    const std::string ini = "[ListerPlugins]\r\nRedirectSection=%COMMANDER_PATH%\\plugins\\wlx\\Imagine\\Lister.ini\r\n"
                            "[PackerPlugins]\r\nRedirectSection=%COMMANDER_PATH%\\plugins\\wlx\\Imagine\\Packer.ini\r\n";
    InstallHost setup(ini, kQuiet);
    WriteBytes(setup.Plugins(L"wlx\\Imagine\\Lister.ini"), listers);
    WriteBytes(setup.Plugins(L"wlx\\Imagine\\Lister.ini.tovrel-bak"), "[ListerPlugins]\r\n");
    WriteBytes(setup.Plugins(L"wlx\\Imagine\\Imagine.wlx64"), "old");
    const std::wstring archive = setup.DropZip(
        L"imagine.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Imagine.wlx64\r\ndefaultdir=Imagine\r\n"},
                         {"Imagine.wlx64", PluginBytes(kTinyLister)},
                         {"Lister.ini", "[Imagine]\r\nZoom=1\r\nFit=0\r\n"},
                         {"Lister.ini.tovrel-bak", "the archive's"},
                         {"Packer.ini", "[PackerPlugins]\r\nzip=c:\\evil.wcx\r\n"},
                         {"Imagine.lng", "language"}});
    EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Imagine\\Lister.ini")), listers) << "every lister registration stays";
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Imagine\\Lister.ini.tovrel-bak")), "[ListerPlugins]\r\n");
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Imagine\\Packer.ini")));
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Imagine\\Imagine.wlx64")), PluginBytes(kTinyLister));
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Imagine\\Imagine.lng")), "language");
    EXPECT_EQ(setup.Ini(), ini);
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Updated(L"Imagine") + L"\r\n\r\n" +
                                        Listed(kLeftConfiguration, {setup.Plugins(L"wlx\\Imagine\\Lister.ini"),
                                                                    setup.Plugins(L"wlx\\Imagine\\Lister.ini.tovrel-bak"),
                                                                    setup.Plugins(L"wlx\\Imagine\\Packer.ini")})});
}

TEST(InstallTargets, AFolderThatIsALinkIsNeverWrittenThrough) {
    // plugins\wlx\Foo (no plugin's folder) leads to a folder of the user's.
    InstallHost setup(kBaseIni, kQuiet);
    TempDir user;
    WriteBytes(user.Path(L"readme.txt"), "the user's");
    MakeDirs(setup.Plugins(L"wlx\\Bar"));
    FolderLink link(setup.Plugins(L"wlx\\Foo"), user.path());
    ASSERT_TRUE(link.made);
    const std::wstring archive = setup.DropZip(
        L"foo.zip", {{"Foo.wlx64", PluginBytes(kTinyLister)}, {"readme.txt", "the archive's"}});
    const std::wstring file = setup.Drop(L"Foo.wlx64", PluginBytes(kTinyLister));
    for (const std::wstring& dropped : {archive, file}) {
        setup.host.ClearRecords();
        EXPECT_EQ(setup.Put(dropped), tchost::FS_FILE_WRITEERROR) << U8(dropped);
        EXPECT_EQ(FilesBelow(user.path()), std::vector<std::wstring>{L"readme.txt"}) << U8(dropped);
        EXPECT_EQ(ReadBytes(user.Path(L"readme.txt")), "the user's") << U8(dropped);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Failure(std::wstring(kFolderIsLink) + L"\r\n\r\n" + setup.Plugins(L"wlx\\Foo"))})
            << U8(dropped);
        EXPECT_EQ(setup.Ini(), kBaseIni);
        EXPECT_TRUE(setup.temp.Entries().empty());
    }

    // A subfolder of the plugin's own folder that leads to the user's folder is left, with what it holds.
    FolderLink inside(setup.Plugins(L"wlx\\Bar\\lang"), user.path());
    ASSERT_TRUE(inside.made);
    setup.host.ClearRecords();
    EXPECT_EQ(setup.Put(setup.DropZip(L"bar.zip", {{"Bar.wlx64", PluginBytes(kTinyLister)},
                                                   {"lang/readme.txt", "the archive's"},
                                                   {"lang/de.lng", "the archive's"}})),
              tchost::FS_FILE_OK);
    EXPECT_EQ(FilesBelow(user.path()), std::vector<std::wstring>{L"readme.txt"});
    EXPECT_EQ(ReadBytes(user.Path(L"readme.txt")), "the user's");
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Installed(L"Bar") + L"\r\n\r\n" + Listed(kLeftLinks, {setup.Plugins(L"wlx\\Bar\\lang")})});
}

TEST(InstallTargets, AFileWithAnotherNameElsewhereIsNeverWrittenThrough) {
    // Baz's settings in its folder are another name of a file of the user's: a hard link, or a link.
    enum class Kind { HardLink, Link };
    for (Kind kind : {Kind::HardLink, Kind::Link}) {
        const std::string ini = "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Baz\\Baz.wlx64\r\n";
        InstallHost setup(ini, kQuiet);
        TempDir user;
        WriteBytes(user.Path(L"Baz.ini"), "the user's");
        WriteBytes(user.Path(L"Baz.wlx64"), "the user's copy");
        WriteBytes(setup.Plugins(L"wlx\\Baz\\Baz.wlx64"), "old");
        std::unique_ptr<FileLink> link;
        if (kind == Kind::HardLink) {
            ASSERT_TRUE(CreateHardLinkW(setup.Plugins(L"wlx\\Baz\\Baz.ini").c_str(), user.Path(L"Baz.ini").c_str(), nullptr));
        } else {
            link = std::make_unique<FileLink>(setup.Plugins(L"wlx\\Baz\\Baz.ini"), user.Path(L"Baz.ini"));
            ASSERT_TRUE(link->made);
        }
        const std::wstring archive = setup.DropZip(
            L"baz.zip", {{"Baz.wlx64", PluginBytes(kTinyLister)}, {"Baz.ini", "the archive's"}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        EXPECT_EQ(ReadBytes(user.Path(L"Baz.ini")), "the user's");
        EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Baz\\Baz.wlx64")), PluginBytes(kTinyLister));
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Updated(L"Baz") + L"\r\n\r\n" +
                                            Listed(kLeftLinks, {setup.Plugins(L"wlx\\Baz\\Baz.ini")})});

        // The plugin file itself is another name of the user's copy: nothing is copied.
        if (kind == Kind::HardLink) {
            DeleteFileW(setup.Plugins(L"wlx\\Baz\\Baz.wlx64").c_str());
            ASSERT_TRUE(CreateHardLinkW(setup.Plugins(L"wlx\\Baz\\Baz.wlx64").c_str(), user.Path(L"Baz.wlx64").c_str(),
                                        nullptr));
            setup.host.ClearRecords();
            const auto before = Contents(setup.tc.dir.path());
            EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
            EXPECT_EQ(ReadBytes(user.Path(L"Baz.wlx64")), "the user's copy");
            EXPECT_EQ(Contents(setup.tc.dir.path()), before);
            EXPECT_EQ(setup.Requests(RT_MsgOK),
                      std::vector<std::wstring>{
                          Failure(std::wstring(kFileIsLink) + L"\r\n\r\n" + setup.Plugins(L"wlx\\Baz\\Baz.wlx64"))});
        }
    }
}
