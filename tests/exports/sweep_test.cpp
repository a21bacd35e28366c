// Every folder of the tree walked as Total Commander walks it, in every view: every listed entry
// can be reached by the path the host builds from its name, every folder ends, and a type folder
// named by its path shows that type's plugins whatever the view. On the real configurations and on
// a hostile wincmd.ini.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Names = std::vector<std::wstring>;

// The settings that change what a folder holds.
const char* const kViews[] = {
    "",                                          // grouped
    "View=1\r\n",                                // list with type codes
    "View=1\r\nListShowNumber=1\r\n",            // list with type codes and numbers
    "View=1\r\nListShowType=0\r\n",              // list without type codes: names depend on each other
    "View=1\r\nListShowType=0\r\nListShowNumber=1\r\n",
};

const wchar_t* const kTypeFolders[] = {L"\\Lister", L"\\Packer", L"\\Content", L"\\File system"};

struct SweepResult {
    int folders = 0;
    int pages = 0;
    Names typeEntries;  // the entries of the four type folders listed by their paths, in type order
};

// Walks the tree below the root. Extension folders beyond the first few are skipped on large
// configurations (each one is a rebuild of every listing).
SweepResult Sweep(tchost::TcHost& host, int extensionFolderLimit) {
    SweepResult result;
    TempDir temp;
    auto fetch = [&](const std::wstring& path) {
        std::wstring target = temp.Path(L"p" + std::to_wstring(result.pages++) + L".txt");
        EXPECT_EQ(host.GetFile(path, target, 0), tchost::FS_FILE_OK) << U8(path);
        EXPECT_EQ(ReadBytes(target).substr(0, 3), "\xEF\xBB\xBF") << U8(path);
    };
    auto listFolder = [&](const std::wstring& path) {
        ++result.folders;
        tchost::Listing listing = host.List(path);
        EXPECT_TRUE(listing.found || listing.lastError == ERROR_NO_MORE_FILES) << U8(path);
        return listing;
    };

    // The type folders first, last type first: a fresh module has nothing cached that a listing
    // could fall back on.
    Names typeEntries[4];
    for (int type = 3; type >= 0; --type) {
        for (const WIN32_FIND_DATAW& item : listFolder(kTypeFolders[type]).items) {
            typeEntries[type].push_back(item.cFileName);
            fetch(std::wstring(kTypeFolders[type]) + L"\\" + item.cFileName);
        }
    }
    for (const Names& names : typeEntries)
        result.typeEntries.insert(result.typeEntries.end(), names.begin(), names.end());

    tchost::Listing root = listFolder(L"\\");
    for (const WIN32_FIND_DATAW& top : root.items) {
        const std::wstring name = top.cFileName;
        const std::wstring path = L"\\" + name;
        if (!(top.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            fetch(path);  // a plugin of the list view, or the Order and Settings hints
            continue;
        }
        int extensionFolders = 0;
        for (const WIN32_FIND_DATAW& item : listFolder(path).items) {
            const std::wstring child = path + L"\\" + item.cFileName;
            if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                fetch(child);
                continue;
            }
            if (++extensionFolders > extensionFolderLimit) continue;
            for (const WIN32_FIND_DATAW& inner : listFolder(child).items) {
                EXPECT_FALSE(inner.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) << U8(child) << " holds a folder";
                fetch(child + L"\\" + inner.cFileName);
            }
        }
    }
    return result;
}

// In the list view the root shows the plugins of all four types: exactly the entries of the type
// folders, in type order.
void ExpectRootMatchesTypeFolders(tchost::TcHost& host, const SweepResult& sweep) {
    Names plugins;
    for (const WIN32_FIND_DATAW& item : host.List(L"\\").items) {
        std::wstring name = item.cFileName;
        if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"Order" && name != L"Settings")
            plugins.push_back(name);
    }
    EXPECT_EQ(plugins, sweep.typeEntries);
}

class SweepInEveryView : public ::testing::TestWithParam<int> {};

}  // namespace

// Each real configuration in each view is a test of its own, so that one test stays short on a busy
// machine.
class SweepRealConfig : public ::testing::TestWithParam<std::tuple<int, std::wstring>> {};

TEST_P(SweepRealConfig, EveryEntryAnswers) {
    const std::string settings = kViews[std::get<0>(GetParam())];
    const bool listView = !settings.empty();
    TcFolder tc;
    CopyTree(std::get<1>(GetParam()), tc.dir.path());
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + settings);
    tchost::TcHost host;
    tchost::HostOptions options;
    options.commanderPath = tc.dir.path();
    std::wstring error;
    ASSERT_TRUE(host.Start(options, error)) << U8(error);
    SweepResult sweep = Sweep(host, 5);
    if (listView) ExpectRootMatchesTypeFolders(host, sweep);
    EXPECT_TRUE(host.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Views, SweepRealConfig,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::ValuesIn(RealConfigFolders())),
                         [](const ::testing::TestParamInfo<std::tuple<int, std::wstring>>& info) {
                             return "view" + std::to_string(std::get<0>(info.param)) + "_" +
                                    RealConfigTestName(std::get<1>(info.param));
                         });

// Names a hostile or careless wincmd.ini can hold: an extension "\" (from a detect string and from a
// packer key), extensions with a backslash or a NUL inside, file-system names "..", "." and "a\b",
// a name with a NUL, and a plugin file whose stem is empty.
TEST_P(SweepInEveryView, HostileNames) {
    const std::string settings = kViews[GetParam()];
    TcFolder tc;
    const std::string nul(1, '\0');
    tc.WriteIni("[ListerPlugins]\r\n"
                "0=%COMMANDER_PATH%\\p\\Slash.wlx\r\n"
                "0_detect=\"EXT=\"\\\" | EXT=\"a\\b\" | EXT=\"TXT\" | EXT=\"n" + nul + "l\"\"\r\n"
                "1=%COMMANDER_PATH%\\p\\.wlx\r\n"
                "[PackerPlugins]\r\n"
                "\\=%COMMANDER_PATH%\\p\\Back.wcx\r\n"
                "zip=%COMMANDER_PATH%\\p\\Back.wcx\r\n"
                "[FileSystemPlugins]\r\n"
                "..=%COMMANDER_PATH%\\p\\dots.wfx\r\n"
                ".=%COMMANDER_PATH%\\p\\dot.wfx\r\n"
                "a\\b=%COMMANDER_PATH%\\p\\ab.wfx\r\n"
                "N" + nul + "ul=%COMMANDER_PATH%\\p\\nul.wfx\r\n"
                "[InactivePlugins]\r\n"
                "FileSystemPlugins;%COMMANDER_PATH%\\p\\up.wfx;..;=\r\n");
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + settings);
    tchost::TcHost host;
    tchost::HostOptions options;
    options.commanderPath = tc.dir.path();
    std::wstring error;
    ASSERT_TRUE(host.Start(options, error)) << U8(error);

    EXPECT_EQ(host.List(L"\\By extension").Names(), (Names{L"txt", L"zip"}));
    SweepResult sweep = Sweep(host, 100);
    EXPECT_EQ(sweep.typeEntries.size(), 8u);
    for (const std::wstring& name : sweep.typeEntries) {
        EXPECT_EQ(name.find(L'\\'), std::wstring::npos) << U8(name);
        EXPECT_NE(name, L".");
        EXPECT_NE(name, L"..");
    }
    if (!settings.empty()) ExpectRootMatchesTypeFolders(host, sweep);
}

INSTANTIATE_TEST_SUITE_P(Views, SweepInEveryView, ::testing::Range(0, 5));
