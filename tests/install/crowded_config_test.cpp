// Installing and uninstalling in a configuration as crowded as real ones: a packer registered for
// hundreds of extensions and a lister switched off a hundred times. Each distinct file is looked at
// as often as in the same configuration with one line each, and no other plugin's file is opened:
// a look at its attributes tells it from the plugin's own files and folder. The
// entry an uninstall removes is found by its name, which the lines alone give: no other plugin's
// version is read. Opens are counted, which a busy machine does not change.

#include "config/path_identity.h"
#include "config/string_helpers.h"
#include "install/install_fixture.h"
#include "install/used_files.h"
#include "support/file_opens.h"

#include <cwchar>
#include <functional>
#include <map>

using namespace installtest;

namespace {

// The packer Big named by `packerLines` extension lines, the lister Lone switched off
// `inactiveLines` times, and the listers Foo and Bar, each in a folder of its own with its twin.
std::string CrowdedIni(int packerLines, int inactiveLines) {
    std::string ini =
        "[Configuration]\r\nx=1\r\n"
        "[ListerPlugins]\r\n"
        "0=%COMMANDER_PATH%\\plugins\\wlx\\Foo\\Foo.wlx\r\n"
        "1=%COMMANDER_PATH%\\plugins\\wlx\\Bar\\Bar.wlx\r\n"
        "[PackerPlugins]\r\n";
    for (int i = 0; i < packerLines; ++i)
        ini += "e" + std::to_string(i) + "=192,%COMMANDER_PATH%\\plugins\\wcx\\Big\\Big.wcx\r\n";
    ini += "[InactivePlugins]\r\n";
    for (int i = 0; i < inactiveLines; ++i)
        ini += "ListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\Lone\\Lone.wlx;" + std::to_string(i) + ";=\r\n";
    return ini;
}

const wchar_t* const kPluginFiles[] = {L"wlx\\Foo\\Foo.wlx", L"wlx\\Bar\\Bar.wlx", L"wlx\\Lone\\Lone.wlx",
                                       L"wcx\\Big\\Big.wcx"};

struct Crowded : InstallHost {
    Crowded(int packerLines, int inactiveLines) : InstallHost(CrowdedIni(packerLines, inactiveLines)) {
        // Each file a size of its own, as plugins have: files of one size written in one tick of the
        // file system's clock look alike, and are then opened to tell them apart.
        size_t padding = 0;
        for (const wchar_t* file : kPluginFiles) {
            WriteBytes(Plugins(file), PluginBytes(kTinyLister, 0x14C) + std::string(++padding, '\0'));
            WriteBytes(Plugins(std::wstring(file) + L"64"), PluginBytes(kTinyLister) + std::string(++padding, '\0'));
        }
        dropped = Drop(L"New.wlx64", PluginBytes(kTinyLister));
    }
    std::wstring dropped;

    // Counts of paths below the Total Commander folder, named from it ("plugins\wcx\big\big.wcx"):
    // the two configurations lie in folders of different names.
    std::map<std::wstring, size_t> InTcFolder(const std::map<std::wstring, size_t>& byPath) const {
        const std::wstring root = ToLowerCase(tc.dir.path()) + L"\\";
        std::map<std::wstring, size_t> counts;
        for (const auto& [path, count] : byPath)
            if (path.compare(0, root.size(), root) == 0) counts[path.substr(root.size())] = count;
        return counts;
    }
    std::map<std::wstring, size_t> Opens(const FileOpenCounter& counter) const { return InTcFolder(counter.ByPath()); }
};

// One operation: what it does, the folder of the plugin it installs or removes, whose files it
// opens as it works on them, and how often it may look at each file of another plugin: an uninstall
// looks at none whose path names nothing in the folder it empties (none here does), and an install
// into a folder that is not there yet has nothing to compare them with.
struct Operation {
    const char* name;
    const wchar_t* ownFolder;
    size_t looksAtOthers;
    std::function<void(Crowded&)> run;
};

const Operation kOperations[] = {
    {"uninstall an unrelated lister", L"plugins\\wlx\\bar\\", 0,
     [](Crowded& c) { EXPECT_EQ(c.host.DeleteEntry(L"\\Lister\\01 Bar"), TRUE); }},
    {"install a lister file", L"plugins\\wlx\\new\\", 0,
     [](Crowded& c) { EXPECT_EQ(c.Put(c.dropped, L"\\Lister\\New.wlx64"), 0); }},
};

bool IsOtherPluginFile(const std::wstring& path, const Operation& operation) {
    const bool pluginFile = path.find(L".wlx") != std::wstring::npos || path.find(L".wcx") != std::wstring::npos;
    return pluginFile && path.compare(0, wcslen(operation.ownFolder), operation.ownFolder) != 0;
}

// The used files by the registrations of wincmd.ini now.
UsedFiles UsedFilesNow() {
    TcContext context;
    std::wstring error;
    EXPECT_TRUE(context.Locate(error)) << U8(error);
    UsedFiles used;
    EXPECT_TRUE(ReadUsedFiles(context, used, error)) << U8(error);
    return used;
}

// The long paths of the used files at or below the folder.
std::vector<std::wstring> UsedPathsBelow(const std::wstring& folder) {
    std::vector<std::wstring> below;
    for (const PathIdentity& place : UsedFilesBelow(UsedFilesNow(), IdentifyPath(folder)))
        below.push_back(place.longPath);
    return below;
}

std::map<std::wstring, size_t> OpensDuring(Crowded& fixture, const Operation& operation) {
    FileOpenCounter counter;
    operation.run(fixture);
    return fixture.Opens(counter);
}

// One configuration at a time: each points COMMANDER_PATH at itself while it lives.
std::map<std::wstring, size_t> OpensDuring(int packerLines, int inactiveLines, const Operation& operation) {
    Crowded fixture(packerLines, inactiveLines);
    return OpensDuring(fixture, operation);
}

TEST(CrowdedConfig, NoFileIsOpenedMoreOftenForMoreLinesThatNameIt) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        const std::map<std::wstring, size_t> few = OpensDuring(1, 1, operation);
        const std::map<std::wstring, size_t> many = OpensDuring(250, 100, operation);
        std::string grown;
        for (const auto& [path, count] : many) {
            auto found = few.find(path);
            const size_t before = found == few.end() ? 0 : found->second;
            if (count > before) grown += U8(path) + ": " + std::to_string(before) + " -> " + std::to_string(count) + "\n";
        }
        EXPECT_EQ(grown, "") << "files opened more often with 250 packer lines and 100 switched-off lines";
    }
}

TEST(CrowdedConfig, NoOtherPluginFileIsOpened) {
    // Which other plugin's file lies in the folder at hand, or is one of the plugin's own, is told
    // by looks at them (their attributes); a file is opened only where its look agrees with that of
    // the place it is compared with, which no other plugin's file does here.
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        Crowded crowded(250, 100);
        const std::map<std::wstring, size_t> opens = OpensDuring(crowded, operation);
        std::string opened;
        for (const auto& [path, count] : opens)
            if (IsOtherPluginFile(path, operation)) opened += U8(path) + ": " + std::to_string(count) + "\n";
        EXPECT_EQ(opened, "");
    }
}

TEST(CrowdedConfig, OtherPluginFilesAreLookedAtOnlyWhereThereIsSomethingToCompareThemWith) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        Crowded crowded(250, 100);
        FileOpenCounter counter;
        operation.run(crowded);
        std::string looked;
        for (const auto& [path, count] : crowded.InTcFolder(counter.LooksByPath()))
            if (IsOtherPluginFile(path, operation) && count > operation.looksAtOthers)
                looked += U8(path) + ": " + std::to_string(count) + "\n";
        EXPECT_EQ(looked, "") << "looked at more often than " << operation.looksAtOthers;
    }
}

TEST(UsedFiles, ATwinIsBelowTheFolderWhereverItsFileIsFoundBelowIt) {
    // Another plugin registered through another drive letter of the same folder: neither its file nor
    // its twin shows the folder in its text, and both are below it.
    TcFolder tc;
    const std::wstring folder = tc.Path(L"plugins\\wlx\\Other");
    WriteBytes(folder + L"\\Other.wlx", "o32");
    WriteBytes(folder + L"\\Other.wlx64", "o64");
    const std::wstring onZ = UnixDriveSpelling(folder + L"\\Other.wlx");
    ASSERT_FALSE(onZ.empty());
    tc.WriteIni("[ListerPlugins]\r\n0=" + U8(onZ) + "\r\n");
    EXPECT_EQ(UsedPathsBelow(folder), (std::vector<std::wstring>{LongFullPath(onZ), LongFullPath(onZ + L"64")}));
}

TEST(UsedFiles, EachFileAndItsTwinOnceInTheFullSpellingOfItsPath) {
    // Paths written with '/', "." and "..", relative to Total Commander's folder, or in other letter
    // case are one file each; the twin of each lies beside its full path, "64" added or taken away.
    TcFolder tc;
    tc.WriteIni("[ListerPlugins]\r\n0=" + U8(tc.dir.path()) + "/plugins/wlx/../wlx/Up/Up.WLX\r\n"
                "1=plugins\\wlx\\Dn\\.\\Dn.wlx64\r\n"
                "2=" + U8(tc.Path(L"PLUGINS\\WLX\\UP\\UP.WLX")) + "\r\n"
                "3=plugins\\wlx\\Dn\\Dn.wlx\r\n");
    const UsedFiles used = UsedFilesNow();
    std::vector<std::wstring> files;
    for (const PathIdentity& file : used.files) files.push_back(file.longPath);
    std::vector<std::wstring> expected;
    for (const wchar_t* file : {L"Up\\Up.WLX", L"Up\\Up.WLX64", L"Dn\\Dn.wlx64", L"Dn\\Dn.wlx"})
        expected.push_back(LongFullPath(tc.Path(L"plugins\\wlx\\") + file));
    EXPECT_EQ(files, expected);
    // The last two are each the twin of the other and registered themselves too.
    EXPECT_EQ(used.twinOf, (std::vector<size_t>{kNamedItself, 0, kNamedItself, kNamedItself}));
}

TEST(CrowdedConfig, AnUninstallLooksOnlyAtOtherFilesWhosePathsNameSomethingInItsFolder) {
    // Another plugin's file can lie in the folder an uninstall empties, under another spelling of a
    // folder on its way, only where a part of its path is the name of an entry of that folder. Foo,
    // Lone and Big and their twins are not looked at; a second Bar.wlx in a folder of its own is, and
    // stays; the folder goes all the same.
    Crowded crowded(250, 100);
    WriteBytes(crowded.Plugins(L"wlx\\Copy\\Bar.wlx"), PluginBytes(kTinyLister, 0x14C) + "copy");
    std::string ini = CrowdedIni(250, 100);
    ini.insert(ini.find("[PackerPlugins]"), "2=%COMMANDER_PATH%\\plugins\\wlx\\Copy\\Bar.wlx\r\n");
    crowded.tc.WriteIni(ini);
    FileOpenCounter counter;
    EXPECT_EQ(crowded.host.DeleteEntry(L"\\Lister\\01 Bar"), TRUE);
    const std::map<std::wstring, size_t> looks = crowded.InTcFolder(counter.LooksByPath());
    auto looksAt = [&](const std::wstring& path) {
        auto found = looks.find(path);
        return found == looks.end() ? size_t{0} : found->second;
    };
    for (const wchar_t* file : {L"wlx\\foo\\foo.wlx", L"wlx\\lone\\lone.wlx", L"wcx\\big\\big.wcx"}) {
        const std::wstring path = std::wstring(L"plugins\\") + file;
        SCOPED_TRACE(U8(path));
        EXPECT_EQ(looksAt(path), 0u);
        EXPECT_EQ(looksAt(path + L"64"), 0u);
    }
    EXPECT_GE(looksAt(L"plugins\\wlx\\copy\\bar.wlx"), 1u);
    EXPECT_FALSE(FileExistsW(crowded.Plugins(L"wlx\\Bar"))) << "the folder went";
    EXPECT_TRUE(FileExistsW(crowded.Plugins(L"wlx\\Copy\\Bar.wlx")));
}

TEST(UsedFiles, AFileReachedThroughALinkToTheFolderIsBelowIt) {
    // A registration that names a file of the folder through a link elsewhere, and one through a link
    // to the folder above it: both lie below the folder, as do their twins; a plugin of the same
    // folder above, under the same link, does not.
    TcFolder tc;
    const std::wstring folder = tc.Path(L"plugins\\wlx\\Shared");
    WriteBytes(folder + L"\\Shared.wlx", "s32");
    WriteBytes(folder + L"\\Shared.wlx64", "s64");
    WriteBytes(folder + L"\\Other.wlx", "o32");
    WriteBytes(folder + L"\\Other.wlx64", "o64");
    WriteBytes(tc.Path(L"plugins\\wlx\\Apart\\Apart.wlx"), "a32");
    FolderLink toFolder(tc.Path(L"Elsewhere"), folder);
    FolderLink toAbove(tc.Path(L"Above"), tc.Path(L"plugins\\wlx"));
    ASSERT_TRUE(toFolder.made && toAbove.made);
    tc.WriteIni("[ListerPlugins]\r\n0=" + U8(tc.Path(L"Elsewhere\\Other.wlx")) + "\r\n1=" +
                U8(tc.Path(L"Above\\Shared\\Shared.wlx")) + "\r\n2=" + U8(tc.Path(L"Above\\Apart\\Apart.wlx")) +
                "\r\n");
    EXPECT_EQ(UsedPathsBelow(folder), (std::vector<std::wstring>{LongFullPath(tc.Path(L"Elsewhere\\Other.wlx")),
                                                LongFullPath(tc.Path(L"Elsewhere\\Other.wlx64")),
                                                LongFullPath(tc.Path(L"Above\\Shared\\Shared.wlx")),
                                                LongFullPath(tc.Path(L"Above\\Shared\\Shared.wlx64"))}));
}

}  // namespace
