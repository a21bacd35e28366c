// Installing a plugin archive through FsPutFileW (the real DLL, started by the test host), against
// the least such an installation must do: the same tar.exe extracting the same archive and the same
// files copied into place by hand.
//
// The archive holds a 2 MB lister plugin, its 32-bit twin of the same size and a pluginst.inf.

#include "bench_support.h"

#include "host/tc_host.h"
#include "install/archive_extract.h"
#include "support/tiny_plugins.h"
#include "support/zip_archive.h"

#include <windows.h>

#include <cstdio>

namespace {

const size_t kPluginSize = 2 << 20;
const char kIni[] = "[Configuration]\r\nx=1\r\n";

// A tiny plugin grown to `size` bytes with data that does not compress (as real code does not).
std::string GrownPlugin(unsigned short machine) {
    std::string bytes = ReadBytes(TinyPluginPath(kTinyLister));
    if (bytes.size() < 64) BenchFail("tiny lister missing");
    uint32_t state = 12345;
    while (bytes.size() < kPluginSize) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t offset = b[60] | (b[61] << 8) | (b[62] << 16) | (static_cast<size_t>(b[63]) << 24);
    bytes[offset + 4] = static_cast<char>(machine & 0xFF);
    bytes[offset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}

}  // namespace

int main() {
    TempDir work;
    TcFolder tc;
    tc.WriteIni(kIni);
    MakeDirs(tc.Path(L"plugins"));
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nAskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
    const std::wstring archive = work.Path(L"viewer.zip");
    WriteBytes(archive, BuildZip({{"pluginst.inf", "[plugininstall]\r\ntype=wlx\r\nfile=Viewer.wlx\r\n"
                                                   "description=A viewer\r\ndefaultdir=Viewer\r\n"},
                                  {"Viewer.wlx", GrownPlugin(0x14C)},
                                  {"Viewer.wlx64", GrownPlugin(0x8664)}}));

    tchost::TcHost host;
    StartBenchHost(host, tc.dir.path());

    const std::wstring installed = tc.Path(L"plugins\\wlx\\Viewer");
    auto install = [&] {
        RemoveTree(installed);
        tc.WriteIni(kIni);
        std::optional<int> result = host.PutFile(archive, L"\\Lister\\viewer.zip", 0);
        if (!result || *result != tchost::FS_FILE_OK) BenchFail("the installation failed");
    };
    const std::wstring byHand = work.Path(L"by hand");
    auto bare = [&] {
        RemoveTree(byHand);
        tc.WriteIni(kIni);
        const std::wstring extracted = work.Path(L"extracted");
        CreateDirectoryW(extracted.c_str(), nullptr);
        if (ExtractArchive(archive, extracted) != 0) BenchFail("tar.exe failed");
        CreateDirectoryW(byHand.c_str(), nullptr);
        for (const wchar_t* name : {L"Viewer.wlx", L"Viewer.wlx64"})
            if (!CopyFileW((extracted + L"\\" + name).c_str(), (byHand + L"\\" + name).c_str(), FALSE))
                BenchFail("copy failed");
        RemoveTree(extracted);
    };

    const int repetitions = 7;
    const Timings times = TimeAgainstBaseline(repetitions, install, bare);
    install();
    if (ReadBytes(tc.Ini()).find("0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx") == std::string::npos)
        BenchFail("the plugin was not registered");

    printf("install: FsPutFileW of a zip with two 2 MB plugin files and pluginst.inf: %.1f ms (best of %d)\n",
           times.measured, repetitions);
    printf("install: tar.exe extracting it + copying the two files by hand: %.1f ms (best of %d)\n", times.baseline,
           repetitions);
    PrintRatio("install", times.measured, times.baseline);
    return 0;
}
