// How the cost of each step grows with the configuration: every step that Total Commander or the
// user sets off is timed on a configuration of size n and on one of size 4n, in one run. A step
// that costs in proportion to its input takes four times as long at 4n: its growth, the time at 4n
// over four times the time at n, is then about 1. The ratio line gives the largest growth.
//
// Size n: n listers, n content plugins, n/4 packers sharing n extensions, n/8 file-system plugins,
// one packer with 4n extensions of its own, one lister whose detect string names 4n extensions, and
// a wincmd.ini padded to n x 4 KB. The plugin shows the list view with numbers, so that the root
// holds every plugin and a rename at the root reorders.

#include "bench_support.h"

#include "config/plugin_records.h"
#include "config/registration_changes.h"
#include "host/tc_host.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kN = 200;

struct Step {
    const char* name;
    double at[2] = {0, 0};  // best time in ms at n and at 4n
};

enum StepIndex { TypeFolders, ByExtension, Root, Fields, Icons, Rename, PackerToggle, kStepCount };

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The best of `repetitions` runs after one to warm up; `prepare` runs untimed before each.
double Best(int repetitions, const std::function<void()>& run, const std::function<void()>& prepare = {}) {
    double best = 0;
    for (int i = 0; i <= repetitions; ++i) {
        if (prepare) prepare();
        const double start = Now();
        run();
        const double took = Now() - start;
        if (i == 1 || (i > 1 && took < best)) best = took;
    }
    return best;
}

BenchFolderOptions OptionsFor(int n) {
    BenchFolderOptions options;
    options.listers = n;
    options.contents = n;
    options.packers = n / 4;
    options.packerExtensions = n;
    options.fileSystems = n / 8;
    options.bigPackerExtensions = 4 * n;
    options.longDetectExtensions = 4 * n;
    options.paddedSize = static_cast<size_t>(n) * 4096;
    return options;
}

// The root entry of the lister with the highest number: "WLX NN lister...".
std::wstring LastNumberedLister(const std::vector<std::wstring>& names) {
    std::wstring last;
    for (const std::wstring& name : names)
        if (name.rfind(L"WLX ", 0) == 0 && name.find(L" (") == std::wstring::npos) last = name;
    return last;
}

void MeasureAt(int n, int column, Step (&steps)[kStepCount]) {
    std::unique_ptr<BenchFolder> folder = BuildBenchFolder(OptionsFor(n));
    WriteBytes(folder->tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=1\r\nListShowNumber=1\r\n");
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) BenchFail(U8(error));
    tchost::TcHost host;
    StartBenchHost(host, folder->tc.dir.path());

    const size_t plugins = static_cast<size_t>(n + 1 + n + n / 4 + 1 + n / 8);
    const int heavy = 3, light = 5;

    size_t count = 0;
    steps[TypeFolders].at[column] = Best(heavy, [&] { count = ListTypeFolders(host); });
    if (count != plugins) BenchFail("type folders: " + std::to_string(count) + " of " + std::to_string(plugins));

    steps[ByExtension].at[column] = Best(heavy, [&] { count = host.List(L"\\By extension").items.size(); });
    const size_t extensions = static_cast<size_t>(n + 4 * n + n + n + 4 * n);
    if (count != extensions)
        BenchFail("By extension: " + std::to_string(count) + " of " + std::to_string(extensions) + " folders");

    std::vector<std::wstring> names;
    steps[Root].at[column] = Best(heavy, [&] { names = host.List(L"\\").Names(); });
    if (names.size() != plugins + 3)  // the By extension folder, Order and Settings
        BenchFail("root: " + std::to_string(names.size()) + " entries");

    steps[Fields].at[column] = Best(light, [&] {
        count = 0;
        for (const std::wstring& name : names)
            for (int field = 0; field < 8; ++field) {
                const int type = host.ContentGetValue(L"\\" + name, field, 0)->type;
                if (type == tchost::ft_numeric_32 || type == tchost::ft_stringw) ++count;
            }
    });
    if (count < plugins * 6) BenchFail("fields: only " + std::to_string(count) + " values");

    steps[Icons].at[column] = Best(light, [&] {
        count = 0;
        for (const std::wstring& name : names) {
            const int result = host.ExtractCustomIcon(L"\\" + name, tchost::FS_ICONFLAG_SMALL)->result;
            count += result == tchost::FS_ICON_EXTRACTED;
        }
    });
    // Every plugin, Order and Settings (wine has no stock folder icon for the By extension folder).
    if (count < plugins + 2) BenchFail("icons: " + std::to_string(count) + " of " + std::to_string(plugins + 2));

    // The last lister moves to the top; the listing before each rename is not timed.
    std::wstring from, to;
    steps[Rename].at[column] = Best(
        light,
        [&] {
            const std::optional<int> result = host.RenMovFile(L"\\" + from, L"\\" + to, true, false);
            if (!result || *result != tchost::FS_FILE_OK) BenchFail("rename of " + U8(from) + " failed");
        },
        [&] {
            from = LastNumberedLister(host.List(L"\\").Names());
            const size_t blank = from.find(L' ', 4);
            if (blank == std::wstring::npos) BenchFail("no numbered lister at the root");
            to = L"WLX 00" + from.substr(blank);
        });

    // The packer with 4n extensions switched off and on again.
    PluginEntry big;
    for (const PluginEntry& entry : LoadPluginEntries(context, Packer))
        if (entry.name == L"bigpack") big = entry;
    if (big.extensions.size() != static_cast<size_t>(4 * n)) BenchFail("bigpack not found");
    PluginEntry bigOff = big;
    bigOff.enabled = false;
    steps[PackerToggle].at[column] = Best(light, [&] {
        if (!SetPluginEnabled(context, big, false, error) || !SetPluginEnabled(context, bigOff, true, error))
            BenchFail("switching bigpack failed: " + U8(error));
    });
    for (const PluginEntry& entry : LoadPluginEntries(context, Packer))
        if (entry.name == L"bigpack" && entry.extensions.size() != static_cast<size_t>(4 * n))
            BenchFail("bigpack lost extensions");
}

}  // namespace

int main() {
    Step steps[kStepCount] = {{"the four type folders listed"}, {"By extension listed"},
                              {"the root listed in list view"},   {"eight fields of every root entry"},
                              {"the icon of every root entry"},   {"a rename to 00 at the root"},
                              {"a packer with 4n extensions switched off and on"}};
    MeasureAt(kN, 0, steps);
    MeasureAt(4 * kN, 1, steps);

    printf("scale: n = %d (%d listers, %d content plugins, %d packers, %d file-system plugins, and one lister and "
           "one packer with 4n extensions each)\n",
           kN, kN, kN, kN / 4, kN / 8);
    double largest = 0;
    for (const Step& step : steps) {
        const double growth = step.at[0] > 0 ? step.at[1] / (4 * step.at[0]) : 0;
        largest = std::max(largest, growth);
        printf("scale: %s: %.1f ms at n, %.1f ms at 4n, growth %.2f\n", step.name, step.at[0], step.at[1], growth);
    }
    printf("scale: ratio %.2f\n", largest);
    fflush(stdout);
    return 0;
}
