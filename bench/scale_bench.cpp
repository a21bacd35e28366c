// How the cost of each step grows with the configuration: every step that Total Commander or the
// user sets off is timed on a configuration of size n and on one of size 8n, in one run. A step
// that costs in proportion to its input takes eight times as long at 8n: its growth, the time at 8n
// over eight times the time at n, is then about 1. The ratio line gives the largest growth.
//
// Size n: n listers, n content plugins, n/4 packers sharing n extensions, n/8 file-system plugins,
// one more packer with 4n extensions of its own, one more lister whose detect string names 4n
// extensions, one more lister switched off by 4n lines of [InactivePlugins], and a wincmd.ini padded
// to n x 20 KB (16 MB at 8n). The plugin shows the list view with numbers, so that the root holds
// every plugin and a rename at the root reorders.
//
// Both configurations stand side by side, each with its own copy of the plugin loaded, and the two
// sizes take turns at every repetition of a step: a machine that gets busier half way through slows
// both alike instead of one.

#include "bench_support.h"

#include "config/plugin_records.h"
#include "config/registration_changes.h"
#include "host/tc_host.h"
#include "support/tiny_plugins.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kN = 100;
const int kGrowth = 8;  // the larger configuration is of size kGrowth x n

BenchFolderOptions OptionsFor(int n) {
    BenchFolderOptions options;
    options.listers = n;
    options.contents = n;
    options.packers = n / 4;
    options.packerExtensions = n;
    options.fileSystems = n / 8;
    options.bigPackerExtensions = 4 * n;
    options.longDetectExtensions = 4 * n;
    options.switchedOffLines = 4 * n;
    options.paddedSize = static_cast<size_t>(n) * 20 * 1024;
    return options;
}

// One configuration with the test host started on it (its own copy of the plugin, so that each
// size keeps its own listings and settings).
struct Configuration {
    int n = 0;
    std::unique_ptr<BenchFolder> folder;
    tchost::TcHost host;
    TcContext context;
    std::vector<std::wstring> rootNames;
    PluginEntry bigPacker;
    size_t plugins = 0;  // every registered plugin, and every switched-off line of "lone"
    std::wstring dropped;     // a plugin file to install
    std::wstring listedName;  // the name it is then listed by: after every enabled lister

    // Points COMMANDER_PATH and COMMANDER_INI at this configuration, which is where the plugin and
    // LoadPluginEntries look for wincmd.ini.
    void Activate() const { ActivateBenchHost(host); }
};

void SetUp(Configuration& configuration, int n, int pluginNr) {
    configuration.n = n;
    configuration.plugins = static_cast<size_t>(n + 1 + n + n / 4 + 1 + n / 8 + 4 * n);
    configuration.folder = BuildBenchFolder(OptionsFor(n));
    const std::wstring path = configuration.folder->tc.dir.path();
    WriteBytes(path + L"\\fsplugin.ini", std::string(kQuietSettings) + "View=1\r\nListShowNumber=1\r\n");
    configuration.dropped = path + L"\\viewer.wlx64";
    CopyTinyPlugin(kTinyLister, configuration.dropped);
    wchar_t number[16];
    swprintf(number, 16, L"%02d", n + 1);
    configuration.listedName = L"WLX " + std::wstring(number) + L" viewer";
    StartOwnBenchHost(configuration.host, path, pluginNr);
    configuration.Activate();
    std::wstring error;
    if (!configuration.context.Locate(error)) BenchFail(U8(error));
    for (const PluginEntry& entry : LoadPluginEntries(configuration.context, Packer))
        if (entry.name == L"bigpack") configuration.bigPacker = entry;
    if (configuration.bigPacker.extensions.size() != static_cast<size_t>(4 * n)) BenchFail("bigpack not found");
}

// A step, run on one configuration. `prepare` (optional) runs untimed before each run.
struct Step {
    const char* name;
    int repetitions;
    std::function<void(Configuration&)> run;
    std::function<void(Configuration&)> prepare;
    double best[2] = {0, 0};  // ms at n and at 8n
};

Step MakeStep(const char* name, int repetitions, std::function<void(Configuration&)> run,
              std::function<void(Configuration&)> prepare = {}) {
    Step step{name, repetitions, std::move(run), std::move(prepare)};
    return step;
}

// The root entry of the lister with the highest number: "WLX NN lister...".
std::wstring LastNumberedLister(const std::vector<std::wstring>& names) {
    std::wstring last;
    for (const std::wstring& name : names)
        if (name.rfind(L"WLX ", 0) == 0 && name.find(L" (") == std::wstring::npos) last = name;
    return last;
}

std::vector<Step> Steps() {
    std::vector<Step> steps;
    steps.push_back(MakeStep("the four type folders listed", 3, [](Configuration& c) {
        const size_t listed = ListTypeFolders(c.host);
        if (listed != c.plugins) BenchFail("type folders: " + std::to_string(listed) + " entries");
    }));
    steps.push_back(MakeStep("By extension listed", 3, [](Configuration& c) {
        const size_t folders = c.host.List(L"\\By extension").items.size();
        if (folders != static_cast<size_t>(11 * c.n))
            BenchFail("By extension: " + std::to_string(folders) + " folders");
    }));
    steps.push_back(MakeStep("the root listed in list view", 3, [](Configuration& c) {
        c.rootNames = c.host.List(L"\\").Names();
        // every plugin, the By extension folder, Order and Settings
        if (c.rootNames.size() != c.plugins + 3) BenchFail("root: " + std::to_string(c.rootNames.size()) + " entries");
    }));
    steps.push_back(MakeStep("eight fields of every root entry", 5, [](Configuration& c) {
        size_t values = 0;
        for (const std::wstring& name : c.rootNames)
            for (int field = 0; field < 8; ++field) {
                const int type = c.host.ContentGetValue(L"\\" + name, field, 0)->type;
                values += type == tchost::ft_numeric_32 || type == tchost::ft_stringw;
            }
        if (values < c.plugins * 6) BenchFail("fields: only " + std::to_string(values) + " values");
    }));
    steps.push_back(MakeStep("the icon of every root entry", 5, [](Configuration& c) {
        size_t icons = 0;
        for (const std::wstring& name : c.rootNames) {
            const int result = c.host.ExtractCustomIcon(L"\\" + name, tchost::FS_ICONFLAG_SMALL)->result;
            icons += result == tchost::FS_ICON_EXTRACTED;
        }
        // every plugin, Order and Settings (wine has no stock folder icon for the By extension folder)
        if (icons < c.plugins + 2) BenchFail("icons: " + std::to_string(icons));
    }));
    // The last lister moves to the top; the listing before each rename is not timed.
    auto listRoot = [](Configuration& c) { c.rootNames = c.host.List(L"\\").Names(); };
    steps.push_back(MakeStep("a rename to 00 at the root", 5, [](Configuration& c) {
        const std::wstring from = LastNumberedLister(c.rootNames);
        const size_t blank = from.find(L' ', 4);
        if (blank == std::wstring::npos) BenchFail("no numbered lister at the root");
        const std::wstring to = L"WLX 00" + from.substr(blank);
        const std::optional<int> result = c.host.RenMovFile(L"\\" + from, L"\\" + to, true, false);
        if (!result || *result != tchost::FS_FILE_OK) BenchFail("rename of " + U8(from) + " failed");
    }, listRoot));
    steps.push_back(MakeStep("a packer with 4n extensions switched off and on", 5, [](Configuration& c) {
        PluginEntry off = c.bigPacker;
        off.enabled = false;
        std::wstring error;
        if (!SetPluginEnabled(c.context, c.bigPacker, false, error) || !SetPluginEnabled(c.context, off, true, error))
            BenchFail("switching bigpack failed: " + U8(error));
    }));
    steps.push_back(MakeStep("a plugin file installed and uninstalled again", 3, [](Configuration& c) {
        InstallAndUninstall(c.host, c.dropped, c.listedName);
    }));
    return steps;
}

// Both sizes in turn, once to warm up and then `repetitions` times; the best time of each is kept.
void Measure(Step& step, Configuration (&sizes)[2]) {
    for (int round = 0; round <= step.repetitions; ++round)
        for (int size = 0; size < 2; ++size) {
            Configuration& c = sizes[size];
            c.Activate();
            if (step.prepare) step.prepare(c);
            const double start = Now();
            step.run(c);
            const double took = Now() - start;
            if (round == 1 || (round > 1 && took < step.best[size])) step.best[size] = took;
        }
}

}  // namespace

int main() {
    Configuration sizes[2];
    SetUp(sizes[0], kN, 11);
    SetUp(sizes[1], kGrowth * kN, 12);
    std::vector<Step> steps = Steps();
    for (Step& step : steps) Measure(step, sizes);
    for (const Configuration& c : sizes) {
        c.Activate();
        for (const PluginEntry& entry : LoadPluginEntries(c.context, Packer))
            if (entry.name == L"bigpack" && entry.extensions.size() != static_cast<size_t>(4 * c.n))
                BenchFail("bigpack lost extensions");
    }

    printf("scale: n = %d (%d listers, %d content plugins, %d packers, %d file-system plugins, one lister and "
           "one packer with 4n extensions each, one lister switched off 4n times, wincmd.ini of n x 20 KB), against "
           "%dn\n",
           kN, kN, kN, kN / 4, kN / 8, kGrowth);
    double largest = 0;
    for (const Step& step : steps) {
        const double growth = step.best[0] > 0 ? step.best[1] / (kGrowth * step.best[0]) : 0;
        largest = std::max(largest, growth);
        printf("scale: %s: %.1f ms at n, %.1f ms at %dn, growth %.2f\n", step.name, step.best[0], step.best[1],
               kGrowth, growth);
    }
    printf("scale: ratio %.2f\n", largest);
    fflush(stdout);
    return 0;
}
