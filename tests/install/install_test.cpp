// Installing plugins end to end: the real DLL started by the test host, files and archives copied in
// through FsPutFileW (and the narrow FsPutFile), archives unpacked by the stand-in tar.exe.

#include "install/install_fixture.h"

#include "config/string_helpers.h"

using namespace installtest;
using tchost::RT_MsgOK;
using tchost::RT_MsgYesNo;
using tchost::RT_Other;

namespace {

// A section that wincmd.ini lacks is added after a blank line.
const char kNew[] = "\r\n";
// Compared with the log record character for character, so a change of wording in the plugin has
// to be repeated here.
const wchar_t kRestartNotice[] = L"Total Commander applies plugin changes after a restart.";

// Builds the complete text of the success message. The callers pass the plugin file's name without
// its extension: "Viewer" for Viewer.wlx64, even where the install folder has another name.
std::wstring Installed(const std::wstring& name) {
    return L"The plugin \"" + name + L"\" was installed successfully.\r\n\r\nTotal Commander picks it up after a restart.";
}


const wchar_t kNotExtractable[] =
    L"This is neither a plugin file (.wlx, .wcx, .wdx, .wfx) nor an archive that can be extracted.";
const wchar_t kNoPlugin[] = L"No plugin found in the archive.";

}  // namespace

// Packers are left out of this table because they bring up an extra prompt for their extensions;
// the next test handles them. Each row checks the copied bytes, the ini, the messages, the log and
// the progress calls of one complete install.
TEST(Install, EachKindFromAPluginFile) {
    struct Case {
        // Besides choosing the plugin's bytes, this pointer tells the kind apart at the end of the
        // loop, where it is compared by address. A new row must therefore use the named constant,
        // not a literal with the same text.
        const wchar_t* tiny;
        const wchar_t* dropName;
        const wchar_t* installedFile;  // relative to the plugins folder
        std::wstring question;
        // The ini is compared as a whole and as raw bytes, so a stray extra line fails the test.
        // \xE4 stands for a single byte, which means a detect string written as UTF-8 would not
        // match.
        std::string iniTail;           // what follows the base ini afterwards
    };
    // Lister and content plugins are keyed by a running number and get an additional _detect line.
    // A file system plugin is keyed by a name instead: Net.wfx64 is registered as "Tiny FS", so
    // that key does not come from the file name.
    const Case cases[] = {
        {kTinyLister, L"Viewer.wlx64", L"wlx\\Viewer\\Viewer.wlx64", L"Do you want to install the lister plugin \"Viewer\"?",
         "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"
         "0_detect=\"EXT=\"TXT\" | FIND(\"\xE4\")\"\r\n"},
        {kTinyContent, L"Info.wdx64", L"wdx\\Info\\Info.wdx64", L"Do you want to install the content plugin \"Info\"?",
         "[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n"
         "0_detect=\"EXT=\"JPG\" | EXT=\"PNG\"\"\r\n"},
        {kTinyFs, L"Net.wfx64", L"wfx\\Net\\Net.wfx64", L"Do you want to install the file system plugin \"Net\"?",
         "[FileSystemPlugins]\r\nTiny FS=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n"},
    };
    for (const Case& c : cases) {
        // Each row needs a host of its own. Exactly one restart notice is expected below, and a
        // second install under the same host would give none; the ini also has to start from the
        // base text again.
        InstallHost setup(kBaseIni);
        const std::wstring local = setup.Drop(c.dropName, PluginBytes(c.tiny));
        EXPECT_EQ(setup.Put(local, L"\\Packer\\" + std::wstring(c.dropName)), tchost::FS_FILE_OK) << U8(c.dropName);
        EXPECT_EQ(ReadBytes(setup.Plugins(c.installedFile)), ReadBytes(local));
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew + c.iniTail);
        EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{c.question});
        EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Installed(FileStem(c.dropName))});
        // The size is asserted, not just expected, because the next line indexes the vector and
        // must not run when it is empty. The same goes for the two progress records below.
        ASSERT_EQ(setup.host.logs.size(), 1u);
        EXPECT_EQ(setup.host.logs[0].text, kRestartNotice);
        // A single file reports exactly twice: 0 percent at the start and 100 at the end, the
        // latter with the local path as its source.
        ASSERT_EQ(setup.host.progress.size(), 2u);
        EXPECT_EQ(setup.host.progress[0].percent, 0);
        EXPECT_EQ(setup.host.progress[1].percent, 100);
        EXPECT_EQ(setup.host.progress[1].source, local);
        EXPECT_TRUE(FileExistsW(local)) << "a copy keeps its source";
        // The new plugin is listed at once.
        const std::wstring folder = c.tiny == kTinyLister ? L"\\Lister" : c.tiny == kTinyContent ? L"\\Content" : L"\\File system";
        // The listing comes from the same host that did the install, so the new entry has to show
        // without a restart. One name is enough as proof, since the base ini leaves this folder
        // otherwise empty.
        EXPECT_EQ(setup.host.List(folder).Names().size(), 1u);
    }
}

TEST(Install, PackerFileAsksForItsExtensions) {
    {
        InstallHost setup(kBaseIni);
        // The answers are used up in the order of the requests: Yes to the install question, the
        // text for the extension prompt, OK for the closing message. The text mixes separators on
        // purpose: "tpk, .TP2;tp3" has to become tpk, TP2 and tp3, so commas, semicolons and
        // blanks all split, a leading dot is dropped and the case is kept.
        setup.host.answers = {{TRUE, {}}, {TRUE, std::wstring(L"tpk, .TP2;tp3")}, {TRUE, {}}};
        EXPECT_EQ(setup.Put(setup.Drop(L"Pack.wcx64", PluginBytes(kTinyPacker))), tchost::FS_FILE_OK);
        ASSERT_EQ(setup.host.requests.size(), 3u);
        // Index 1 is the prompt, between the install question and the closing message. Its preset
        // text is the plugin's file name without the extension.
        const tchost::RequestCall& prompt = setup.host.requests[1];
        EXPECT_EQ(prompt.type, RT_Other);
        EXPECT_EQ(prompt.title, L"Tovrel");
        EXPECT_EQ(prompt.text, L"File extensions for this packer plugin (separated by commas):");
        EXPECT_EQ(prompt.defaultText, L"Pack");
        EXPECT_EQ(prompt.maxLength, 256);
        // A packer gets one line per extension, all naming the same file, in the order in which
        // they were typed.
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew +
                                   "[PackerPlugins]\r\n"
                                   "tpk=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n"
                                   "TP2=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n"
                                   "tp3=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n");
    }
    // A cancelled prompt is the user's abort; an empty answer fails. Either way nothing is copied or
    // registered.
    for (const tchost::RequestAnswer& answer : {tchost::RequestAnswer{FALSE, {}}, tchost::RequestAnswer{TRUE, std::wstring(L" ;,")}}) {
        InstallHost setup(kBaseIni);
        // The first answer accepts the install, the second is the one under test. " ;," consists
        // of separators only, so splitting it leaves no extension at all, although the prompt
        // itself was confirmed.
        setup.host.answers = {{TRUE, {}}, answer};
        const bool cancelled = !answer.result;
        // The two outcomes must stay distinct for the host: a cancelled prompt returns the abort
        // code and shows no message, while the empty list returns a write error and explains
        // itself in one message.
        EXPECT_EQ(setup.Put(setup.Drop(L"Pack.wcx64", PluginBytes(kTinyPacker))),
                  cancelled ? tchost::FS_FILE_USERABORT : tchost::FS_FILE_WRITEERROR);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  cancelled ? std::vector<std::wstring>{} : std::vector<std::wstring>{Failure(L"No file extension given.")});
        // This holds only as long as the extensions are asked for before the first file is copied.
        // Prompting after the copy would leave files behind that no ini line mentions.
        EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty());
        EXPECT_EQ(setup.Ini(), kBaseIni);
        EXPECT_TRUE(setup.host.logs.empty());
    }
}

TEST(Install, ArchivesWithAndWithoutPluginstInf) {
    const std::string lister = PluginBytes(kTinyLister), packer = PluginBytes(kTinyPacker);
    {
        // pluginst.inf names a file in a subfolder and the folder to install into.
        InstallHost setup(kBaseIni);
        // The inf tests several spellings at once: the type carries the 64 suffix, the file lies
        // in a subfolder, and defaultdir uses forward slashes with one at the end. Of
        // "Sub/MyViewer/" only the last part, MyViewer, becomes the install folder below wlx.
        const std::wstring archive = setup.DropZip(
            L"viewer.zip", {{"pluginst.inf",
                             "[plugininstall]\r\ndescription=A viewer\r\ntype=WLX64\r\nfile=bin\\Viewer.wlx64\r\n"
                             "defaultdir=Sub/MyViewer/\r\n"},
                            {"bin/", ""},
                            {"bin/Viewer.wlx64", lister},
                            {"readme.txt", "hello", false}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        // The list is complete: the archive's bin folder is kept below MyViewer, and pluginst.inf
        // itself is not copied.
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), (std::vector<std::wstring>{L"MyViewer\\bin\\Viewer.wlx64",
                                                                                  L"MyViewer\\readme.txt"}));
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew +
                                   "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\MyViewer\\bin\\Viewer.wlx64\r\n"
                                   "0_detect=\"EXT=\"TXT\" | FIND(\"\xE4\")\"\r\n");
        // The message names the plugin after its file, Viewer, and not after the folder MyViewer
        // or the archive.
        EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Installed(L"Viewer")});
        EXPECT_TRUE(setup.temp.Entries().empty()) << "the extraction folder went to the recycle bin";
    }
    {
        // A packer with its extensions in pluginst.inf: no prompt.
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\n");
        // Blanks separate the extensions here, so "tpk tp2" gives two ini lines. As defaultdir is
        // missing, the folder takes its name from the plugin file: Pack, not pack as in pack.zip.
        const std::wstring archive = setup.DropZip(
            L"pack.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wcx\r\nfile=Pack.wcx64\r\ndefaultextension=tpk tp2\r\n"},
                          {"Pack.wcx64", packer}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        EXPECT_TRUE(setup.Requests(RT_Other).empty());
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew + "[PackerPlugins]\r\n"
                                                       "tpk=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n"
                                                       "tp2=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n");
        EXPECT_FALSE(FileExistsW(setup.Plugins(L"wcx\\Pack\\pluginst.inf")));
    }
    {
        // Without pluginst.inf the top level is scanned; the plugin's kind comes from the file.
        InstallHost setup(kBaseIni, "MessageAfterInstall=0\r\n");
        // The archive holds the plugin for both processor types; 0x14C marks the 32-bit one. The
        // help file in docs shows that a subfolder is carried along although the scan for plugins
        // stays at the top level.
        const std::wstring archive = setup.DropZip(
            L"info.7z", {{"docs/help.txt", "?"}, {"Info.wdx64", PluginBytes(kTinyContent)}, {"Info.wdx", PluginBytes(kTinyContent, 0x14C)}});
        // The target lies in the Lister folder, yet the plugin ends up below wdx: where the
        // archive is dropped does not decide the kind.
        EXPECT_EQ(setup.Put(archive, L"\\Lister\\x"), tchost::FS_FILE_OK);
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wdx")),
                  (std::vector<std::wstring>{L"Info\\Info.wdx", L"Info\\Info.wdx64", L"Info\\docs\\help.txt"}));
        EXPECT_NE(setup.Ini().find("0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx"), std::string::npos);
        EXPECT_NE(setup.Ini().find("0_detect=\"EXT=\"JPG\" | EXT=\"PNG\"\""), std::string::npos)
            << "asked through the 64-bit file";
        EXPECT_TRUE(setup.Requests(RT_MsgOK).empty()) << "no message after the install";
        // Switching off the closing message does not silence the restart notice, which goes to the
        // log.
        EXPECT_EQ(setup.host.logs.size(), 1u);
        EXPECT_TRUE(setup.temp.Entries().empty());
    }
}

TEST(Install, EachKindFromAnArchiveFoundByTheScan) {
    struct Case {
        const wchar_t* tiny;
        const char* file;
        const wchar_t* installedFile;
        // Looked for as a part of the ini, so the _detect lines of lister and content plugins need
        // not be repeated in this table.
        const char* iniLine;
    };
    const Case cases[] = {
        {kTinyLister, "Viewer.wlx64", L"wlx\\Viewer\\Viewer.wlx64", "0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"},
        {kTinyPacker, "Pack.wcx64", L"wcx\\Pack\\Pack.wcx64", "pk=%COMMANDER_PATH%\\plugins\\wcx\\Pack\\Pack.wcx64\r\n"},
        {kTinyContent, "Info.wdx64", L"wdx\\Info\\Info.wdx64", "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n"},
        {kTinyFs, "Net.wfx64", L"wfx\\Net\\Net.wfx64", "Tiny FS=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n"},
    };
    for (const Case& c : cases) {
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
        // With the question and the closing message switched off, the extension prompt is the one
        // request left to take this answer. The other three kinds ask nothing and leave it unused.
        setup.host.answers = {{TRUE, std::wstring(L"pk")}};  // the packer's extensions
        const std::wstring archive = setup.DropZip(L"plugin.zip", {{"readme.txt", "r"}, {c.file, PluginBytes(c.tiny)}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK) << c.file;
        EXPECT_EQ(ReadBytes(setup.Plugins(c.installedFile)), PluginBytes(c.tiny)) << c.file;
        EXPECT_NE(setup.Ini().find(c.iniLine), std::string::npos) << c.file << "\n" << setup.Ini();
        EXPECT_TRUE(setup.temp.Entries().empty()) << c.file;
    }
}

TEST(Install, QuestionAnsweredNoAndQuestionsSwitchedOff) {
    {
        InstallHost setup(kBaseIni);
        setup.host.answers = {{FALSE, {}}};
        const std::wstring archive = setup.DropZip(L"v.zip", {{"Viewer.wlx64", PluginBytes(kTinyLister)}});
        // A move is used because it puts the source at risk: the archive may be deleted only after
        // a successful install, so the abort has to leave it in place.
        EXPECT_EQ(setup.Put(archive, L"\\Lister\\v.zip", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_USERABORT);
        // The archive is called v.zip, but the question already says "Viewer". The contents are
        // thus examined before the user is asked, and a No still has to clear the temporary
        // folder, as checked below.
        EXPECT_EQ(setup.Requests(RT_MsgYesNo), std::vector<std::wstring>{L"Do you want to install the lister plugin \"Viewer\"?"});
        EXPECT_EQ(setup.host.requests.size(), 1u) << "nothing shown after No";
        EXPECT_EQ(setup.Ini(), kBaseIni);
        EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty());
        EXPECT_TRUE(FileExistsW(archive)) << "a cancelled move keeps its source";
        EXPECT_TRUE(setup.temp.Entries().empty());
        EXPECT_TRUE(setup.host.logs.empty());
    }
    {
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
        const std::wstring local = setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
        // The target is directly in the root, outside the folder of the kind, and is accepted all
        // the same.
        EXPECT_EQ(setup.Put(local, L"\\Viewer.wlx64", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_OK);
        EXPECT_TRUE(setup.host.requests.empty());
        EXPECT_FALSE(FileExistsW(local)) << "a move deletes its source after the install";
        EXPECT_TRUE(FileExistsW(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64")));
        // A second install in the same process gives no second restart notice.
        EXPECT_EQ(setup.Put(setup.Drop(L"Info.wdx64", PluginBytes(kTinyContent))), tchost::FS_FILE_OK);
        EXPECT_EQ(setup.host.logs.size(), 1u);
    }
}

TEST(Install, TargetsAndTheProgressCallbackCanRefuse) {
    // An entry has to exist beforehand so that a target can collide with it; it is listed as "00
    // Old".
    InstallHost setup(kBaseIni + std::string("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\p\\Old.wlx\r\n"));
    const std::wstring local = setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
    const std::string before = setup.Ini();
    // The target is spelled "00 old" while the entry is "00 Old", so the comparison must ignore
    // case.
    EXPECT_EQ(setup.Put(local, L"\\Lister\\00 old"), tchost::FS_FILE_NOTSUPPORTED) << "the name of a listed entry";
    EXPECT_EQ(setup.Put(local, L"\\Lister\\a\\b"), tchost::FS_FILE_NOTSUPPORTED) << "deeper than an entry";
    // Both targets are refused before the first progress call, which means before any work on the
    // file begins.
    EXPECT_TRUE(setup.host.progress.empty());
    // A nonzero result from the progress callback is the host's way to cancel.
    setup.host.progressResult = 1;
    EXPECT_EQ(setup.Put(local, L"\\Lister\\Viewer.wlx64"), tchost::FS_FILE_USERABORT);
    // The cancel takes effect at the very first call. It comes before the install question, so no
    // request is recorded and neither the ini nor the plugins folder has changed.
    EXPECT_EQ(setup.host.progress.size(), 1u);
    EXPECT_TRUE(setup.host.requests.empty());
    EXPECT_EQ(setup.Ini(), before);
    EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty());

    // The narrow twin converts its paths and does the same.
    setup.host.progressResult = 0;
    // Drops the progress record of the cancelled attempt, so that what follows is recorded for the
    // narrow call alone.
    setup.host.ClearRecords();
    EXPECT_EQ(setup.host.PutFileAnsi(U8(local).c_str(), "\\Lister\\Viewer.wlx64", 0), tchost::FS_FILE_OK);
    EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Installed(L"Viewer")});
    // The new plugin is appended after the existing one: Old keeps number 00 and Viewer gets 01.
    EXPECT_EQ(setup.host.List(L"\\Lister").Names(), (std::vector<std::wstring>{L"00 Old", L"01 Viewer"}));
}

TEST(Install, ProcessorTypeOfTheDroppedPlugin) {
    {
        // Only a 32-bit file: refused, naming both bitnesses.
        InstallHost setup(kBaseIni);
        // 0x14C is the 32-bit machine type, and no Old.wlx64 lies beside the file that could be
        // used in its place.
        EXPECT_EQ(setup.Put(setup.Drop(L"Old.wlx", PluginBytes(kTinyLister, 0x14C))), tchost::FS_FILE_WRITEERROR);
        EXPECT_EQ(setup.Requests(RT_MsgOK),
                  std::vector<std::wstring>{Failure(L"This plugin only exists as a 32-bit version. This Total Commander "
                                                    L"is a 64-bit program and cannot load it.")});
        // The refusal comes before the install question, so the user is not asked about a plugin
        // that cannot be loaded.
        EXPECT_TRUE(setup.Requests(RT_MsgYesNo).empty());
        EXPECT_EQ(setup.Ini(), kBaseIni);
    }
    {
        // Both files beside each other: both are copied, the base name is registered, the 64-bit file asked.
        InstallHost setup(kBaseIni);
        setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
        // Only Viewer.wlx is handed over; the .wlx64 file is found because it lies in the same
        // folder under the same name.
        EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx", PluginBytes(kTinyLister, 0x14C))), tchost::FS_FILE_OK);
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), (std::vector<std::wstring>{L"Viewer\\Viewer.wlx", L"Viewer\\Viewer.wlx64"}));
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew + "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx\r\n"
                                                       "0_detect=\"EXT=\"TXT\" | FIND(\"\xE4\")\"\r\n");
    }
    {
        // Only the own bitness: dropping the 32-bit file copies just its 64-bit twin.
        InstallHost setup(kBaseIni, "OnlyOwnBitness=1\r\nStorePathWithVariable=0\r\n");
        setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister));
        EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx", PluginBytes(kTinyLister, 0x14C))), tchost::FS_FILE_OK);
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), std::vector<std::wstring>{L"Viewer\\Viewer.wlx64"});
        // The registered name stays Viewer.wlx even though only Viewer.wlx64 was copied. The line
        // break at the end of the searched text matters: without it, a line ending in Viewer.wlx64
        // would match as well.
        EXPECT_NE(setup.Ini().find("0=" + U8(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx")) + "\r\n"), std::string::npos)
            << "stored absolute: " << setup.Ini();
    }
    {
        // A file that is no PE file at all cannot be classified and is accepted.
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\n");
        EXPECT_EQ(setup.Put(setup.Drop(L"Text.wlx", "just text")), tchost::FS_FILE_OK);
        // The expected text ends after the path: a file that cannot be loaded gives no detect
        // string, and no _detect line is written for it.
        EXPECT_EQ(setup.Ini(), std::string(kBaseIni) + kNew + "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Text\\Text.wlx\r\n");
    }
}

TEST(Install, WithoutTheWideStartUpNothingIsAsked) {
    // The host started the plugin with the narrow FsInit only: there is no request callback, so the
    // questions are skipped (the messages would be message boxes: switched off here).
    InstallHost setup(kBaseIni, "MessageAfterInstall=0\r\nMessageAfterUninstall=0\r\n", false, tchost::InitForm::Ansi);
    EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_OK);
    EXPECT_TRUE(FileExistsW(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64")));
    // The question before an uninstall is not switched off in the settings, yet the deletion goes
    // through without one, and the whole plugin folder disappears.
    EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Viewer"), TRUE);
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Viewer")));
    EXPECT_TRUE(setup.host.requests.empty());
    EXPECT_TRUE(setup.host.logs.empty());
    EXPECT_TRUE(setup.host.progress.empty());
}
