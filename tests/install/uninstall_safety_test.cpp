// Uninstalling moves only the plugin's own files, whatever wincmd.ini says: a registration that
// names a folder, a folder that another registration uses under another spelling, and a file that a
// second registration still names all stay where they are; only the lines go. So does everything
// when the other registrations cannot be read; files still there afterwards are reported as left,
// whatever the system said; an install of the same plugin at the same time never loses its files.

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "install/install_fixture.h"

using namespace installtest;

namespace {

const char kAskNothing[] = "AskBeforeUninstall=0\r\n";

std::wstring LeftNotOwn(const std::wstring& name, const std::wstring& path) {
    return L"The plugin \"" + name + L"\" was unregistered. Its files were left where they are: its path names no "
           L"plugin file of its own.\r\n\r\n" + path;
}

std::wstring LeftShared(const std::wstring& name) {
    return L"The plugin \"" + name + L"\" was unregistered. Its files were left where they are: another registered "
           L"plugin uses them.";
}

// The path as a message shows it: full, without "." and ".." parts.
std::wstring ExpectedPlainPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : path;
}

std::wstring ShortPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

}  // namespace

TEST(UninstallSafety, ARegistrationThatNamesNoPluginFileTouchesNothingOnDisk) {
    struct Case {
        const char* what;
        std::string stored;      // the registration's path in wincmd.ini
        std::wstring name;       // the name the message shows (the file stem)
        std::wstring shownPath;  // the path the message names
    };
    const Case cases[] = {
        {"a user folder", "%COMMANDER_PATH%\\Documents", L"Documents", L"\\Documents"},
        {"Total Commander's folder", ".", L"", L"\\."},
        {"the folder above it", "..", L".", L"\\.."},
        {"the plugin base folder", "%COMMANDER_PATH%\\plugins", L"plugins", L"\\plugins"},
        {"a type folder", "%COMMANDER_PATH%\\plugins\\wlx", L"wlx", L"\\plugins\\wlx"},
        {"another plugin's folder", "%COMMANDER_PATH%\\plugins\\wdx\\Info", L"Info", L"\\plugins\\wdx\\Info"},
        {"a folder named like a plugin", "%COMMANDER_PATH%\\plugins\\wlx\\Dir\\Dir.wlx64", L"Dir", L"\\plugins\\wlx\\Dir\\Dir.wlx64"},
        {"a file that is no plugin", "%COMMANDER_PATH%\\Documents\\letter.txt", L"letter", L"\\Documents\\letter.txt"},
        {"a file that is no plugin in a plugin folder", "%COMMANDER_PATH%\\plugins\\wlx\\Notes\\notes.txt", L"notes",
         L"\\plugins\\wlx\\Notes\\notes.txt"},
    };
    for (const Case& c : cases) {
        InstallHost setup("[ListerPlugins]\r\n0=" + c.stored + "\r\n[ContentPlugins]\r\n"
                          "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n", kAskNothing);
        for (const wchar_t* file : {L"Documents\\letter.txt", L"Documents\\photo.jpg", L"plugins\\wdx\\Info\\Info.wdx64",
                                    L"plugins\\wlx\\Dir\\Dir.wlx64\\inside.txt", L"plugins\\wlx\\Notes\\notes.txt",
                                    L"plugins\\wlx\\Notes\\Notes.wlx64"})
            WriteBytes(setup.tc.Path(file), "keep");
        const std::vector<std::wstring> before = FilesBelow(setup.tc.dir.path());
        const std::vector<std::wstring> names = setup.host.List(L"\\Lister").Names();
        ASSERT_EQ(names.size(), 1u) << c.what;

        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\" + names[0]), TRUE) << c.what;
        EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n")
            << c.what << ": the line goes";
        std::vector<std::wstring> after = FilesBelow(setup.tc.dir.path());
        after.erase(std::remove(after.begin(), after.end(), L"wincmd.ini.tovrel-bak"), after.end());
        EXPECT_EQ(after, before) << c.what << ": nothing on disk was touched";
        EXPECT_TRUE(FileExistsW(setup.tc.dir.path() + L"\\..")) << c.what;
        EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
                  std::vector<std::wstring>{LeftNotOwn(c.name, ExpectedPlainPath(setup.tc.dir.path() + c.shownPath))})
            << c.what;
    }
}

TEST(UninstallSafety, AFolderThatHoldsAnotherPluginUnderAnotherSpellingStays) {
    InstallHost setup("", kAskNothing);
    WriteFakePe(setup.Plugins(L"wlx\\SharedFolderLong\\A.wlx64"), 0x8664);
    WriteFakePe(setup.Plugins(L"wlx\\SharedFolderLong\\B.wlx64"), 0x8664);
    WriteBytes(setup.Plugins(L"wlx\\SharedFolderLong\\B.ini"), "b");
    const std::wstring shortB = ShortPath(setup.Plugins(L"wlx\\SharedFolderLong\\B.wlx64"));
    ASSERT_NE(shortB.find(L"~"), std::wstring::npos) << "the system gives no short name: " << U8(shortB);
    setup.tc.WriteIni("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\SharedFolderLong\\A.wlx64\r\n"
                      "1=" + U8(shortB) + "\r\n");

    EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 A"), TRUE);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\SharedFolderLong")), (std::vector<std::wstring>{L"B.ini", L"B.wlx64"}))
        << "only A's own file went";
    EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n0=" + U8(shortB) + "\r\n");
}

TEST(UninstallSafety, AFileThatASecondRegistrationUsesStays) {
    // Twin lines after a hand edit: one names the plugin with %COMMANDER_PATH%, one absolutely; a
    // content registration names a plugin file lying directly in the type folder twice.
    InstallHost setup("", kAskNothing);
    WriteFakePe(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), 0x8664);
    WriteBytes(setup.Plugins(L"wlx\\Viewer\\Viewer.ini"), "settings");
    WriteFakePe(setup.Plugins(L"wdx\\Info.wdx64"), 0x8664);
    const std::string absolute = U8(setup.Plugins(L"WLX\\Viewer\\viewer.wlx64"));
    setup.tc.WriteIni("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n1=" + absolute +
                      "\r\n[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wdx\\Info.wdx64\r\n"
                      "[InactivePlugins]\r\nContentPlugins;%COMMANDER_PATH%\\plugins\\wdx\\Info.wdx;3;=\r\n");

    EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Viewer"), TRUE);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), (std::vector<std::wstring>{L"Viewer\\Viewer.ini", L"Viewer\\Viewer.wlx64"}));
    EXPECT_EQ(setup.Requests(tchost::RT_MsgOK), std::vector<std::wstring>{LeftShared(L"Viewer")});
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 viewer"});

    // The last registration takes the folder with it.
    setup.host.ClearRecords();
    EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 viewer"), TRUE);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Viewer")));

    // The disabled line names the 32-bit twin of the enabled content plugin's file: it stays too.
    setup.host.ClearRecords();
    EXPECT_EQ(setup.host.DeleteEntry(L"\\Content\\00 Info"), TRUE);
    EXPECT_TRUE(FileExistsW(setup.Plugins(L"wdx\\Info.wdx64")));
    EXPECT_EQ(setup.Requests(tchost::RT_MsgOK), std::vector<std::wstring>{LeftShared(L"Info")});
}

TEST(UninstallSafety, NothingOnDiskIsTouchedWhenTheOtherRegistrationsCannotBeRead) {
    // The content plugins live in a file of their own, which another program holds open: its
    // registrations cannot be read, so no file can be proven unused.
    InstallHost setup("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\A.wlx64\r\n"
                      "1=%COMMANDER_PATH%\\plugins\\wlx\\Loose.wlx64\r\n"
                      "[ContentPlugins]\r\nRedirectSection=content.ini\r\n",
                      kAskNothing);
    WriteBytes(setup.tc.Path(L"content.ini"), "[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\Info.wdx64\r\n"
                                              "1=%COMMANDER_PATH%\\plugins\\wlx\\Loose.wlx64\r\n");
    for (const wchar_t* file : {L"wlx\\Shared\\A.wlx64", L"wlx\\Shared\\Info.wdx64", L"wlx\\Loose.wlx64"})
        WriteFakePe(setup.Plugins(file), 0x8664);
    const std::vector<std::wstring> before = FilesBelow(setup.Plugins(L""));
    ASSERT_EQ(setup.host.List(L"\\Content").Names(), (std::vector<std::wstring>{L"00 Info", L"01 Loose"}));
    HeldFile held(setup.tc.Path(L"content.ini"));
    const std::wstring unreadable =
        ConfigErrorText(StoreErrorToken({StoreFailure::CannotRead, setup.tc.Path(L"content.ini"), 32}));
    const std::wstring unread = L"Which files the other registered plugins use could not be read:\r\n\r\n" + unreadable;

    // A plugin whose own line cannot be read is not uninstalled at all.
    EXPECT_EQ(setup.host.DeleteEntry(L"\\Content\\00 Info"), FALSE);
    EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
              std::vector<std::wstring>{L"The uninstallation failed.\r\n\r\n" + unreadable});
    EXPECT_EQ(FilesBelow(setup.Plugins(L"")), before);

    for (const wchar_t* name : {L"A", L"Loose"}) {
        setup.host.ClearRecords();
        EXPECT_EQ(setup.host.DeleteEntry(std::wstring(L"\\Lister\\00 ") + name), TRUE) << U8(name);
        EXPECT_EQ(FilesBelow(setup.Plugins(L"")), before) << U8(name) << ": nothing on disk was touched";
        EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
                  std::vector<std::wstring>{L"The plugin \"" + std::wstring(name) +
                                            L"\" was unregistered. Its files were left where they are. " + unread})
            << U8(name);
    }
    EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n[ContentPlugins]\r\nRedirectSection=content.ini\r\n") << "the lines went";
}

TEST(UninstallSafety, FilesStillThereAfterwardsAreReportedAsLeft) {
    // The plugin's file is in use, so it cannot go to the recycle bin; the system asks whether to
    // destroy it instead, and the user says No. Whatever the system reports, the file is still there:
    // the plugin is never "uninstalled", and the user hears of it even with the message off.
    for (const std::string settings : {"", "MessageAfterUninstall=0\r\n"}) {
        InstallHost setup("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Loose.wlx64\r\n", kAskNothing + settings);
        WriteFakePe(setup.Plugins(L"wlx\\Loose.wlx64"), 0x8664);
        {
            HeldFile held(setup.Plugins(L"wlx\\Loose.wlx64"), FILE_SHARE_READ);
            SystemQuestions questions(IDNO);
            EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Loose"), TRUE) << settings;
        }
        EXPECT_TRUE(FileExistsW(setup.Plugins(L"wlx\\Loose.wlx64"))) << settings;
        EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
                  std::vector<std::wstring>{L"The plugin \"Loose\" was unregistered, but its files are still in use. "
                                            L"They can be deleted after restarting Total Commander."})
            << settings;
        EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n") << settings;
    }
}

TEST(UninstallSafety, AnInstallOfTheSamePluginAtTheSameTimeIsNeverHalfUndone) {
    // One thread uninstalls the plugin while another installs it again. Either may come first, but a
    // plugin that is registered at the end has its files.
    InstallHost setup("[Configuration]\r\nx=1\r\n", std::string(kAskNothing) + "AskBeforeInstall=0\r\n"
                                                    "MessageAfterInstall=0\r\nMessageAfterUninstall=0\r\n");
    const std::wstring archive = setup.DropZip(
        L"viewer.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=Viewer\r\n"},
                        {"Viewer.wlx64", PluginBytes(kTinyLister)},
                        {"Viewer.ini", "settings"}});
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(setup.Put(archive), tchost::FS_FILE_OK) << round;
        tchost::RunConcurrently({[&] { setup.host.DeleteEntry(L"\\Lister\\00 Viewer"); },
                                 [&] { setup.host.PutFile(archive, L"\\Lister\\x", 0); }});
        if (setup.Ini().find("Viewer.wlx64") != std::string::npos) {
            EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Viewer")),
                      (std::vector<std::wstring>{L"Viewer.ini", L"Viewer.wlx64"}))
                << round << ": registered, so its files are there";
        }
    }
}

TEST(UninstallSafety, AFolderWithoutThePluginFileIsNotTheFoldersOwner) {
    // The plugin file was deleted by hand long ago, and the user keeps other things in its folder
    // now: only the stale line goes. With its file (or only its twin) there, the folder is its own.
    for (const wchar_t* present : {L"", L"Tools.wlx64", L"Tools.wlx"}) {
        InstallHost setup("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Tools\\Tools.wlx\r\n", kAskNothing);
        WriteBytes(setup.Plugins(L"wlx\\Tools\\notes.txt"), "the user's");
        if (*present) WriteFakePe(setup.Plugins(std::wstring(L"wlx\\Tools\\") + present), 0x8664);
        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Tools"), TRUE) << U8(present);
        EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n") << U8(present);
        if (*present) {
            EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Tools"))) << U8(present) << ": the plugin's own folder went";
        } else {
            EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Tools")), std::vector<std::wstring>{L"notes.txt"});
        }
    }
}

TEST(UninstallSafety, AFolderThatHoldsConfigurationKeepsIt) {
    // The lister section is redirected into Foo's folder, to a file that registers Foo and Bar (the
    // removal backs it up beside itself); in the second case only the backup of a redirect target
    // lies there.
    struct Case {
        const char* what;
        bool listersInFolder;
        std::vector<std::wstring> configuration;  // in plugins\wlx\Foo afterwards
    };
    const Case cases[] = {{"a redirect target", true, {L"listers.ini", L"listers.ini.tovrel-bak"}},
                          {"the backup of one", false, {L"packers.ini.tovrel-bak"}}};
    for (const Case& c : cases) {
        const std::string listers = "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx64\r\n"
                                    "1=%COMMANDER_PATH%\\plugins\\wlx\\Bar\\Bar.wlx64\r\n";
        std::string ini = "[PackerPlugins]\r\nRedirectSection=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\packers.ini\r\n";
        InstallHost setup("", kAskNothing);
        WriteFakePe(setup.Plugins(L"wlx\\Foo\\Foo.wlx64"), 0x8664);
        WriteFakePe(setup.Plugins(L"wlx\\Foo\\Foo.wlx"), 0x14C);
        WriteBytes(setup.Plugins(L"wlx\\Foo\\Foo.ini"), "Foo's settings");
        WriteFakePe(setup.Plugins(L"wlx\\Bar\\Bar.wlx64"), 0x8664);
        if (c.listersInFolder) {
            ini += "[ListerPlugins]\r\nRedirectSection=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\listers.ini\r\n";
            WriteBytes(setup.Plugins(L"wlx\\Foo\\listers.ini"), listers);
        } else {
            ini += listers;
            WriteBytes(setup.Plugins(L"wlx\\Foo\\packers.ini.tovrel-bak"), "[PackerPlugins]\r\n");
        }
        setup.tc.WriteIni(ini);

        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Foo"), TRUE) << c.what;
        const std::wstring folder = setup.Plugins(L"wlx\\Foo");
        std::vector<std::wstring> left{L"Foo.ini"};
        std::wstring named;
        for (const std::wstring& file : c.configuration) {
            left.push_back(file);
            named += (named.empty() ? L"" : L"\r\n") + folder + L"\\" + file;
        }
        EXPECT_EQ(FilesBelow(folder), left) << c.what << ": only the plugin's files went";
        EXPECT_EQ(setup.host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 Bar"}) << c.what;
        EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
                  std::vector<std::wstring>{L"The plugin \"Foo\" was uninstalled. Its folder was left where it is, with "
                                            L"everything in it but the plugin's own files, as it holds configuration "
                                            L"files, which an uninstall never removes:\r\n\r\n" + named})
            << c.what;
    }
}
