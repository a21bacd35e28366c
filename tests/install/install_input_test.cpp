// Installing from files that are no plugin, damaged archives and hostile pluginst.inf files, and
// replacing a plugin that Total Commander has loaded. Every failure ends with its message, leaves
// wincmd.ini as it was and writes nothing outside the plugin's folder and the temporary folder.

#include "install/install_fixture.h"

using namespace installtest;
using tchost::RT_MsgOK;

namespace {

// Every expected text passes through Failure() before it is compared. This one covers input that
// does not open as an archive and also archives with an unsafe entry name: up.zip carries a good
// Viewer.wlx64 as well, yet the whole archive is refused, so one bad entry is not simply skipped.
const wchar_t kNotExtractable[] =
    L"This is neither a plugin file (.wlx, .wcx, .wdx, .wfx) nor an archive that can be extracted.";
const wchar_t kNoPlugin[] = L"No plugin found in the archive.";


// A zip keeps its central directory and end record at the end of the file, so dropping the second
// half removes them while the leading local header still looks like a zip.
std::string Truncated(std::string bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The XOR with a nonzero value changes each byte it touches. The first 60 bytes stay intact: a
// local zip header takes 30 bytes and the name "Viewer.wlx64" 12, so the file still starts like a
// zip. The size check keeps short input in bounds; under 61 bytes nothing changes.
std::string Corrupted(std::string bytes) {
    for (size_t i = 60; i < 400 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

}  // namespace

TEST(InstallInput, BadFilesEndWithTheirMessageAndChangeNothing) {
    const std::string lister = PluginBytes(kTinyLister);
    const std::string viewerZip = BuildZip({{"Viewer.wlx64", lister}});
    struct Case {
        const char* what;
        std::wstring name;
        std::string bytes;
        std::wstring message;
    };
    // The garbage pluginst.inf needs its explicit length because its first byte is zero, which
    // would otherwise end the string at once. The 30 is 29 written characters plus the literal's
    // closing zero. An archive that opens but has no plugin at its top level gets kNoPlugin, which
    // is why bin/Viewer.wlx64 does not count.
    const Case cases[] = {
        {"a text file", L"notes.txt", "neither plugin nor archive", kNotExtractable},
        {"an empty file", L"empty.zip", "", kNotExtractable},
        {"a truncated zip", L"cut.zip", Truncated(viewerZip), kNotExtractable},
        {"a corrupt zip", L"bad.zip", Corrupted(viewerZip), kNotExtractable},
        {"an entry that climbs out", L"up.zip", BuildZip({{"Viewer.wlx64", lister}, {"../evil.wlx64", lister}}),
         kNotExtractable},
        {"an absolute entry", L"abs.zip", BuildZip({{"/evil.wlx64", lister}}), kNotExtractable},
        {"no plugin", L"docs.zip", BuildZip({{"readme.txt", "hello"}}), kNoPlugin},
        {"a plugin only in a subfolder", L"deep.zip", BuildZip({{"bin/Viewer.wlx64", lister}}), kNoPlugin},
        {"a garbage pluginst.inf", L"junk.zip",
         BuildZip({{"pluginst.inf", std::string("\x00\xFF[plugininstall\r\ntype\x01=wlx\r\n", 30)}, {"x.txt", "x"}}),
         kNoPlugin},
        {"a plugin named only by its extension", L"dot.zip", BuildZip({{".wlx64", lister}}),
         L"No folder of its own can be made for the plugin: its name is too long for a path, or holds characters that "
         L"a folder name cannot hold.\r\n\r\n.wlx64"},
        {"a 32-bit plugin in an archive", L"old.zip", BuildZip({{"Old.wlx", PluginBytes(kTinyLister, 0x14C)}}),
         L"This plugin only exists as a 32-bit version. This Total Commander is a 64-bit program and cannot load it."},
    };
    for (const Case& c : cases) {
        // A fresh host for each case keeps messages, files and wincmd.ini of one case out of the
        // next.
        InstallHost setup(kBaseIni);
        const std::wstring local = setup.Drop(c.name, c.bytes);
        // Asking for a move rather than a copy lets the later check of the drop folder show that a
        // failed install does not delete its source.
        EXPECT_EQ(setup.Put(local, L"\\Lister\\new", tchost::FS_COPYFLAGS_MOVE), tchost::FS_FILE_WRITEERROR) << c.what;
        EXPECT_EQ(setup.Requests(RT_MsgOK), std::vector<std::wstring>{Failure(c.message)}) << c.what;
        EXPECT_EQ(setup.Ini(), kBaseIni) << c.what;
        EXPECT_TRUE(FilesBelow(setup.Plugins(L"")).empty()) << c.what;
        EXPECT_EQ(FilesBelow(setup.drop.path()), std::vector<std::wstring>{c.name}) << c.what << ": a failed move keeps its source";
        EXPECT_TRUE(setup.temp.Entries().empty()) << c.what << ": the extraction folder is in the recycle bin";
        // Entries() without an argument does not report every file in the temporary folder, so the
        // target of "../evil.wlx64", one level above the extraction folder, is looked up by name.
        EXPECT_TRUE(setup.temp.Entries(L"evil").empty()) << c.what;
        EXPECT_TRUE(setup.host.logs.empty()) << c.what;
    }
}

TEST(InstallInput, PluginstInfValuesThatCannotBeUsedFallBack) {
    const std::string lister = PluginBytes(kTinyLister), fs = PluginBytes(kTinyFs);
    struct Case {
        const char* what;
        std::string inf;
        std::wstring installedFile;  // relative to the plugins folder
    };
    // The type folder follows the plugin really found: type=wfx with an unusable file still ends
    // below wlx. A climbing defaultdir is reduced to its last part, so "..\..\..\Up" gives "Up",
    // while ".." and "C:" leave no usable name and the file stem "Viewer" is taken.
    const Case cases[] = {
        // A `file` that leaves the extracted folder is not taken: the scan finds the plugin beside it.
        {"file climbs out", "[plugininstall]\r\ntype=wfx\r\nfile=..\\escape.wfx64\r\n", L"wlx\\Viewer\\Viewer.wlx64"},
        {"file is absolute", "[plugininstall]\r\ntype=wfx\r\nfile=C:\\escape.wfx64\r\n", L"wlx\\Viewer\\Viewer.wlx64"},
        {"file is no plugin", "[plugininstall]\r\ntype=wlx\r\nfile=readme.txt\r\n", L"wlx\\Viewer\\Viewer.wlx64"},
        {"type with a dot", "[plugininstall]\r\ntype=.wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=Named\r\n",
         L"wlx\\Named\\Viewer.wlx64"},
        {"defaultdir of two dots", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=..\r\n",
         L"wlx\\Viewer\\Viewer.wlx64"},
        {"defaultdir with a colon", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=C:\r\n",
         L"wlx\\Viewer\\Viewer.wlx64"},
        {"defaultdir climbing", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=..\\..\\..\\Up\r\n",
         L"wlx\\Up\\Viewer.wlx64"},
    };
    for (const Case& c : cases) {
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
        // A real plugin waits where "..\escape.wfx64" leads from the extraction folder. Without it
        // that case would pass merely because the file is missing.
        WriteBytes(setup.temp.dir.Path(L"escape.wfx64"), fs);
        const std::wstring archive =
            setup.DropZip(L"p.zip", {{"pluginst.inf", c.inf}, {"readme.txt", "r"}, {"Viewer.wlx64", lister}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK) << c.what;
        EXPECT_TRUE(FileExistsW(setup.Plugins(c.installedFile))) << c.what;
        EXPECT_NE(setup.Ini().find("0=%COMMANDER_PATH%\\plugins\\" + U8(c.installedFile) + "\r\n"), std::string::npos)
            << c.what << "\n" << setup.Ini();
        // This section would appear if the wfx64 file outside the archive had been registered.
        EXPECT_EQ(setup.Ini().find("FileSystemPlugins"), std::string::npos) << c.what;
        EXPECT_TRUE(FileExistsW(setup.temp.dir.Path(L"escape.wfx64"))) << c.what;
        EXPECT_TRUE(setup.temp.Entries().empty()) << c.what;
    }
    {
        // A huge defaultdir (cut to 1023 characters by the profile function) cannot be made as a
        // folder: the plugin's file stem names it instead.
        InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
        const std::wstring archive = setup.DropZip(
            L"p.zip", {{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx64\r\ndefaultdir=" +
                                            std::string(5000, 'd') + "\r\n"},
                       {"Viewer.wlx64", lister}});
        EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
        // Even 1023 characters exceed the 255 that Windows allows for one folder name. The full
        // list is compared, so a file left under a shortened "ddd..." folder would fail here too.
        EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), std::vector<std::wstring>{L"Viewer\\Viewer.wlx64"});
        EXPECT_TRUE(setup.temp.Entries().empty());
    }
}

TEST(InstallInput, ReplacingALoadedPluginLeavesAnOldFileThatTheNextStartDeletes) {
    InstallHost setup(kBaseIni, "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
    const std::string first = PluginBytes(kTinyLister);
    EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", first)), tchost::FS_FILE_OK);
    const std::wstring installed = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
    const std::string ini = setup.Ini();

    // Total Commander has the plugin loaded while a newer file is dropped.
    HMODULE loaded = LoadLibraryW(installed.c_str());
    ASSERT_NE(loaded, nullptr);
    // Bytes appended after the end of a PE image do not stop it from loading, so this is still a
    // valid plugin, but one that differs from the first in size and content.
    const std::string second = first + std::string(4096, 'n');
    EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", second)), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(installed), second);
    // Windows refuses to overwrite a loaded DLL but lets it be renamed, so the old bytes must turn
    // up under the ".old" name.
    EXPECT_EQ(ReadBytes(installed + L".old"), first);
    EXPECT_EQ(setup.Ini(), ini) << "registered once";
    // The module has to be released before the reload, since a file that is still mapped cannot be
    // deleted.
    FreeLibrary(loaded);

    // Other ".old" files are not plugin files, or lie elsewhere: they stay.
    WriteBytes(setup.Plugins(L"wlx\\Viewer\\notes.txt.old"), "n");
    WriteBytes(setup.Plugins(L"wlx\\x.wlx.old"), "x");
    WriteBytes(setup.Plugins(L"wlx\\Viewer\\deeper\\y.wlx.old"), "y");
    // Unlike the three files above, this one must go: the extension is matched without regard to
    // case, and its folder needs no registered plugin.
    WriteBytes(setup.Plugins(L"wcx\\Pack\\Pack.WCX64.OLD"), "p");
    std::wstring error;
    ASSERT_TRUE(setup.host.Reload(error)) << U8(error);  // FsInitW again, as at the next start
    EXPECT_EQ(FilesBelow(setup.Plugins(L"")),
              (std::vector<std::wstring>{L"wlx\\Viewer\\Viewer.wlx64", L"wlx\\Viewer\\deeper\\y.wlx.old",
                                         L"wlx\\Viewer\\notes.txt.old", L"wlx\\x.wlx.old"}));
}
