// The custom icon of every entry of the four type folders, small and large, against listing the
// same folders: an icon costs no more than the row it belongs to.

#include "bench_support.h"

#include "host/tc_host.h"

#include <cstdio>

int main() {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder();
    tchost::TcHost host;
    StartBenchHost(host, folder->tc.dir.path());

    std::vector<std::wstring> entries;
    for (const std::wstring path : kTypeFolders)
        for (const std::wstring& name : host.List(path).Names()) entries.push_back(path + L"\\" + name);

    size_t listed = 0, icons = 0;
    auto list = [&] { listed = ListTypeFolders(host); };
    auto extract = [&] {
        icons = 0;
        for (const std::wstring& entry : entries)
            for (int flags : {0, tchost::FS_ICONFLAG_SMALL})
                icons += host.ExtractCustomIcon(entry, flags)->result == tchost::FS_ICON_EXTRACTED;
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, extract, list);
    if (listed != 550 || icons != 1100)
        BenchFail("expected 550 entries and 1100 icons, listed " + std::to_string(listed) + ", icons " +
                  std::to_string(icons));

    printf("icons: FsExtractCustomIconW for the 550 entries, small and large: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("icons: the four type folders listed: %.1f ms (best of %d)\n", times.baseline, repetitions);
    PrintRatio("icons", times.measured, times.baseline);
    return 0;
}
