// Switching plugins off and on in a 1 MB wincmd.ini, against the least any change of the file must
// do: read it, copy it to the backup and write it back.

#include "bench_support.h"

#include "config/file_io.h"
#include "config/plugin_records.h"
#include "config/registration_changes.h"

#include <windows.h>

#include <cstdio>

namespace {

const int kChanges = 200;

// The floor: read the whole file, copy it to the backup, write it back in place. One buffer serves
// every reading, as the plugin keeps the room of a long file's bytes for the next one.
void BareLoop(const std::wstring& path) {
    std::string bytes;
    for (int i = 0; i < kChanges; ++i) {
        if (!ReadFileBytes(path, bytes)) BenchFail("cannot read " + U8(path));
        CopyFileW(path.c_str(), (path + L".tovrel-bak").c_str(), FALSE);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) BenchFail("cannot write " + U8(path));
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        SetEndOfFile(file);
        CloseHandle(file);
    }
}

// Every n-th record of a kind, so that the plugins switched lie all over their sections.
void PickSpread(const std::vector<PluginEntry>& entries, size_t count, std::vector<PluginEntry>& out) {
    const size_t step = entries.size() / count;
    for (size_t i = 0; i < count && i * step < entries.size(); ++i) out.push_back(entries[i * step]);
}

}  // namespace

int main() {
    BenchFolderOptions options;
    options.paddedSize = 1 << 20;
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder(options);
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) BenchFail(U8(error));
    std::string ini;
    ReadFileBytes(context.wincmdIni, ini);

    // 25 plugins of each kind, each switched off and on again: 200 changes.
    std::vector<PluginEntry> subjects;
    for (int kind = Lister; kind <= FileSystem; ++kind)
        PickSpread(LoadPluginEntries(context, static_cast<PluginType>(kind)), kChanges / 8, subjects);
    if (subjects.size() * 2 != kChanges) BenchFail("expected " + std::to_string(kChanges / 2) + " plugins");

    auto changes = [&] {
        for (const PluginEntry& entry : subjects) {
            PluginEntry disabled = entry;
            disabled.enabled = false;
            if (!SetPluginEnabled(context, entry, false, error) || !SetPluginEnabled(context, disabled, true, error))
                BenchFail("change of " + U8(entry.name) + " failed: " + U8(error));
        }
    };
    auto bare = [&] { BareLoop(context.wincmdIni); };

    const int repetitions = 5;
    const Timings times = TimeAgainstBaseline(repetitions, changes, bare);
    size_t records = 0;
    for (int kind = Lister; kind <= FileSystem; ++kind)
        for (const PluginEntry& entry : LoadPluginEntries(context, static_cast<PluginType>(kind)))
            records += entry.enabled ? 1 : 0;
    if (records != 550) BenchFail("expected 550 enabled records afterwards, got " + std::to_string(records));

    printf("changes: %d enable/disable operations on a %zu-byte wincmd.ini: %.1f ms (best of %d)\n", kChanges,
           ini.size(), times.measured, repetitions);
    printf("changes: bare loop, %d x read + backup copy + write back: %.1f ms (best of %d)\n", kChanges,
           times.baseline, repetitions);
    PrintRatio("changes", times.measured, times.baseline);
    return 0;
}
