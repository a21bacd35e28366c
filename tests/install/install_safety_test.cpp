// Installing touches no file that another plugin uses and reports success only for a registration
// that Total Commander can load: a move of the installed file itself, registrations that cannot be
// read, an archive that names another plugin's folder, a file64 outside the archive, names that
// wincmd.ini's code page cannot hold, folder names that cannot be made, and installs at the same time
// (also into one folder name, and beside a packer whose user is still typing its extensions).

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "install/install_fixture.h"
#include "install/install_folder.h"

#include "config/change_fixture.h"
#include "config/plugin_registration.h"
#include "config/string_helpers.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace installtest;
using tchost::RT_MsgOK;
using tchost::RT_Other;

namespace {

// What the user reads of a configuration file that another program holds open.
std::wstring Unreadable(const std::wstring& path) {
    return ConfigErrorText(StoreErrorToken({StoreFailure::CannotRead, path, ERROR_SHARING_VIOLATION}));
}

const wchar_t kNoExtension[] = L"No file extension given.";

}  // namespace

TEST(InstallSafety, AMoveOfThePluginsOwnFileKeepsIt) {
    // The plugin was unpacked into its install folder by hand and is moved (F6) from there.
    InstallHost setup(kBaseIni, kQuiet);
    const std::wstring own = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
    WriteBytes(own, PluginBytes(kTinyLister));
    EXPECT_EQ(setup.Put(own, L"\\Lister\\Viewer.wlx64", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(own), PluginBytes(kTinyLister)) << "the installed file is the source: it stays";
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 Viewer"});
}

TEST(InstallSafety, AMoveOfThePluginsOwnFileKeepsItWithoutReadingTheRegistrationsAgain) {
    // The lister section lives in a file of its own, which another program opens for itself after
    // the registration: the new registration can no longer be read, but the install knows that the
    // source is the installed file.
    InstallHost setup("[ListerPlugins]\r\nRedirectSection=lister.ini\r\n", kQuiet);
    WriteBytes(setup.tc.Path(L"lister.ini"), "[ListerPlugins]\r\n");
    const std::wstring own = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
    WriteBytes(own, PluginBytes(kTinyLister));
    std::unique_ptr<HeldFile> held;
    setup.host.onProgress = [&](const tchost::ProgressCall& call) {
        if (call.percent == 100) held = std::make_unique<HeldFile>(setup.tc.Path(L"lister.ini"));
    };
    EXPECT_EQ(setup.Put(own, L"\\Lister\\Viewer.wlx64", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_OK);
    held.reset();
    EXPECT_EQ(ReadBytes(own), PluginBytes(kTinyLister)) << "the installed file is the source: it stays";
    EXPECT_EQ(ReadBytes(setup.tc.Path(L"lister.ini")),
              "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"
              "0_detect=\"EXT=\"TXT\" | FIND(\"\xE4\")\"\r\n");
    EXPECT_TRUE(setup.Requests(RT_MsgOK).empty());
}

TEST(InstallSafety, NothingIsWrittenWhenTheOtherRegistrationsCannotBeRead) {
    // The content plugins live in a file of their own, which another program holds open.
    const std::string ini = "[ContentPlugins]\r\nRedirectSection=content.ini\r\n"
                            "[InactivePlugins]\r\nRedirectSection=inactive.ini\r\n";
    InstallHost setup(ini, kQuiet);
    WriteBytes(setup.tc.Path(L"content.ini"), "[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\Info.wdx64\r\n");
    WriteBytes(setup.tc.Path(L"inactive.ini"),
               "[InactivePlugins]\r\nListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\Old.wlx64;0;=\r\n");
    WriteBytes(setup.Plugins(L"wlx\\Shared\\Info.wdx64"), "other's plugin");
    const std::wstring old = setup.Plugins(L"wlx\\Old.wlx64");
    WriteBytes(old, PluginBytes(kTinyLister));
    const std::wstring unread = L"Which files the other registered plugins use could not be read:\r\n\r\n";

    {
        // An archive that would write into the folder of the plugin that cannot be seen is refused.
        HeldFile held(setup.tc.Path(L"content.ini"));
        const std::wstring archive = setup.DropZip(
            L"new.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=New.wlx64\r\ndefaultdir=Shared\r\n"},
                         {"New.wlx64", PluginBytes(kTinyLister)}, {"Info.wdx64", "hostile"}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Failure(unread + Unreadable(setup.tc.Path(L"content.ini")))});
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), (std::vector<std::wstring>{L"Old.wlx64", L"Shared\\Info.wdx64"}));
        EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Shared\\Info.wdx64")), "other's plugin");
        EXPECT_EQ(setup.Ini(), ini);
    }
    {
        // A move of a file that a disabled registration names installs it, and keeps the source when
        // that registration can no longer be read by then.
        std::unique_ptr<HeldFile> held;
        setup.host.onProgress = [&](const tchost::ProgressCall& call) {
            if (call.percent == 100) held = std::make_unique<HeldFile>(setup.tc.Path(L"inactive.ini"));
        };
        setup.host.ClearRecords();
        EXPECT_EQ(setup.Put(old, L"\\Lister\\Old.wlx64", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_OK);
        held.reset();
        setup.host.onProgress = nullptr;
        EXPECT_EQ(ReadBytes(old), PluginBytes(kTinyLister)) << "the disabled registration's file stays";
        EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Old\\Old.wlx64")), PluginBytes(kTinyLister));
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{L"The moved file was kept where it was. " + unread +
                                            Unreadable(setup.tc.Path(L"inactive.ini"))});
    }
}

TEST(InstallSafety, AnArchiveNeverReplacesAnotherPluginsFiles) {
    const std::string lister = PluginBytes(kTinyLister);
    InstallHost setup("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n", kQuiet);
    WriteBytes(setup.Plugins(L"wlx\\Other\\Other.wlx64"), "other's plugin");
    WriteBytes(setup.Plugins(L"wlx\\Other\\Other.ini"), "other's settings");

    // A new plugin whose defaultdir names the other plugin's folder goes into a fresh one.
    const std::wstring hostile = setup.DropZip(
        L"new.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=New.wlx64\r\ndefaultdir=Other\r\n"},
                     {"New.wlx64", lister}, {"Other.ini", "hostile"}, {"Other.wlx64", "hostile"}});
    EXPECT_EQ(setup.Put(hostile), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Other\\Other.wlx64")), "other's plugin");
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Other\\Other.ini")), "other's settings");
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Other (2)")),
              (std::vector<std::wstring>{L"New.wlx64", L"Other.ini", L"Other.wlx64"}));
    EXPECT_NE(setup.Ini().find("1=%COMMANDER_PATH%\\plugins\\wlx\\Other (2)\\New.wlx64\r\n"), std::string::npos)
        << setup.Ini();

    // The same once more: "Other (2)" is the new plugin's own folder now, and is updated in place.
    EXPECT_EQ(setup.Put(hostile), tchost::FS_FILE_OK);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Other (3)")));
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), (std::vector<std::wstring>{L"00 Other", L"01 New"}));

    // An update of the plugin itself (its own file name in its own folder) goes where it always went.
    const std::wstring update = setup.DropZip(
        L"update.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Other.wlx64\r\ndefaultdir=Other\r\n"},
                        {"Other.wlx64", lister}, {"Other.ini", "new settings"}});
    EXPECT_EQ(setup.Put(update), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Other\\Other.wlx64")), lister);
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), (std::vector<std::wstring>{L"00 Other", L"01 New"}));
}

TEST(InstallSafety, File64IsConfinedToTheArchiveAsFileIs) {
    InstallHost setup(kBaseIni, kQuiet);
    WriteBytes(setup.temp.dir.Path(L"outside.wlx64"), PluginBytes(kTinyLister));  // beside the extraction folder
    const std::wstring archive = setup.DropZip(
        L"old.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Old.wlx\r\nfile64=..\\outside.wlx64\r\n"},
                     {"Old.wlx", PluginBytes(kTinyLister, 0x14C)}});
    EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Failure(L"This plugin only exists as a 32-bit version. This Total Commander is "
                                                L"a 64-bit program and cannot load it.")});
    EXPECT_EQ(setup.Ini(), kBaseIni);
    EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty());
}

TEST(InstallSafety, APathThatWincmdIniCannotHoldIsRefusedBeforeAnythingIsCopied) {
    const std::wstring japanese = W("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // three characters outside code page 1252
    ASSERT_EQ(GetACP(), 1252u);
    {
        InstallHost setup(kBaseIni);
        const std::wstring local = setup.Drop(japanese + L".wlx64", PluginBytes(kTinyLister));
        EXPECT_EQ(setup.Put(local), tchost::FS_FILE_WRITEERROR);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Failure(
                      L"wincmd.ini is stored in a code page that cannot hold the plugin's path, so Total Commander "
                      L"could not load it from there:\r\n\r\n" +
                      setup.Plugins(L"wlx\\" + japanese + L"\\" + japanese + L".wlx64"))});
        EXPECT_EQ(setup.Ini(), kBaseIni);
        EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty());
        EXPECT_TRUE(setup.host.logs.empty());
    }
    {
        // A Unicode wincmd.ini holds any path.
        InstallHost setup("\xEF\xBB\xBF[Configuration]\r\nx=1\r\n", kQuiet);
        EXPECT_EQ(setup.Put(setup.Drop(japanese + L".wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_OK);
        EXPECT_EQ(setup.Ini(), "\xEF\xBB\xBF[Configuration]\r\nx=1\r\n\r\n[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\" +
                                   U8(japanese) + "\\" + U8(japanese) + ".wlx64\r\n0_detect=\"EXT=\"TXT\" | FIND(\"\xC3\xA4\")\"\r\n");
    }
}

TEST(InstallSafety, AFolderOutsideTheCodePageIsRegisteredByItsShortName) {
    // Total Commander lives in a folder whose name the code page lacks; the plugin's own names fit.
    const std::wstring japanese = W("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    for (const char* settings : {"StorePathWithVariable=1\r\n", "StorePathWithVariable=0\r\n"}) {
        PrivateTemp temp;
        TempDir root;
        const std::wstring tc = root.Path(L"TC " + japanese);
        WriteBytes(tc + L"\\wincmd.ini", kBaseIni);
        WriteBytes(tc + L"\\fsplugin.ini", std::string("[Tovrel]\r\n") + kQuiet + settings);
        MakeDirs(tc + L"\\plugins");
        ScopedEnv commanderPath(L"COMMANDER_PATH", tc.c_str());
        ScopedEnv commanderIni(L"COMMANDER_INI", (tc + L"\\wincmd.ini").c_str());
        tchost::TcHost host;
        tchost::HostOptions options;
        options.commanderPath = tc;
        std::wstring error;
        ASSERT_TRUE(host.Start(options, error)) << U8(error);
        TempDir drop;
        WriteBytes(drop.Path(L"Viewer.wlx64"), PluginBytes(kTinyLister));
        EXPECT_EQ(host.PutFile(drop.Path(L"Viewer.wlx64"), L"\\Lister\\x", 0), tchost::FS_FILE_OK) << settings;

        // The registered line, read back in the code page, names the installed file.
        const std::string ini = ReadBytes(tc + L"\\wincmd.ini");
        const size_t start = ini.find("0=") + 2;
        ASSERT_NE(start, std::string::npos + 2) << ini;
        std::wstring stored = WidenText(ini.substr(start, ini.find("\r\n", start) - start), CP_ACP);
        EXPECT_EQ(stored.find(L'?'), std::wstring::npos) << settings << ini;  // wine would match '?' as a wildcard
        stored = ReplaceAllIgnoreCase(stored, L"%COMMANDER_PATH%", tc);
        EXPECT_EQ(ReadBytes(stored), PluginBytes(kTinyLister)) << settings << ini;
        EXPECT_EQ(host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 Viewer"}) << settings;
    }
}

TEST(InstallSafety, FolderNamesThatCannotBeMadeAreNoCandidates) {
    for (const wchar_t* name : {L"CON", L"con", L"PRN", L"AUX", L"NUL", L"nul.txt", L"COM1", L"com9", L"LPT1", L"lpt9.wlx",
                                L"COM0", L"CONIN$", L"conout$", L"x.", L"x ", L" ", L"..."})
        EXPECT_FALSE(IsUsableFolderName(name)) << U8(name);
    EXPECT_FALSE(IsUsableFolderName(std::wstring(256, L'd')));
    for (const wchar_t* name : {L"Viewer", L"CONSOLE", L"COM10", L"LPTX", L"NULL", L"x.y", L".x", L"a b"})
        EXPECT_TRUE(IsUsableFolderName(name)) << U8(name);
    EXPECT_TRUE(IsUsableFolderName(std::wstring(255, L'd')));

    // An archive's defaultdir that cannot be made leaves the choice to the plugin's file stem.
    for (const char* dir : {"CON", "com1", "Dots.", "nul.d", "LPT1.x"}) {
        InstallHost setup(kBaseIni, kQuiet);
        const std::wstring archive = setup.DropZip(
            L"p.zip", {{"pluginst.inf", std::string("[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=") +
                                            dir + "\r\n"},
                       {"Viewer.wlx64", PluginBytes(kTinyLister)}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK) << dir;
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), std::vector<std::wstring>{L"Viewer\\Viewer.wlx64"}) << dir;
    }
}

TEST(InstallSafety, AFailedSystemCallShowsTheSystemsTextAfterThePath) {
    InstallHost setup(kBaseIni, kQuiet);
    WriteBytes(setup.Plugins(L"wlx"), "a file where the type folder belongs");
    EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_WRITEERROR);
    const std::wstring target = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Failure(L"This file could not be written:\r\n\r\n" + target + L"\r\n\r\nWindows reports: " +
                                                SystemText(ERROR_PATH_NOT_FOUND) + L" (3)")});

    const std::wstring archive = setup.DropZip(L"v.zip", {{"Viewer.wlx64", PluginBytes(kTinyLister)}});
    setup.host.ClearRecords();
    EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Failure(L"This file could not be written:\r\n\r\n" + target + L"\r\n\r\nWindows reports: " +
                                                SystemText(ERROR_PATH_NOT_FOUND) + L" (3)")});
}

TEST(InstallSafety, PackerExtensionsThatNormaliseToNothingAreNoExtensions) {
    for (bool german : {false, true}) {
        // The prompt answered with a text that holds no usable extension.
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\n", german);
        setup.host.answers = {{TRUE, std::wstring(L". *. a\\b ../x")}};
        EXPECT_EQ(setup.Put(setup.Drop(L"Pack.wcx64", PluginBytes(kTinyPacker))), tchost::FS_FILE_WRITEERROR);
        const std::wstring expected = german ? W("Die Installation ist fehlgeschlagen.\r\n\r\nKeine Dateiendung angegeben.")
                                             : Failure(kNoExtension);
        EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{expected});
        EXPECT_EQ(setup.Ini(), kBaseIni);
    }
    {
        // A defaultextension that holds none counts as none given: the user is asked.
        InstallHost setup(kBaseIni, kQuiet);
        setup.host.answers = {{TRUE, std::wstring(L"tpk")}};
        const std::wstring archive = setup.DropZip(
            L"pack.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wcx\r\nfile=Pack.wcx64\r\ndefaultextension=*. ..\\x\r\n"},
                          {"Pack.wcx64", PluginBytes(kTinyPacker)}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        ASSERT_EQ(setup.Requests(RT_Other).size(), 1u);
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + "\r\n[PackerPlugins]\r\ntpk=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n");
    }
}

TEST(InstallSafety, TwoThreadsInstallingAtOnceLoseNoRegistration) {
    InstallHost setup(kBaseIni, kQuiet);
    const int kEach = 12;
    std::vector<std::wstring> listers, contents;
    for (int i = 0; i < kEach; ++i) {
        listers.push_back(setup.Drop(L"L" + std::to_wstring(i) + L".wlx64", PluginBytes(kTinyLister)));
        contents.push_back(setup.Drop(L"C" + std::to_wstring(i) + L".wdx64", PluginBytes(kTinyContent)));
    }
    std::atomic<int> failed{0};
    auto installAll = [&](const std::vector<std::wstring>& files) {
        return [&, files] {
            for (const std::wstring& file : files)
                if (setup.host.PutFile(file, L"\\Lister\\x", 0) != tchost::FS_FILE_OK) ++failed;
        };
    };
    tchost::RunConcurrently({installAll(listers), installAll(contents)});
    EXPECT_EQ(failed.load(), 0);
    const std::string ini = setup.Ini();
    for (int i = 0; i < kEach; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_NE(ini.find("=%COMMANDER_PATH%\\plugins\\wlx\\L" + n + "\\L" + n + ".wlx64\r\n"), std::string::npos) << n;
        EXPECT_NE(ini.find("=%COMMANDER_PATH%\\plugins\\wdx\\C" + n + "\\C" + n + ".wdx64\r\n"), std::string::npos) << n;
    }
    EXPECT_EQ(setup.host.List(L"\\Lister").Names().size(), static_cast<size_t>(kEach));
    EXPECT_EQ(setup.host.List(L"\\Content").Names().size(), static_cast<size_t>(kEach));
}

TEST(InstallSafety, TwoInstallsIntoOneFolderNameAtOnceKeepTheirFilesApart) {
    // Two archives name the same defaultdir and carry a file of the same name. They are installed on
    // two threads at once, which meet at the install question and go on from there together, round
    // after round under a new name.
    InstallHost setup(kBaseIni, "MessageAfterInstall=0\r\n");
    auto archive = [&](const std::string& plugin, const std::string& dir) {
        return setup.DropZip(W(plugin + dir) + L".zip",
                             {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=" + plugin + ".wlx64\r\ndefaultdir=" +
                                                   dir + "\r\n"},
                              {plugin + ".wlx64", PluginBytes(kTinyLister)},
                              {"settings.ini", plugin}});
    };
    std::atomic<int> asked{0};
    setup.host.onRequest = [&](const tchost::RequestCall&) {
        ++asked;
        for (int waited = 0; asked.load() < 2 && waited < 5000; ++waited) Sleep(1);
    };
    for (int round = 0; round < 4; ++round) {
        const std::string dir = "Same" + std::to_string(round);
        const std::wstring first = archive("A", dir), second = archive("B", dir);
        int results[2] = {-1, -1};
        asked = 0;
        tchost::RunConcurrently({[&] { results[0] = setup.host.PutFile(first, L"\\Lister\\x", 0).value_or(-1); },
                                 [&] { results[1] = setup.host.PutFile(second, L"\\Lister\\x", 0).value_or(-1); }});
        EXPECT_EQ(results[0], tchost::FS_FILE_OK) << round;
        EXPECT_EQ(results[1], tchost::FS_FILE_OK) << round;
        // Each plugin is registered in a folder of its own, beside its own settings.
        const std::string ini = setup.Ini();
        for (const std::string plugin : {"A", "B"}) {
            const std::string file = "\\" + plugin + ".wlx64\r\n";
            const size_t at = ini.find(file);
            ASSERT_NE(at, std::string::npos) << round << plugin << ini;
            const std::string folders = "%COMMANDER_PATH%\\plugins\\wlx\\";
            const size_t start = ini.rfind(folders, at) + folders.size();
            const std::wstring folder = W(ini.substr(start, at - start));
            EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\" + folder)),
                      (std::vector<std::wstring>{W(plugin) + L".wlx64", L"settings.ini"}))
                << round << plugin << ini;
            EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\" + folder + L"\\settings.ini")), plugin) << round << ini;
        }
    }
}

TEST(InstallSafety, TheLockIsLetGoWhileAPackerWaitsForItsExtensions) {
    // While the user types a packer's extensions, another install (on a thread of its own) goes on,
    // and happens to take the packer's folder: as nothing was copied before the question, the packer
    // then goes into a folder of its own, and nothing of the other plugin is touched.
    InstallHost setup(kBaseIni, kQuiet);
    const std::wstring other = setup.DropZip(
        L"other.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wcx\r\nfile=Other.wcx64\r\ndefaultdir=Pack\r\n"
                                        "defaultextension=oth\r\n"},
                       {"Other.wcx64", PluginBytes(kTinyPacker)}});
    int otherResult = -1;
    setup.host.onRequest = [&](const tchost::RequestCall& call) {
        if (call.type != RT_Other) return;
        std::thread([&] { otherResult = setup.host.PutFile(other, L"\\Lister\\x", 0).value_or(-1); }).join();
    };
    setup.host.answers = {{TRUE, std::wstring(L"tpk")}};
    EXPECT_EQ(setup.Put(setup.Drop(L"Pack.wcx64", PluginBytes(kTinyPacker))), tchost::FS_FILE_OK);
    EXPECT_EQ(otherResult, tchost::FS_FILE_OK) << "the other install did not wait for the question";
    EXPECT_TRUE(setup.Requests(RT_MsgOK).empty());
    EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + "\r\n[PackerPlugins]\r\noth=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Other.wcx64\r\n"
                                                   "tpk=%COMMANDER_PATH%\\plugins\\wcx\\Pack (2)\\Pack.wcx64\r\n");
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wcx")), (std::vector<std::wstring>{L"Pack (2)\\Pack.wcx64", L"Pack\\Other.wcx64"}));
}

TEST(InstallSafety, OnlyTheArchivesOwnPluginstInfIsTakenOut) {
    // The user unpacked the plugin into its folder by hand once, with its pluginst.inf; an archive
    // without one installs over it and leaves that file alone. An archive with one takes its own out.
    InstallHost setup(kBaseIni, kQuiet);
    WriteBytes(setup.Plugins(L"wlx\\Viewer\\pluginst.inf"), "the user's");
    const std::string lister = PluginBytes(kTinyLister);
    EXPECT_EQ(setup.Put(setup.DropZip(L"bare.zip", {{"Viewer.wlx64", lister}})), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Viewer\\pluginst.inf")), "the user's");

    EXPECT_EQ(setup.Put(setup.DropZip(L"full.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\n"},
                                                    {"Viewer.wlx64", lister}})),
              tchost::FS_FILE_OK);
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Viewer")), std::vector<std::wstring>{L"Viewer.wlx64"});
}

TEST(InstallSafety, ATwinThatCannotBeCopiedFailsTheInstall) {
    // The update's 32-bit twin cannot replace the old one (another program holds it, sharing
    // nothing): the install is not reported as a success with the old twin left in place.
    InstallHost setup(kBaseIni, kQuiet);
    const std::wstring oldTwin = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx");
    WriteBytes(oldTwin, "old 32-bit build");
    setup.Drop(L"Viewer.wlx", "new 32-bit build");
    const std::wstring dropped = setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
    HeldFile held(oldTwin);
    EXPECT_EQ(setup.Put(dropped), tchost::FS_FILE_WRITEERROR);
    const std::vector<std::wstring> messages = setup.Requests(RT_MsgOK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(Failure(L"Before the install replaces a file, it keeps the file's present content in "
                                        L"the temporary folder. That failed, so this file was not replaced:\r\n\r\n" +
                                        oldTwin + L"\r\n\r\n"),
                                0),
              0u)
        << U8(messages[0]);
    EXPECT_EQ(setup.Ini(), kBaseIni) << "nothing registered";
}

// Windows can run with UTF-8 as its system code page ("Unicode UTF-8 for worldwide language
// support"); wine does so under a locale whose Windows locale has no code page of its own, such as
// hi_IN. This case runs only in the ctest entry that starts the program under that locale
// (tests/tests.cmake); it is disabled in the ordinary run and first checks that the code page took
// effect. A wincmd.ini without a byte-order mark is then UTF-8: it holds every path, and the ANSI
// listing gives the names in UTF-8. (The Linux locale itself is not installed, so wine can make no
// file of a name beyond ASCII in this run: such names stay in wincmd.ini here.)
TEST(Utf8SystemCodePage, DISABLED_ACodePageWincmdIniHoldsEveryPathAndListsInUtf8) {
    ASSERT_EQ(GetACP(), 65001u) << "the locale of this run did not take effect";
    InstallHost setup(kBaseIni, kQuiet);
    EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_OK);
    EXPECT_TRUE(setup.Requests(RT_MsgOK).empty());
    EXPECT_NE(setup.Ini().find("\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"), std::string::npos)
        << setup.Ini();

    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";
    ChangeFixture f(kBaseIni);
    std::wstring error;
    EXPECT_TRUE(RegisterPlugin(f.context, Lister, L"c:\\p\\" + W(japanese) + L".wlx", L"", L"", {}, error)) << U8(error);
    EXPECT_EQ(f.Ini(), std::string(kBaseIni) + "\r\n[ListerPlugins]\r\n0=c:\\p\\" + japanese + ".wlx\r\n");

    InstallHost listed(f.Ini() + "[FileSystemPlugins]\r\n\xCE\xA9mega=c:\\p\\omega.wfx\r\n");
    tchost::ListingA listers = listed.host.ListAnsi("\\Lister");
    ASSERT_EQ(listers.items.size(), 1u);
    EXPECT_EQ(std::string(listers.items[0].cFileName), "00 " + japanese);
    tchost::ListingA fileSystems = listed.host.ListAnsi("\\File system");
    ASSERT_EQ(fileSystems.items.size(), 1u);
    EXPECT_EQ(std::string(fileSystems.items[0].cFileName), "00 \xCE\xA9mega");
}
