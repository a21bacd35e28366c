// Total Commander calls the exports from its panel thread and from background threads at once:
// listings beside listings, and copies of entries while the panel lists the same folder.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>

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
