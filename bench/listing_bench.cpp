// Listing through the DLL's exports, as Total Commander does it (FsFindFirstW to FsFindClose): the
// four type folders, By extension, one extension folder and the root in the flat view, against the
// least each of those listings must do: read wincmd.ini once and look at each plugin file it shows
// once (its first 1024 bytes and its version strings), in a bare loop.

#include "bench_support.h"

#include "config/file_io.h"
#include "host/tc_host.h"

#include <cstdio>

int main() {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder();
    const std::wstring path = folder->tc.dir.path();

    tchost::TcHost host;
    StartBenchHost(host, path);
    // A second copy of the plugin shows the same folder flat, as the list view does.
    WriteBytes(folder->tc.Path(L"fsplugin-flat.ini"), "[Tovrel]\r\nView=1\r\n");
    tchost::TcHost flat;
    StartOwnBenchHost(flat, path, 8, folder->tc.Path(L"fsplugin-flat.ini"));

    // Every lister, content plugin and packer extension of the folder is an extension folder.
    const size_t kExtensionFolders = 200 + 200 + 300;
    const std::wstring kExtensionFolder = L"\\By extension\\l007";

    size_t listed = 0, extensionFolders = 0, inFolder = 0, atRoot = 0;
    auto list = [&] {
        listed = ListTypeFolders(host);
        extensionFolders = host.List(L"\\By extension").items.size();
        inFolder = host.List(kExtensionFolder).items.size();
        atRoot = flat.List(L"\\").items.size();
    };

    // The least work: each type folder reads wincmd.ini and looks at the files of its kind; By
    // extension, the extension folder and the flat root each read it and look at every file.
    const wchar_t* const kinds[4] = {L"wlx", L"wcx", L"wdx", L"wfx"};
    std::vector<std::wstring> filesOfKind[4];
    for (int kind = 0; kind < 4; ++kind) filesOfKind[kind] = PluginFilesOfKind(*folder, kinds[kind]);
    size_t versions = 0;
    auto bare = [&] {
        versions = 0;
        std::string ini;
        for (int kind = 0; kind < 4; ++kind) {
            ReadFileBytes(folder->tc.Ini(), ini);
            versions += InspectPluginFilesBare(filesOfKind[kind]);
        }
        for (int listing = 0; listing < 3; ++listing) {
            ReadFileBytes(folder->tc.Ini(), ini);
            versions += InspectPluginFilesBare(folder->pluginFiles);
        }
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, list, bare);
    // The root shows every plugin, By extension, Order and Settings.
    if (listed != 550 || extensionFolders != kExtensionFolders || inFolder != 1 || atRoot != 553 ||
        versions != 2 * 4 * folder->pluginFiles.size())
        BenchFail("expected 550 entries, " + std::to_string(kExtensionFolders) + " extension folders, 1 entry in " +
                  U8(kExtensionFolder) + " and 553 at the root; listed " + std::to_string(listed) + ", " +
                  std::to_string(extensionFolders) + ", " + std::to_string(inFolder) + " and " +
                  std::to_string(atRoot) + "; the bare loop found " + std::to_string(versions) + " versions");

    printf("listing: the four type folders, By extension, one extension folder and the flat root through "
           "FsFindFirstW/FsFindNextW/FsFindClose: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("listing: per listing one read of wincmd.ini and one look at each plugin file it shows: %.1f ms "
           "(best of %d)\n",
           times.baseline, repetitions);
    PrintRatio("listing", times.measured, times.baseline);
    return 0;
}
