// Building the plugin records of all four kinds from a large configuration, against the least any
// reader must do: open each plugin file once, read its first 1024 bytes and its version strings.

#include "bench_support.h"

#include "config/plugin_records.h"

#include <cstdio>

int main() {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder();
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) BenchFail(U8(error));

    size_t records = 0, versions = 0;
    auto load = [&] {
        records = 0;
        for (int kind = Lister; kind <= FileSystem; ++kind)
            for (const PluginEntry& entry : LoadPluginEntries(context, static_cast<PluginType>(kind)))
                records += entry.version.empty() ? 0 : 1;
    };
    auto bare = [&] { versions = InspectPluginFilesBare(folder->pluginFiles); };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, load, bare);
    if (records != 550 || versions != 2 * folder->pluginFiles.size())
        BenchFail("expected 550 records with versions, got " + std::to_string(records) + " (bare loop: " +
                  std::to_string(versions / 2) + " of " + std::to_string(folder->pluginFiles.size()) + ")");

    printf("records: LoadPluginEntries, 4 kinds, %zu plugin files: %.1f ms (best of %d)\n",
           folder->pluginFiles.size(), times.measured, repetitions);
    printf("records: bare loop, open + 1024 bytes + version strings: %.1f ms (best of %d)\n", times.baseline,
           repetitions);
    PrintRatio("records", times.measured, times.baseline);
    return 0;
}
