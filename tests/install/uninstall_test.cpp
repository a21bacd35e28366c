// Uninstalling end to end: entries deleted through FsDeleteFileW (and the narrow FsDeleteFile), their
// lines gone from wincmd.ini, their files in the recycle bin; only the plugin's own folder goes.

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "install/uninstall.h"

#include "host_link/host.h"
#include "install/install_fixture.h"
#include "settings/manager_settings.h"

using namespace installtest;

namespace {

// These tests give a host a wincmd.ini text and plugin files, delete entries by their listed
// paths, and compare the ini, the files left on disk, and the recorded questions, messages and log
// lines with exact expectations. The expected ini is mostly made by cutting lines from the
// starting text, so any other change to the file fails too. The last test calls the report
// function directly through its own host callback. In this text Foo and Zipper each have active
// lines and a disabled one, while Bar lies directly in the type folder.
const char kIni[] =
    "[Configuration]\r\n"
    "x=1\r\n"
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx\r\n"
    "0_detect=\"EXT=\"TXT\"\"\r\n"
    "1=%COMMANDER_PATH%\\plugins\\wlx\\Bar.wlx\r\n"
    "[PackerPlugins]\r\n"
    "zip=64,%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
    "tar=%COMMANDER_PATH%\\plugins\\wcx\\Tar\\Tar.wcx64\r\n"
    "7z=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n"
    "Other=%COMMANDER_PATH%\\plugins\\wfx\\Other\\Other.wfx64\r\n"
    "[InactivePlugins]\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx;3;=\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;rar;=\r\n"
    "ContentPlugins;%COMMANDER_PATH%\\plugins\\wdx\\Old.wdx;0;=\r\n";

// Paths are relative to the plugins folder. Foo and Bar have both a .wlx and a .wlx64 twin, and
// wlx\Other.txt belongs to no plugin, so it has to survive every deletion. Old.wdx from the ini
// has no file here, which makes its removal a pure ini change.
const wchar_t* const kFiles[] = {
    L"wlx\\Foo\\Foo.wlx",     L"wlx\\Foo\\Foo.wlx64",    L"wlx\\Foo\\Foo.ini",   L"wlx\\Bar.wlx",
    L"wlx\\Bar.wlx64",        L"wlx\\Other.txt",         L"wcx\\Zipper\\Zipper.wcx64", L"wcx\\Zipper\\readme.txt",
    L"wcx\\Tar\\Tar.wcx64",   L"wdx\\Info\\Info.wdx64",  L"wfx\\Net\\Net.wfx64", L"wfx\\Other\\Other.wfx64",
};

// Adds the kFiles to an InstallHost. They are written whatever ini is passed, so a test with its
// own ini finds them beside the files it creates itself.
struct Installed : InstallHost {
    explicit Installed(const std::string& settings = "", bool german = false, const std::string& ini = kIni)
        : InstallHost(ini, settings, german) {
        // Names ending in 64 get the x64 machine type 0x8664 and the others the x86 type 0x14C,
        // text and ini files included, since only their presence matters here.
        for (const wchar_t* file : kFiles) WriteFakePe(Plugins(file), FileExtension64(file) ? 0x8664 : 0x14C);
    }
    // The length check keeps size() - 2 from wrapping around on short names. For "Foo.wlx64" with
    // 9 characters the comparison starts at position 7.
    static bool FileExtension64(const std::wstring& file) { return file.size() > 2 && file.compare(file.size() - 2, 2, L"64") == 0; }
    // An empty result means the plugin does not export the function. That is recorded as a failure
    // and turned into FALSE, so the test runs on and shows its other results.
    BOOL Delete(const std::wstring& remote) {
        std::optional<BOOL> result = host.DeleteEntry(remote);
        EXPECT_TRUE(result.has_value()) << "FsDeleteFileW missing";
        return result.value_or(FALSE);
    }
};

std::wstring Uninstalled(const std::wstring& name) {
    return L"The plugin \"" + name + L"\" was uninstalled.\r\n\r\nTotal Commander applies this after a restart.";
}

// Cuts the first occurrence of a block that must match exactly, line ends included. A block that
// is not found fails the test and leaves the text as it was. Numbered lines have to be given with
// the number they have at that moment.
std::string Without(std::string text, const std::string& lines) {
    size_t at = text.find(lines);
    EXPECT_NE(at, std::string::npos) << lines;
    if (at != std::string::npos) text.erase(at, lines.size());
    return text;
}

}  // namespace

// The steps run against one setup and build on each other: every deletion starts from the ini and
// the numbering that the one before it left.
TEST(Uninstall, EachKindLeavesWincmdIniAndItsFolder) {
    Installed setup;
    // The expected text, cut in step with the real file.
    std::string ini = kIni;

    EXPECT_EQ(setup.Delete(L"\\Lister\\00 Foo"), TRUE);
    EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{L"Do you want to uninstall the lister plugin \"Foo\"?"});
    EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Uninstalled(L"Foo")});
    // The numbered line and its _detect line belong together, so a leftover 0_detect would attach
    // Foo's detect string to the plugin that takes number 0 next.
    ini = Without(ini, "0=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx\r\n0_detect=\"EXT=\"TXT\"\"\r\n");
    ini.replace(ini.find("1=%COMMANDER_PATH%\\plugins\\wlx\\Bar.wlx"), 1, "0");  // renumbered
    // The disabled registration of the same file goes along with the active one.
    ini = Without(ini, "ListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx;3;=\r\n");
    EXPECT_EQ(setup.Ini(), ini);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Foo"))) << "the install folder went as a whole";
    // ASSERT rather than EXPECT, because the next line reads logs[0].
    ASSERT_EQ(setup.host.logs.size(), 1u);
    EXPECT_EQ(setup.host.logs[0].text, L"Total Commander applies plugin changes after a restart.");

    // Only the host's records are emptied; the plugin keeps running. That is why the empty log
    // after the next deletion shows that the notice is not repeated.
    setup.host.ClearRecords();
    EXPECT_EQ(setup.Delete(L"\\Packer\\Zipper"), TRUE);
    EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{L"Do you want to uninstall the packer plugin \"Zipper\"?"});
    // One deletion removes every registration of Zipper.wcx64: the active zip and 7z lines and the
    // disabled rar line. The tar line points to another file and stays between them.
    ini = Without(ini, "zip=64,%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n");
    ini = Without(ini, "7z=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n");
    ini = Without(ini, "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;rar;=\r\n");
    EXPECT_EQ(setup.Ini(), ini);
    EXPECT_TRUE(setup.host.logs.empty()) << "the restart notice is given once";

    EXPECT_EQ(setup.Delete(L"\\Content\\00 Info"), TRUE);
    ini = Without(ini, "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n");
    // File system lines are keyed by name, so removing Net leaves the line of Other unchanged,
    // with no renumbering as in the lister section.
    EXPECT_EQ(setup.Delete(L"\\File system\\00 Net"), TRUE);
    ini = Without(ini, "Net=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n");
    EXPECT_EQ(setup.Ini(), ini);

    // A plugin directly in the type folder goes file by file, with its twin.
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 Bar"});
    // The lower-case "bar" must still find the entry listed as "00 Bar".
    EXPECT_EQ(setup.Delete(L"\\Lister\\00 bar"), TRUE);
    // Bar was number 1 in the starting text and took number 0 when Foo went, so its line is now
    // cut with a leading 0.
    ini = Without(ini, "0=%COMMANDER_PATH%\\plugins\\wlx\\Bar.wlx\r\n");
    EXPECT_EQ(setup.Ini(), ini);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"")),
              (std::vector<std::wstring>{L"wcx\\Tar\\Tar.wcx64", L"wfx\\Other\\Other.wfx64", L"wlx\\Other.txt"}));
}

// Covers which folder may be removed, using registered paths that are not in their simplest form.
// Evil\..\..\.. cancels Evil, wlx and plugins and so ends in the Total Commander folder itself,
// Own\.\sub has a part without effect, and the upper-case path of b names the same Shared folder
// as the paths of a and d.
TEST(Uninstall, OnlyThePluginsOwnFolderGoes) {
    const std::string ini =
        "[ListerPlugins]\r\n"
        "0=%COMMANDER_PATH%\\plugins\\wlx\\Evil\\..\\..\\..\\x.wlx\r\n"
        "1=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\a.wlx\r\n"
        "2=%COMMANDER_PATH%\\PLUGINS\\WLX\\Shared\\b.wlx64\r\n"
        "3=%COMMANDER_PATH%\\plugins\\wlx\\Own\\.\\sub\\c.wlx64\r\n"
        "[ContentPlugins]\r\n"
        "0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\d.wdx64\r\n";
    // The question is off but the final message stays on, which is what the count at the end
    // relies on.
    Installed setup("AskBeforeUninstall=0\r\n", false, ini);
    // tc.Path starts at the Total Commander folder instead of the plugins folder; x.wlx and its
    // twin need that, as they lie outside plugins.
    for (const wchar_t* file : {L"x.wlx", L"x.wlx64", L"plugins\\wlx\\Evil\\keep.txt", L"plugins\\wlx\\Shared\\a.wlx",
                                L"plugins\\wlx\\Shared\\a.wlx64", L"plugins\\wlx\\Shared\\b.wlx64", L"plugins\\wlx\\Shared\\d.wdx64",
                                L"plugins\\wlx\\Own\\sub\\c.wlx64", L"plugins\\wlx\\Own\\sub\\c.ini"})
        WriteFakePe(setup.tc.Path(file), 0x8664);
    // Names come from the plugin files, not their folders: the entry through Evil is x and the one
    // below Own\sub is c.
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), (std::vector<std::wstring>{L"00 x", L"01 a", L"02 b", L"03 c"}));

    // The ".." parts lead out of the type folder: only the plugin's file and its twin go, not the
    // Total Commander folder that the path's folder really is.
    EXPECT_EQ(setup.Delete(L"\\Lister\\00 x"), TRUE);
    EXPECT_FALSE(FileExistsW(setup.tc.Path(L"x.wlx")));
    EXPECT_FALSE(FileExistsW(setup.tc.Path(L"x.wlx64")));
    EXPECT_TRUE(FileExistsW(setup.tc.Ini()));
    // The folder spelled out in the registered path is left alone as well.
    EXPECT_TRUE(FileExistsW(setup.tc.Path(L"plugins\\wlx\\Evil\\keep.txt")));

    // A folder that holds another registered plugin (of any kind) stays.
    EXPECT_EQ(setup.Delete(L"\\Lister\\00 a"), TRUE);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Shared")), (std::vector<std::wstring>{L"b.wlx64", L"d.wdx64"}));
    // Now only a content plugin shares the folder with b, and it is registered with different
    // letter case. Comparing just lister entries, or comparing case-sensitively, would delete
    // d.wdx64 here.
    EXPECT_EQ(setup.Delete(L"\\Lister\\00 b"), TRUE);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Shared")), std::vector<std::wstring>{L"d.wdx64"});

    // A plugin in a folder deeper below the type folder: the folder directly below the type folder
    // goes, as an install made it.
    EXPECT_EQ(setup.Delete(L"\\Lister\\00 c"), TRUE);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Own")));
    // The emptied section keeps its header, and the content plugin keeps its line although its
    // neighbours are gone.
    EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\d.wdx64\r\n");
    EXPECT_EQ(setup.Requests(RT_MsgOK).size(), 4u);
}

// Installs from an archive first, so that the folder is one a real install made. The plugin file
// lands in Sub\bin; removing just that folder would leave Sub.ini and readme.txt behind.
TEST(Uninstall, APluginInASubfolderOfItsArchiveTakesTheFolderItsInstallMade) {
    // With the install message off, the only RT_MsgOK recorded below is the one from the
    // uninstallation.
    InstallHost setup("[Configuration]\r\nx=1\r\n", "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\nAskBeforeUninstall=0\r\n");
    const std::wstring archive = setup.DropZip(
        L"sub.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=bin\\Sub.wlx64\r\ndefaultdir=Sub\r\n"},
                     {"bin/Sub.wlx64", PluginBytes(kTinyLister)},
                     {"Sub.ini", "settings"},
                     {"readme.txt", "read me"}});
    // Without a finished install the checks after it would mean nothing, hence the ASSERT.
    ASSERT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
    ASSERT_EQ(FilesBelow(setup.Plugins(L"wlx")),
              (std::vector<std::wstring>{L"Sub\\Sub.ini", L"Sub\\bin\\Sub.wlx64", L"Sub\\readme.txt"}));
    EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Sub"), TRUE);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Sub")));
    EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Uninstalled(L"Sub")});
    // The install added the section and the blank line before it; uninstalling takes out the
    // plugin's lines but not the header.
    EXPECT_EQ(setup.Ini(), "[Configuration]\r\nx=1\r\n\r\n[ListerPlugins]\r\n");
}

TEST(Uninstall, QuestionsMessagesAndRefusals) {
    {
        Installed setup;
        // The first question is answered with No. Later questions fall back to the host's default
        // answer, which must accept, since the failure message further down is reached.
        setup.host.answers = {{FALSE, {}}};
        EXPECT_EQ(setup.Delete(L"\\Content\\00 Info"), FALSE);
        EXPECT_EQ(setup.host.requests.size(), 1u);
        // Three paths that name no plugin: an unused number, an entry outside the type folders,
        // and a path one level too deep. Each has to return FALSE before any question, so the
        // request count stays at 1.
        EXPECT_EQ(setup.Delete(L"\\Content\\07 Nothing"), FALSE);
        EXPECT_EQ(setup.Delete(L"\\Settings"), FALSE);
        EXPECT_EQ(setup.Delete(L"\\Lister\\a\\b"), FALSE);
        EXPECT_EQ(setup.host.requests.size(), 1u) << "no entry: nothing is shown";
        EXPECT_EQ(setup.Ini(), kIni);
        EXPECT_EQ(FilesBelow(setup.Plugins(L"")).size(), std::size(kFiles));

        // wincmd.ini gone after the listing: the failure names it.
        DeleteFileW(setup.tc.Ini().c_str());
        EXPECT_EQ(setup.Delete(L"\\Content\\00 Info"), FALSE);
        // The reason is built with the same functions the plugin uses, so this checks that the
        // right failure and path are reported, not how they are worded.
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{L"The uninstallation failed.\r\n\r\n" +
                                        ConfigErrorText(StoreErrorToken({StoreFailure::NotLocated, setup.tc.Ini()}))});
        // The ini comes before the files: if the registration cannot be removed, the files must
        // stay, or the ini would point to deleted plugins.
        EXPECT_EQ(FilesBelow(setup.Plugins(L"")).size(), std::size(kFiles)) << "no file was touched";
    }
    {
        // Neither question nor message; a disabled plugin goes the same way; the narrow twin.
        Installed setup("AskBeforeUninstall=0\r\nMessageAfterUninstall=0\r\n");
        // A disabled entry is listed without a number and with "(off)". Its file does not exist on
        // disk, and the deletion still succeeds.
        EXPECT_EQ(setup.host.DeleteEntryAnsi("\\Content\\Old (off)"), TRUE);
        EXPECT_TRUE(setup.host.requests.empty());
        EXPECT_EQ(setup.Ini(), Without(kIni, "ContentPlugins;%COMMANDER_PATH%\\plugins\\wdx\\Old.wdx;0;=\r\n"));
        // Turning the message off does not silence the restart notice in the log.
        EXPECT_EQ(setup.host.logs.size(), 1u);
    }
}

// The folder names are translated too, so the remote path starts with Inhalt instead of Content.
// The install texts are checked here as well.
TEST(Uninstall, InGerman) {
    Installed setup("", true);
    EXPECT_EQ(setup.Delete(L"\\Inhalt\\00 Info"), TRUE);
    EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{W("Wollen Sie das Inhalts-Plugin \"Info\" deinstallieren?")});
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{W("Das Plugin \"Info\" wurde deinstalliert.\r\n\r\nTotal Commander übernimmt das nach einem Neustart.")});
    ASSERT_EQ(setup.host.logs.size(), 1u);
    EXPECT_EQ(setup.host.logs[0].text, W("Plugin-Änderungen übernimmt Total Commander nach einem Neustart."));

    setup.host.ClearRecords();
    const std::wstring local = setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
    EXPECT_EQ(setup.Put(local), tchost::FS_FILE_OK);
    EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{W("Wollen Sie das Lister-Plugin \"Viewer\" installieren?")});
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{W("Das Plugin \"Viewer\" wurde erfolgreich installiert.\r\n\r\nTotal Commander übernimmt es nach einem Neustart.")});
    setup.host.ClearRecords();
    // 0x14C makes this a 32-bit image with no 64-bit twin beside it, so the install is refused.
    EXPECT_EQ(setup.Put(setup.Drop(L"Old.wdx", PluginBytes(kTinyContent, 0x14C))), tchost::FS_FILE_WRITEERROR);
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{W("Die Installation ist fehlgeschlagen.\r\n\r\nDieses Plugin gibt es nur als 32-Bit-Version. "
                                          "Dieser Total Commander ist ein 64-Bit-Programm und kann es nicht laden.")});
    setup.host.ClearRecords();
    EXPECT_EQ(setup.Put(setup.Drop(L"x.txt", "text")), tchost::FS_FILE_WRITEERROR);
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{W("Die Installation ist fehlgeschlagen.\r\n\r\nDas ist keine Plugin-Datei (.wlx, .wcx, .wdx, "
                                          ".wfx) und kein Archiv, das sich entpacken lässt.")});
}

// The in-use report, in-process: files the host still holds are named even with the message off.
TEST(Uninstall, FilesInUseAreReportedWhateverTheSetting) {
    // Static because the callback below is a plain function pointer and its lambda cannot capture;
    // cleared in case the test runs more than once in a process.
    static std::vector<std::wstring> shown;
    shown.clear();
    Host = HostCallbacks{};
    Host.RequestProcW = [](int, int type, WCHAR*, WCHAR* text, WCHAR*, int) -> BOOL {
        if (type == RT_MsgOK) shown.push_back(text);
        return TRUE;
    };
    // Settings are shared by the whole process, so the old ones are put back after the two
    // reports.
    const ManagerSettings saved = CurrentSettings();
    UpdateSettings([&](ManagerSettings& s) { s.messageAfterUninstall = false; });
    PluginEntry entry;
    entry.name = L"Foo";
    // Left must show its message although messages are off, while Removed must stay silent, which
    // leaves exactly one text in shown.
    ReportUninstall(entry, PluginFiles::Left);
    ReportUninstall(entry, PluginFiles::Removed);
    ApplySettings(saved);
    Host = HostCallbacks{};
    EXPECT_EQ(shown, std::vector<std::wstring>{L"The plugin \"Foo\" was unregistered, but its files are still in use. "
                                               L"They can be deleted after restarting Total Commander."});
    // The entry's type was never set; the question says lister because that is the default.
    EXPECT_EQ(UninstallQuestion(entry), L"Do you want to uninstall the lister plugin \"Foo\"?");
}
