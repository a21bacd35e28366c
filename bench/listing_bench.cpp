// Listing each type folder, the By extension folder and one extension folder through the DLL's
// exports, as Total Commander does it (FsFindFirstW to FsFindClose), against building the plugin
// records that those listings show: the four kinds once for the type folders, and once more for each
// of the two extension listings, which gather all four kinds.

#include "bench_support.h"

#include "config/plugin_records.h"
#include "host/tc_host.h"

#include <cstdio>

int main() {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder();
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) BenchFail(U8(error));

    tchost::TcHost host;
    StartBenchHost(host, folder->tc.dir.path());

    // Every lister, content plugin and packer extension of the folder is an extension folder.
    const size_t kExtensionFolders = 200 + 200 + 300;
    const std::wstring kExtensionFolder = L"\\By extension\\l007";

    size_t listed = 0, extensionFolders = 0, inFolder = 0, records = 0;
    auto list = [&] {
        listed = ListTypeFolders(host);
        extensionFolders = host.List(L"\\By extension").items.size();
        inFolder = host.List(kExtensionFolder).items.size();
    };
    auto load = [&] {
        records = 0;
        for (int round = 0; round < 3; ++round)
            for (int kind = Lister; kind <= FileSystem; ++kind)
                records += LoadPluginEntries(context, static_cast<PluginType>(kind)).size();
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, list, load);
    if (listed != 550 || extensionFolders != kExtensionFolders || inFolder != 1 || records != 3 * 550)
        BenchFail("expected 550 entries, " + std::to_string(kExtensionFolders) +
                  " extension folders and 1 entry in " + U8(kExtensionFolder) + "; listed " +
                  std::to_string(listed) + ", " + std::to_string(extensionFolders) + " and " +
                  std::to_string(inFolder) + ", records " + std::to_string(records));

    printf("listing: the four type folders, By extension and one extension folder through "
           "FsFindFirstW/FsFindNextW/FsFindClose: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("listing: LoadPluginEntries of the four kinds, three times: %.1f ms (best of %d)\n", times.baseline,
           repetitions);
    PrintRatio("listing", times.measured, times.baseline);
    return 0;
}
