// Listing each type folder through the DLL's exports, as Total Commander does it (FsFindFirstW to
// FsFindClose), against building the plugin records of the same kinds that the listings show.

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

    size_t listed = 0, records = 0;
    auto list = [&] { listed = ListTypeFolders(host); };
    auto load = [&] {
        records = 0;
        for (int kind = Lister; kind <= FileSystem; ++kind)
            records += LoadPluginEntries(context, static_cast<PluginType>(kind)).size();
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, list, load);
    if (listed != 550 || records != 550)
        BenchFail("expected 550 entries, listed " + std::to_string(listed) + ", records " + std::to_string(records));

    printf("listing: the four type folders through FsFindFirstW/FsFindNextW/FsFindClose: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("listing: LoadPluginEntries of the same four kinds: %.1f ms (best of %d)\n", times.baseline, repetitions);
    PrintRatio("listing", times.measured, times.baseline);
    return 0;
}
