// OK in the order window after reversing a tab of 400 listers (each with its plugin file), against
// the least one rename of one plugin must do to the same file: read it once, write its backup once
// and write it once, in a bare loop. A backup is written as every change writes it, so that a change
// that fails never leaves it worse: whole, to a file of its own, which takes the backup's name once
// the file is written. (The figure against a backup written over the older one in place is printed
// too.) Then opening the window on the same file and closing it, against one change of the same
// file: one lister moved from the end to the front.

#include "bench_support.h"

#include "config/file_io.h"
#include "config/plugin_order.h"
#include "config/plugin_records.h"
#include "settings/manager_settings.h"
#include "ui/order_apply.h"
#include "ui/order_window.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int kListers = 400;

// The lister tab as the window shows it when it opens on the file as it is now, reversed.
OrderTab ReversedListerTab(const TcContext& context) {
    OrderWindowState state;
    LoadOrderTabs(state, context);
    OrderTab tab = state.tabs[0];
    if (tab.order.size() != kListers) BenchFail("expected " + std::to_string(kListers) + " listers in the tab");
    std::reverse(tab.order.begin(), tab.order.end());
    tab.dirty = true;
    return tab;
}

void Apply(const OrderTab& tab) {
    std::wstring error;
    bool saved = false;
    if (!ApplyTabOrder(tab, error, &saved) || !saved) BenchFail("applying the tab failed: " + U8(error));
}

// Opening the order window on the same file and closing it with Cancel: everything the window does
// before it is shown (reading the three tabs, choosing the tab, the layout), then dropping what it
// read. Cancel writes nothing. Measured against the same one change.
void TimeOrderOpening(const TcContext& context, const std::function<void()>& oneChange) {
    auto openAndCancel = [&] {
        auto state = std::make_unique<OrderWindowState>();
        BuildUiThemeForDpi(state->theme, nullptr, ThemeLight, 96);
        PrepareOrderWindow(*state, context, Lister, 1040);
        if (state->tabs[0].entries.size() != kListers) BenchFail("the window did not show the listers");
    };
    const int repetitions = 9;
    const Timings times = TimeAgainstBaseline(repetitions, openAndCancel, oneChange);
    printf("order-open: opening the window on %d listers with their files and closing it: %.1f ms (best of %d)\n",
           kListers, times.measured, repetitions);
    printf("order-open: one change of the same file: %.1f ms (best of %d)\n", times.baseline, repetitions);
    PrintRatio("order-open", times.measured, times.baseline);
}

}  // namespace

int main() {
    BenchFolderOptions options;
    options.listers = kListers;
    options.contents = 50;
    options.packers = 20;
    options.packerExtensions = 60;
    options.fileSystems = 20;
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder(options);
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) BenchFail(U8(error));
    std::string ini;
    ReadFileBytes(context.wincmdIni, ini);

    // Two tabs that undo each other: the first reverses the file's listers, the second (as the window
    // would show the reversed file) reverses them back. OK takes turns with them.
    const OrderTab reverse = ReversedListerTab(context);
    Apply(reverse);
    const OrderTab back = ReversedListerTab(context);
    Apply(back);
    std::string after;
    ReadFileBytes(context.wincmdIni, after);
    if (after != ini) BenchFail("reversing twice did not give the file back");

    // The bare rename works on a copy of the same file: one read, one backup, one write of it.
    const std::wstring copy = folder->tc.Path(L"wincmd-copy.ini");
    if (!CopyFileW(context.wincmdIni.c_str(), copy.c_str(), FALSE)) BenchFail("cannot copy wincmd.ini");
    const std::wstring backup = copy + L".tovrel-bak";
    const std::wstring newBackup = backup + L".new";

    // The one change of the opening's baseline works on the same copy: the last lister to the front,
    // then back.
    TcContext copyContext = context;
    copyContext.wincmdIni = copy;
    PluginEntry last = reverse.entries.back();
    int moves = 0;
    auto oneChange = [&] {
        const bool toFront = moves++ % 2 == 0;
        last.position = toFront ? kListers - 1 : 0;
        if (!MovePlugin(copyContext, last, toFront ? 0 : kListers - 1, error)) BenchFail("the move failed: " + U8(error));
    };

    int turn = 0;
    auto ok = [&] { Apply(turn++ % 2 == 0 ? reverse : back); };
    auto oneRename = [&] {
        std::string bytes;
        if (!ReadFileBytes(copy, bytes)) BenchFail("cannot read the copy");
        WriteBytes(newBackup, bytes);
        WriteBytes(copy, bytes);
        if (!MoveFileExW(newBackup.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING)) BenchFail("cannot keep the backup");
    };
    auto oneRenameBackupInPlace = [&] {
        std::string bytes;
        if (!ReadFileBytes(copy, bytes)) BenchFail("cannot read the copy");
        WriteBytes(backup, bytes);
        WriteBytes(copy, bytes);
    };

    const int repetitions = 9;
    const Timings inPlace = TimeAgainstBaseline(repetitions, ok, oneRenameBackupInPlace);
    printf("order: against a backup written over the older one in place (%.1f ms): %.2f\n", inPlace.baseline,
           inPlace.measured / inPlace.baseline);
    const Timings times = TimeAgainstBaseline(repetitions, ok, oneRename);

    printf("order: OK after reversing %d listers with their files in a %zu-byte wincmd.ini: %.1f ms (best of %d)\n",
           kListers, ini.size(), times.measured, repetitions);
    printf("order: one rename's least work on the same file (one read, one backup to a new file that takes the "
           "backup's name, one write): %.1f ms (best of %d)\n",
           times.baseline, repetitions);
    PrintRatio("order", times.measured, times.baseline);
    TimeOrderOpening(context, oneChange);
    return 0;
}
