// Building the plugin records of all four kinds from a large configuration, against the least any
// reader must do: open each plugin file once, read its first 1024 bytes and its version strings.

#include "bench_support.h"

#include "config/plugin_records.h"

#include <windows.h>

#include <cstdio>

namespace {

// The floor: per plugin file one open and read of its head, then its two version strings.
size_t BareLoop(const std::vector<std::wstring>& files) {
    size_t found = 0;
    for (const std::wstring& path : files) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char head[1024];
        DWORD read = 0;
        ReadFile(file, head, sizeof(head), &read, nullptr);
        CloseHandle(file);

        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) continue;
        std::vector<unsigned char> data(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) continue;
        WORD* translation = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                            &length) || length < 4)
            continue;
        wchar_t key[64];
        void* value = nullptr;
        UINT chars = 0;
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translation[0], translation[1]);
        found += VerQueryValueW(data.data(), key, &value, &chars) ? 1 : 0;
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translation[0], translation[1]);
        found += VerQueryValueW(data.data(), key, &value, &chars) ? 1 : 0;
    }
    return found;
}

}  // namespace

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
    auto bare = [&] { versions = BareLoop(folder->pluginFiles); };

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
