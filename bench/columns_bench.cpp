// Listing each type folder and reading all eight content fields of every entry, as Total Commander
// does for a panel with custom columns, against the listing alone: the values come from the cache
// the listing filled.

#include "bench_support.h"

#include "host/tc_host.h"

#include <cstdio>

int main() {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder();
    tchost::TcHost host;
    StartBenchHost(host, folder->tc.dir.path());

    size_t listed = 0, values = 0;
    auto list = [&] { listed = ListTypeFolders(host); };
    auto listAndRead = [&] {
        listed = 0;
        values = 0;
        for (const std::wstring path : kTypeFolders) {
            const tchost::Listing listing = host.List(path);
            listed += listing.items.size();
            for (const WIN32_FIND_DATAW& item : listing.items)
                for (int field = 0; field < 8; ++field) {
                    const int type = host.ContentGetValue(path + L"\\" + item.cFileName, field, 0)->type;
                    if (type == tchost::ft_numeric_32 || type == tchost::ft_stringw || type == tchost::ft_fieldempty)
                        ++values;
                }
        }
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, listAndRead, list);
    if (listed != 550 || values != 550 * 8)
        BenchFail("expected 550 entries and 4400 values, listed " + std::to_string(listed) + ", values " +
                  std::to_string(values));

    printf("columns: the four type folders listed, all eight fields of every entry read: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("columns: the four type folders listed: %.1f ms (best of %d)\n", times.baseline, repetitions);
    PrintRatio("columns", times.measured, times.baseline);
    return 0;
}
