// An install ends either with the plugin registered once, or with the plugins folder as it was: a
// plugin registered already (switched off, or under its twin) is updated in place of a second
// registration; an update in a folder shared with another plugin leaves that plugin's files; a
// question cancelled or answered with nothing, and a failure after the copy, leave nothing behind; and
// every failure is told in a sentence.

#include "install/install_fixture.h"

using namespace installtest;
using tchost::RT_MsgOK;
using tchost::RT_MsgYesNo;
using tchost::RT_Other;

namespace {

// The name is the file stem without its extension, as in "Foo" for Foo.wlx64. The switched-off
// sentence goes between the two fixed parts, so both forms must match the whole message.
std::wstring Updated(const std::wstring& name, bool switchedOff = false) {
    return L"The plugin \"" + name + L"\" was registered already and has been updated; its registration was kept as it "
           L"was." + (switchedOff ? L" It is switched off: it can be switched on in its properties (Enter)." : L"") +
           L"\r\n\r\nTotal Commander picks it up after a restart.";
}

// Every file below the Total Commander folder with its bytes, apart from wincmd.ini's backup.
std::vector<std::pair<std::wstring, std::string>> Contents(const std::wstring& root) {
    // Called with the Total Commander folder, the snapshot takes in wincmd.ini as well as the
    // plugins. Two snapshots are equal when paths, bytes and order agree. FilesBelow lists files
    // and not folders, so an empty folder left behind would go unnoticed.
    std::vector<std::pair<std::wstring, std::string>> contents;
    for (const std::wstring& file : FilesBelow(root))
        if (file != L"wincmd.ini.tovrel-bak") contents.push_back({file, ReadBytes(root + L"\\" + file)});
    return contents;
}

}  // namespace

TEST(InstallOutcome, APluginRegisteredAlreadyIsUpdatedAndKeepsItsRegistration) {
    struct Case {
        const char* what;
        std::string ini;
        std::vector<std::pair<const wchar_t*, std::string>> files;  // below plugins\, before
        const wchar_t* drop;
        const wchar_t* tiny;
        const wchar_t* installed;  // below plugins\, afterwards holding the dropped bytes
        const wchar_t* folder;
        std::vector<std::wstring> listed;
        std::vector<std::wstring> messages;
    };
    // In the first case the message comes although kQuiet is set, because the user must learn that
    // the updated plugin is still off. In the second, Foo.wlx64 is matched to the registered
    // Foo.wlx and the line keeps naming the 32-bit file. In the third, the "64," before the
    // packer's path must survive the update.
    const Case cases[] = {
        {"switched off, the same file",
         "[InactivePlugins]\r\nListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\tinylister\\tinylister.wlx64;0;=\r\n",
         {{L"wlx\\tinylister\\tinylister.wlx64", "old"}}, L"tinylister.wlx64", kTinyLister,
         L"wlx\\tinylister\\tinylister.wlx64", L"\\Lister", {L"tinylister (off)"}, {Updated(L"tinylister", true)}},
        {"registered by its 32-bit twin", "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx\r\n",
         {{L"wlx\\Foo\\Foo.wlx", "32-bit"}, {L"wlx\\Foo\\Foo.wlx64", "old"}}, L"Foo.wlx64", kTinyLister,
         L"wlx\\Foo\\Foo.wlx64", L"\\Lister", {L"00 Foo"}, {}},
        {"a packer with flags: no question for its extensions",
         "[PackerPlugins]\r\nzip=64,%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n",
         {{L"wcx\\Pack\\Pack.wcx64", "old"}}, L"Pack.wcx64", kTinyPacker, L"wcx\\Pack\\Pack.wcx64", L"\\Packer",
         {L"Pack"}, {}},
    };
    for (const Case& c : cases) {
        InstallHost setup(c.ini, kQuiet);
        // The older files must be in place before the drop, so that the byte check below proves a
        // replacement and not a first copy.
        for (const auto& file : c.files) WriteBytes(setup.Plugins(file.first), file.second);
        const std::wstring local = setup.Drop(c.drop, PluginBytes(c.tiny));
        EXPECT_EQ(setup.Put(local), tchost::FS_FILE_OK) << c.what;
        EXPECT_EQ(ReadBytes(setup.Plugins(c.installed)), PluginBytes(c.tiny)) << c.what << ": the file was updated";
        // Comparing the whole file catches a second registration as well as a rewritten line, a
        // lost flag or a plugin that was switched on by the way.
        EXPECT_EQ(setup.Ini(), c.ini) << c.what << ": the registration stays as it was";
        EXPECT_EQ(setup.host.List(c.folder).Names(), c.listed) << c.what;
        EXPECT_EQ(setup.Requests(RT_MsgOK), c.messages) << c.what;
        // RT_Other is the question for a packer's extensions. The dropped packer brings none
        // itself, so an empty list shows that the extensions already registered were enough.
        EXPECT_TRUE(setup.Requests(RT_Other).empty()) << c.what;
    }

    // With the message after installing on, an update says so.
    InstallHost setup(cases[1].ini, "AskBeforeInstall=0\r\n");
    // Just the 32-bit file exists here, and the drop still counts as an update: the registration
    // decides that, not a 64-bit file already on disk.
    WriteBytes(setup.Plugins(L"wlx\\Foo\\Foo.wlx"), "32-bit");
    EXPECT_EQ(setup.Put(setup.Drop(L"Foo.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_OK);
    EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Updated(L"Foo")});
}

TEST(InstallOutcome, AnUpdateInASharedFolderLeavesTheOtherPluginsFiles) {
    // A and B share one folder, and B keeps its settings there. An archive of A that also brings a
    // B.ini updates A and leaves B.ini as it was.
    const std::string ini = "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\A.wlx64\r\n"
                            "1=%COMMANDER_PATH%\\plugins\\wlx\\Shared\\B.wlx64\r\n";
    InstallHost setup(ini, kQuiet);
    WriteBytes(setup.Plugins(L"wlx\\Shared\\A.wlx64"), "old A");
    WriteBytes(setup.Plugins(L"wlx\\Shared\\B.wlx64"), "B's plugin");
    WriteBytes(setup.Plugins(L"wlx\\Shared\\B.ini"), "B's settings");
    // The three files test three rules: A.wlx64 replaces the plugin's own file, A.ini is new to
    // the folder and is copied, and B.ini exists already and must not be overwritten, because B
    // may use it.
    const std::wstring archive = setup.DropZip(
        L"a.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=A.wlx64\r\ndefaultdir=Shared\r\n"},
                   {"A.wlx64", PluginBytes(kTinyLister)},
                   {"A.ini", "A's settings"},
                   {"B.ini", "the archive's"}});
    EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Shared\\B.ini")), "B's settings");
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Shared\\B.wlx64")), "B's plugin");
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Shared\\A.wlx64")), PluginBytes(kTinyLister));
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wlx\\Shared\\A.ini")), "A's settings") << "a file new to the folder is copied";
    EXPECT_EQ(setup.Ini(), ini);
    // This message appears in spite of kQuiet, since part of the archive was not installed. It
    // lists B.ini alone; A.ini was copied and so is not mentioned.
    EXPECT_EQ(setup.Requests(RT_MsgOK),
              std::vector<std::wstring>{Updated(L"A") + L"\r\n\r\nThe folder is shared with another registered plugin; "
                                                        L"these files of the archive were there already and were left "
                                                        L"as they were:\r\n\r\n" + setup.Plugins(L"wlx\\Shared\\B.ini")});
}

TEST(InstallOutcome, ACancelledOrUnansweredQuestionLeavesNothingBehind) {
    struct Case {
        const char* what;
        BOOL answered;
        const wchar_t* text;  // none: the buffer is left as it was
        int result;
        std::vector<std::wstring> messages;
    };
    // Cancelling is the user's own choice, so it returns an abort and shows no message. The text "
    // ;," holds nothing but separators, which leaves an empty list of extensions; that is a
    // failure and is told.
    const Case cases[] = {
        {"cancelled", FALSE, nullptr, tchost::FS_FILE_USERABORT, {}},
        {"answered with nothing", TRUE, L" ;,", tchost::FS_FILE_WRITEERROR, {Failure(L"No file extension given.")}},
    };
    for (const Case& c : cases) {
        for (bool update : {false, true}) {
            // A packer that brings no extensions, dropped anew or over an older copy that is not
            // registered: the question comes before anything is copied.
            InstallHost setup(kBaseIni, kQuiet);
            if (update) WriteBytes(setup.Plugins(L"wcx\\Pack\\Pack.wcx64"), "older copy");
            // Taken after the older copy is written, so in the update round the snapshot includes
            // that copy and its bytes must survive.
            const auto before = Contents(setup.tc.dir.path());
            tchost::RequestAnswer answer;
            answer.result = c.answered;
            // Without a text the answer carries just the result, so a cancelled prompt is not
            // mistaken for one confirmed with an empty string.
            if (c.text) answer.text = std::wstring(c.text);
            setup.host.answers = {answer};
            EXPECT_EQ(setup.Put(setup.Drop(L"Pack.wcx64", PluginBytes(kTinyPacker))), c.result) << c.what << update;
            // Exactly one question: an unusable answer ends the install and does not bring the
            // prompt up again.
            EXPECT_EQ(setup.Requests(RT_Other).size(), 1u) << c.what;
            EXPECT_EQ(setup.Requests(RT_MsgOK), c.messages) << c.what << update;
            EXPECT_EQ(Contents(setup.tc.dir.path()), before) << c.what << update;
        }
    }
}

TEST(InstallOutcome, AFailureAfterTheCopyTakesTheCopyBack) {
    const std::string lister = PluginBytes(kTinyLister);
    {
        // wincmd.ini cannot be written: the files copied for the registration go again, and the file
        // they replaced is back.
        InstallHost setup(kBaseIni, kQuiet);
        WriteBytes(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), "older copy");
        WriteBytes(setup.Plugins(L"wlx\\Viewer\\notes.txt"), "the user's");
        // The archive needs both kinds of undoing: Viewer.wlx64 and notes.txt replace existing
        // files, whose old bytes must return, while sub/help.txt is new and must be removed.
        const std::wstring archive = setup.DropZip(
            L"v.zip", {{"Viewer.wlx64", lister}, {"notes.txt", "the archive's"}, {"sub/help.txt", "help"}});
        const auto before = Contents(setup.tc.dir.path());
        {
            // The inner block ends the lock before the folder is compared. Both installs run under
            // it: the archive over an existing folder, and a single file whose folder does not
            // exist yet.
            WriteLock locked(setup.tc.Ini());
            EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
            EXPECT_EQ(setup.Put(setup.Drop(L"Other.wlx64", lister)), tchost::FS_FILE_WRITEERROR);
        }
        EXPECT_EQ(Contents(setup.tc.dir.path()), before);
        EXPECT_TRUE(setup.temp.Entries().empty()) << "no temporary folder stays";
    }
    {
        // One file of the archive cannot be written: the others are taken back.
        InstallHost setup(kBaseIni, kQuiet);
        WriteBytes(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), "older copy");
        WriteBytes(setup.Plugins(L"wlx\\Viewer\\held.txt"), "held");
        const std::wstring archive =
            setup.DropZip(L"v.zip", {{"Viewer.wlx64", lister}, {"held.txt", "new"}, {"new.txt", "new"}});
        const auto before = Contents(setup.tc.dir.path());
        {
            // The held file makes one copy fail while Viewer.wlx64 can be replaced and new.txt can
            // be created. It must be released before Contents reads its bytes again.
            HeldFile held(setup.Plugins(L"wlx\\Viewer\\held.txt"));
            EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_WRITEERROR);
        }
        EXPECT_EQ(Contents(setup.tc.dir.path()), before);
    }
}

TEST(InstallOutcome, FailuresAreToldInSentences) {
    {
        // Without a plugins folder nothing is unpacked, asked or copied (here wincmd.ini names one that
        // is not there).
        for (bool german : {false, true}) {
            // The empty settings leave the question before installing switched on, so the check
            // for no RT_MsgYesNo below shows that the missing folder is noticed before the user is
            // asked.
            InstallHost setup("[Configuration]\r\npluginbasedir=%COMMANDER_PATH%\\Plugins here\r\n", "", german);
            const std::wstring folder = setup.tc.Path(L"Plugins here");
            const std::wstring expected =
                german ? W("Die Installation ist fehlgeschlagen.\r\n\r\nDer Plugin-Ordner von Total Commander existiert "
                           "nicht:\r\n\r\n") + folder
                       : Failure(L"Total Commander's plugins folder does not exist:\r\n\r\n" + folder);
            EXPECT_EQ(setup.Put(setup.Drop(L"tinylister.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_WRITEERROR);
            EXPECT_EQ(setup.Put(setup.DropZip(L"t.zip", {{"tinylister.wlx64", PluginBytes(kTinyLister)}})),
                      tchost::FS_FILE_WRITEERROR);
            // One message for the bare plugin file and one for the archive: both ways in must
            // report the same text.
            EXPECT_EQ(setup.Requests(RT_MsgOK), (std::vector<std::wstring>{expected, expected}));
            EXPECT_TRUE(setup.Requests(RT_MsgYesNo).empty());
            // The missing folder is reported and not created.
            EXPECT_FALSE(FileExistsW(folder));
            EXPECT_TRUE(setup.temp.Entries().empty());
        }
    }
    {
        // A name too long for a folder of its own.
        InstallHost setup(kBaseIni, kQuiet);
        // The name is used twice, for the folder and for the file: 140 + 1 + 146 = 287 characters,
        // beyond the classic Windows path limit of 260 even before the plugins folder is added. At
        // 146 characters the file name alone is still valid, so the dropped file can be created.
        const std::wstring name = std::wstring(140, L'a') + L".wlx64";
        EXPECT_EQ(setup.Put(setup.Drop(name, PluginBytes(kTinyLister))), tchost::FS_FILE_WRITEERROR);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Failure(L"No folder of its own can be made for the plugin: its name is too "
                                                    L"long for a path, or holds characters that a folder name cannot "
                                                    L"hold.\r\n\r\n" + name)});
    }
}

TEST(InstallOutcome, ARegistrationTakenFromAnotherPluginNamesThatPlugin) {
    {
        // A packer for lst and zip: CatalogMaker had lst only, Other zip and tar.
        const std::string ini = "[PackerPlugins]\r\nlst=23,%COMMANDER_PATH%\\plugins\\wcx\\CatalogMaker\\CatalogMaker.wcx\r\n"
                                "zip=%COMMANDER_PATH%\\plugins\\wcx\\Other\\Other.wcx64\r\n"
                                "tar=%COMMANDER_PATH%\\plugins\\wcx\\Other\\Other.wcx64\r\n";
        InstallHost setup(ini, kQuiet);
        // The extensions are separated by a space and written in mixed case, so "LST" has to be
        // recognised as the "lst" that CatalogMaker holds.
        const std::wstring archive = setup.DropZip(
            L"pack.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wcx\r\nfile=Pack.wcx64\r\ndefaultextension=LST zip\r\n"},
                          {"Pack.wcx64", PluginBytes(kTinyPacker)}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        // The old lst and zip lines are gone, together with the "23," that belonged to
        // CatalogMaker; the new lines follow at the end in the archive's spelling. The tar line
        // stays, because the new packer does not ask for it.
        EXPECT_EQ(setup.Ini(), "[PackerPlugins]\r\ntar=%COMMANDER_PATH%\\plugins\\wcx\\Other\\Other.wcx64\r\n"
                               "LST=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n"
                               "zip=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n")
            << "the extensions go to the new packer";
        // Each lost extension is listed with its former owner. The closing sentence names
        // CatalogMaker, which had just lst; Other still has tar and is not named there. The
        // message is shown despite kQuiet because other plugins are affected.
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{
                      L"The plugin \"Pack\" was installed successfully.\r\n\r\nTotal Commander picks it up after a "
                      L"restart.\r\n\r\nTotal Commander now uses it for these file extensions in place of the packer "
                      L"plugins that had them:\r\n\r\nlst: \"CatalogMaker\" (" +
                      setup.Plugins(L"wcx\\CatalogMaker\\CatalogMaker.wcx") + L")\r\nzip: \"Other\" (" +
                      setup.Plugins(L"wcx\\Other\\Other.wcx64") +
                      L")\r\n\r\n\"CatalogMaker\" is now registered for no file extension."});
    }
    {
        // A file-system plugin whose root name another plugin has.
        const std::string ini = "[FileSystemPlugins]\r\nTiny FS=%COMMANDER_PATH%\\plugins\\wfx\\Old\\Old.wfx64\r\n";
        InstallHost setup(ini, kQuiet);
        EXPECT_EQ(setup.Put(setup.Drop(L"Net.wfx64", PluginBytes(kTinyFs))), tchost::FS_FILE_OK);
        // The key is the root name "Tiny FS" and not the file stem "Net", so the existing line
        // gets a new path and no second line is added.
        EXPECT_EQ(setup.Ini(), "[FileSystemPlugins]\r\nTiny FS=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n");
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{
                      L"The plugin \"Net\" was installed successfully.\r\n\r\nTotal Commander picks it up after a "
                      L"restart.\r\n\r\nIt takes the root name \"Tiny FS\" from another file system plugin, which "
                      L"Total Commander no longer loads:\r\n\r\n" +
                      setup.Plugins(L"wfx\\Old\\Old.wfx64")});
    }
}

TEST(InstallOutcome, FileFailuresNameTheFileAndTheSystemsReasonInPlainPaths) {
    // wincmd.ini spells the plugins folder through its own path, and a file stands where the type
    // folder belongs.
    for (bool german : {false, true}) {
        // This spelling steps through wincmd.ini as if it were a folder and back up again. The
        // messages must show the resolved path without "..", as setup.Plugins gives it.
        InstallHost setup("[Configuration]\r\npluginbasedir=%COMMANDER_INI%\\..\\plugins\r\n", kQuiet, german);
        // A file named wlx keeps the folder wlx\Viewer from being created, so writing the plugin
        // fails with a system error.
        WriteBytes(setup.Plugins(L"wlx"), "a file where the type folder belongs");
        EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_WRITEERROR);
        const std::wstring target = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
        const std::wstring expected =
            german ? W("Die Installation ist fehlgeschlagen.\r\n\r\nDiese Datei ließ sich nicht schreiben:\r\n\r\n") +
                         target + L"\r\n\r\nWindows meldet: "
                   : Failure(L"This file could not be written:\r\n\r\n" + target + L"\r\n\r\nWindows reports: ");
        const std::vector<std::wstring> messages = setup.Requests(RT_MsgOK);
        ASSERT_EQ(messages.size(), 1u);
        // The system's own wording depends on its language, so the text is checked up to where
        // that begins, and the next line checks the end. A result of 0 from rfind with position 0
        // means the message starts with the expected text.
        EXPECT_EQ(messages[0].rfind(expected, 0), 0u) << U8(messages[0]);
        // The last four characters are a space and "(3)", the Windows error code for a path that
        // was not found.
        EXPECT_EQ(messages[0].substr(messages[0].size() - 4), L" (3)") << U8(messages[0]);
    }
    {
        // The temporary folder cannot take the old content of the file to be replaced.
        InstallHost setup(kBaseIni, kQuiet);
        const std::wstring older = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
        WriteBytes(older, "older copy");
        const std::wstring dropped = setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
        const std::wstring notAFolder = setup.temp.dir.Path(L"not a folder");
        WriteBytes(notAFolder, "x");
        // The variables change after the fixture and the dropped file are ready, so that just the
        // install sees them. Both point to a file, in which no folder can be created, so the
        // backup of the old plugin fails.
        ScopedEnv tmp(L"TMP", notAFolder.c_str()), temp(L"TEMP", notAFolder.c_str());
        EXPECT_EQ(setup.Put(dropped), tchost::FS_FILE_WRITEERROR);
        // The backup comes before the replacement; when it fails, the older file must not have
        // been touched.
        EXPECT_EQ(ReadBytes(older), "older copy");
        const std::vector<std::wstring> messages = setup.Requests(RT_MsgOK);
        ASSERT_EQ(messages.size(), 1u);
        // The expected text stops at "TovrelWfx-", so the rest of the temporary folder's name is
        // left unchecked and the comparison is again by prefix.
        const std::wstring expected =
            Failure(L"Before the install replaces a file, it keeps the file's present content in the temporary folder. "
                    L"That failed, so this file was not replaced:\r\n\r\n" +
                    older + L"\r\n\r\nCopy in the temporary folder: " + notAFolder + L"\\TovrelWfx-");
        EXPECT_EQ(messages[0].rfind(expected, 0), 0u) << U8(messages[0]);
    }
}
