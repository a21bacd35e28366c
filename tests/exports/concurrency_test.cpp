// Total Commander calls the exports from its panel thread and from background threads at once:
// listings beside listings, and copies of entries while the panel lists the same folder.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace {

using Names = std::vector<std::wstring>;

constexpr int kRounds = 30;

// A real configuration with many listers and content plugins, started in the given view.
struct RealHost {
    TcFolder tc;
    tchost::TcHost host;
    explicit RealHost(const std::string& settings) {
        CopyTree(TestDataFolder() + L"\\wincmd\\06-zelor-my_grok", tc.dir.path());
        WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + settings);
        tchost::HostOptions options;
        options.commanderPath = tc.dir.path();
        std::wstring error;
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
    }
};

// Lists a folder for every round and counts the listings that differ from the expected names.
std::function<void()> Lister(tchost::TcHost& host, const std::wstring& path, const Names& expected,
                             std::atomic<int>& wrong) {
    return [&host, path, &expected, &wrong] {
        for (int round = 0; round < kRounds; ++round)
            if (host.List(path).Names() != expected) ++wrong;
    };
}

// Fetches the page of every entry for every round and counts the fetches that fail.
std::function<void()> Fetcher(tchost::TcHost& host, const std::wstring& folder, const Names& names,
                              const TempDir& temp, std::atomic<int>& failed) {
    return [&host, folder, &names, &temp, &failed] {
        const std::wstring target = temp.Path(L"page-" + std::to_wstring(GetCurrentThreadId()) + L".txt");
        for (int round = 0; round < kRounds; ++round)
            for (const std::wstring& name : names)
                if (host.GetFile(folder + L"\\" + name, target, tchost::FS_COPYFLAGS_OVERWRITE) != tchost::FS_FILE_OK)
                    ++failed;
    };
}

}  // namespace

TEST(Concurrency, ListingsAndCopiesOfOneFolder) {
    RealHost real("");
    tchost::TcHost& host = real.host;
    const Names listers = host.List(L"\\Lister").Names();
    const Names content = host.List(L"\\Content").Names();
    ASSERT_GE(listers.size(), 10u);
    ASSERT_GE(content.size(), 10u);
    TempDir temp;
    std::atomic<int> wrong{0}, failed{0};
    tchost::RunConcurrently({
        Lister(host, L"\\Lister", listers, wrong),
        Lister(host, L"\\Lister", listers, wrong),
        Lister(host, L"\\Content", content, wrong),
        Fetcher(host, L"\\Lister", listers, temp, failed),
        Fetcher(host, L"\\Content", content, temp, failed),
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_TRUE(host.requests.empty());
}

// Without type codes in the list view every listing rebuilds all four types together, and the root
// and the extension folders read all of them.
TEST(Concurrency, ListViewRootTypeAndExtensionFolders) {
    RealHost real("View=1\r\nListShowType=0\r\n");
    tchost::TcHost& host = real.host;
    const Names root = host.List(L"\\").Names();
    const Names packers = host.List(L"\\Packer").Names();
    const Names extensions = host.List(L"\\By extension").Names();
    ASSERT_FALSE(extensions.empty());
    const std::wstring extensionFolder = L"\\By extension\\" + extensions.front();
    const Names byExtension = host.List(extensionFolder).Names();
    Names rootPlugins;
    for (const std::wstring& name : root)
        if (name != L"By extension" && name != L"Order" && name != L"Settings") rootPlugins.push_back(name);
    TempDir temp;
    std::atomic<int> wrong{0}, failed{0};
    tchost::RunConcurrently({
        Lister(host, L"\\", root, wrong),
        Lister(host, L"\\Packer", packers, wrong),
        Lister(host, extensionFolder, byExtension, wrong),
        Fetcher(host, L"", rootPlugins, temp, failed),
        Fetcher(host, extensionFolder, byExtension, temp, failed),
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
}

namespace {

// What Total Commander's background threads read for one entry: its icon in both sizes and all
// eight content fields, as one text per reading; the icon handles go into `icons` by key and size.
std::vector<std::wstring> EntryReadings(tchost::TcHost& host, const std::wstring& path,
                                        std::map<std::wstring, HICON>& icons) {
    std::vector<std::wstring> readings;
    for (int flags : {0, tchost::FS_ICONFLAG_SMALL}) {
        tchost::TcHost::Icon icon = *host.ExtractCustomIcon(path, flags);
        readings.push_back(std::to_wstring(icon.result) + L" " + icon.key);
        icons[icon.key + (flags ? L" small" : L" large")] = icon.icon;
    }
    for (int field = 0; field < 8; ++field) {
        tchost::TcHost::FieldValue value = *host.ContentGetValue(path, field, 0);
        readings.push_back(std::to_wstring(value.type) + L" " +
                           (value.type == tchost::ft_numeric_32 ? std::to_wstring(value.AsInt()) : value.AsText()));
    }
    return readings;
}

}  // namespace

// Icons and columns are read on background threads while the panel thread lists the same folders
// again and again (every listing rebuilds the cache they read). The icons are loaded for the first
// time during the run, by several threads at once.
TEST(Concurrency, IconsAndColumnsWhileThePanelLists) {
    RealHost real("");
    tchost::TcHost& host = real.host;
    std::vector<std::wstring> paths;
    for (const wchar_t* folder : {L"\\Lister", L"\\Content"})
        for (const std::wstring& name : host.List(folder).Names()) paths.push_back(std::wstring(folder) + L"\\" + name);
    ASSERT_GE(paths.size(), 20u);

    constexpr int kReaders = 3;
    std::vector<std::vector<std::vector<std::wstring>>> seen(kReaders);
    std::vector<std::map<std::wstring, HICON>> icons(kReaders);
    std::vector<std::function<void()>> bodies;
    std::atomic<int> wrong{0};
    const Names listers = host.List(L"\\Lister").Names(), content = host.List(L"\\Content").Names();
    bodies.push_back(Lister(host, L"\\Lister", listers, wrong));
    bodies.push_back(Lister(host, L"\\Content", content, wrong));
    for (int reader = 0; reader < kReaders; ++reader)
        bodies.push_back([&, reader] {
            for (int round = 0; round < kRounds / 3; ++round)
                for (const std::wstring& path : paths) seen[reader].push_back(EntryReadings(host, path, icons[reader]));
        });
    tchost::RunConcurrently(bodies);
    EXPECT_EQ(wrong.load(), 0);

    std::map<std::wstring, HICON> reference;
    std::vector<std::vector<std::wstring>> expected;
    for (const std::wstring& path : paths) expected.push_back(EntryReadings(host, path, reference));
    EXPECT_TRUE(reference.count(L"tovrel-on large") && reference.count(L"tovrel-on small"));
    for (int reader = 0; reader < kReaders; ++reader) {
        ASSERT_EQ(seen[reader].size(), expected.size() * (kRounds / 3));
        for (size_t i = 0; i < seen[reader].size(); ++i)
            ASSERT_EQ(seen[reader][i], expected[i % expected.size()]) << U8(paths[i % paths.size()]);
        EXPECT_EQ(icons[reader], reference);  // one icon per kind and size, whoever loaded it
    }
}

namespace {

bool StartsWithTypeCode(const std::wstring& name) {
    for (const wchar_t* code : {L"WLX ", L"WCX ", L"WDX ", L"WFX "})
        if (name.compare(0, 4, code) == 0) return true;
    return false;
}

}  // namespace

// The settings change (FsSetDefaultParams with the type codes on, then off) while background threads
// list the list view's root: each listing shows the plugins under one set of settings, every name
// with its type code or none.
TEST(Concurrency, EachListingSeesOneSetOfSettings) {
    RealHost real("View=1\r\n");
    tchost::TcHost& host = real.host;
    const std::string iniName = U8(host.FsPluginIni());
    std::atomic<bool> done{false};
    std::atomic<int> listings{0}, mixed{0};
    auto lister = [&] {
        while (!done) {
            int withCode = 0, plugins = 0;
            for (const std::wstring& name : host.List(L"\\").Names()) {
                if (name == L"By extension" || name == L"Order" || name == L"Settings") continue;
                ++plugins;
                if (StartsWithTypeCode(name)) ++withCode;
            }
            ++listings;
            if (withCode != 0 && withCode != plugins) ++mixed;
        }
    };
    tchost::RunConcurrently({lister, lister, lister, [&] {
                                 for (int round = 0; round < 120; ++round) {
                                     WriteBytes(host.FsPluginIni(), std::string("[Tovrel]\r\nView=1\r\nListShowType=") +
                                                                        (round % 2 ? "0" : "1") + "\r\n");
                                     host.SetDefaultParams(iniName);
                                 }
                                 done = true;
                             }});
    EXPECT_GT(listings.load(), 100);
    EXPECT_EQ(mixed.load(), 0) << "of " << listings.load() << " listings";
}
