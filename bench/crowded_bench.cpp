// Installing a plugin file through FsPutFileW and uninstalling it again through FsDeleteFileW in a
// configuration as crowded as real ones (a packer named by 1,000 extension lines, a lister switched
// off 1,000 times, 200 other plugins), against the same in a configuration of two listers. What an
// install or uninstall must do does not grow with lines that name the same file again.

#include "bench_support.h"

#include "host/tc_host.h"
#include "support/tiny_plugins.h"

#include <windows.h>

#include <cstdio>

namespace {

// One configuration with its own copy of the plugin started on it.
struct Configuration {
    std::unique_ptr<BenchFolder> folder;
    tchost::TcHost host;
    std::wstring listedName;  // the lister folder's name of the installed plugin: after every lister
};

void SetUp(Configuration& configuration, const BenchFolderOptions& options, int pluginNr) {
    configuration.folder = BuildBenchFolder(options);
    WriteBytes(configuration.folder->tc.Path(L"fsplugin.ini"), kQuietSettings);
    StartOwnBenchHost(configuration.host, configuration.folder->tc.dir.path(), pluginNr);
    wchar_t number[16];
    swprintf(number, 16, L"%02d", options.listers);
    configuration.listedName = std::wstring(number) + L" viewer";
}

}  // namespace

int main() {
    BenchFolderOptions crowdedOptions;
    crowdedOptions.listers = 100;
    crowdedOptions.contents = 60;
    crowdedOptions.packers = 30;
    crowdedOptions.packerExtensions = 60;
    crowdedOptions.fileSystems = 10;
    crowdedOptions.bigPackerExtensions = 1000;
    crowdedOptions.switchedOffLines = 1000;
    BenchFolderOptions twoListers;
    twoListers.listers = 2;
    twoListers.contents = twoListers.packers = twoListers.packerExtensions = twoListers.fileSystems = 0;

    Configuration crowded, plain;
    SetUp(crowded, crowdedOptions, 11);
    SetUp(plain, twoListers, 12);

    TempDir drop;
    const std::wstring dropped = drop.Path(L"viewer.wlx64");
    CopyTinyPlugin(kTinyLister, dropped);

    auto inCrowded = [&] {
        ActivateBenchHost(crowded.host);
        InstallAndUninstall(crowded.host, dropped, crowded.listedName);
    };
    auto inPlain = [&] {
        ActivateBenchHost(plain.host);
        InstallAndUninstall(plain.host, dropped, plain.listedName);
    };

    const int repetitions = 5;
    const Timings times = TimeAgainstBaseline(repetitions, inCrowded, inPlain);

    printf("crowded: install and uninstall of a lister file beside a packer of 1000 extension lines, a lister "
           "switched off 1000 times and 200 other plugins: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("crowded: the same beside two listers: %.1f ms (best of %d)\n", times.baseline, repetitions);
    PrintRatio("crowded", times.measured, times.baseline);
    return 0;
}
