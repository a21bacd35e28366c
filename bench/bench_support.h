#pragma once
// Shared pieces of the benchmark programs: timing a run against its baseline, the closing ratio
// line, and a Total Commander folder full of real plugin files.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Best times in milliseconds of a measured run and its baseline.
struct Timings {
    double measured = 0;
    double baseline = 0;
};

// Runs each once to warm up, then both in turn `repetitions` times, and keeps the best time of each:
// taking turns and the best run keep the figures steady while other programs share the machine.
// Milliseconds on the performance counter.
double Now();

Timings TimeAgainstBaseline(int repetitions, const std::function<void()>& measured,
                            const std::function<void()>& baseline);

// Prints "<benchmark>: ratio N.NN" (measured / baseline).
void PrintRatio(const char* benchmark, double measured, double baseline);

struct BenchFolderOptions {
    int listers = 200;
    int contents = 200;
    int packers = 100;
    int packerExtensions = 300;  // spread over the packers, in turn
    int fileSystems = 50;
    // One more packer ("bigpack") registered for this many extensions of its own (0: none).
    int bigPackerExtensions = 0;
    // One more lister ("longdetect", the last one) whose detect string names this many extensions
    // (0: none).
    int longDetectExtensions = 0;
    // One more lister ("lone") that is only switched off, named by this many lines of
    // [InactivePlugins] (0: none), as a configuration gathers them over the years.
    int switchedOffLines = 0;
    // Pads wincmd.ini with a long history section after the plugin sections until the file has at
    // least this many bytes (0: no padding).
    size_t paddedSize = 0;
};

// A Total Commander folder in a temporary folder, with COMMANDER_PATH and COMMANDER_INI pointing at
// it for the life of the object. Every registered plugin is a copy of one of the tiny plugins (with
// a version resource) at plugins\<kind>\<name>\<name>.<ext>64, stored as %COMMANDER_PATH%\....
// Lister i is registered for the extension Lnnn and content plugin i for Cnnn, with detect strings
// written as Total Commander writes them: N_detect="EXT="L000"".
struct BenchFolder {
    TcFolder tc;
    std::vector<std::wstring> pluginFiles;  // every plugin file on disk, as a full path
};

std::unique_ptr<BenchFolder> BuildBenchFolder(const BenchFolderOptions& options = BenchFolderOptions());

// The plugin files of the folder that lie in the folder of one kind ("wlx", "wcx", "wdx", "wfx").
std::vector<std::wstring> PluginFilesOfKind(const BenchFolder& folder, const wchar_t* kind);

// The least work of a look at plugin files: per file one open and read of its first 1024 bytes, then
// its two version strings. Returns how many version strings it found.
size_t InspectPluginFilesBare(const std::vector<std::wstring>& files);

// Installs the plugin file `dropped` through FsPutFileW into the lister folder and uninstalls it again
// through FsDeleteFileW, under the name the lister folder then shows it by. The settings must ask
// nothing and report nothing.
void InstallAndUninstall(tchost::TcHost& host, const std::wstring& dropped, const std::wstring& listedName);

// The test host started on a Total Commander folder (no panel window); stops the benchmark when it
// cannot start.
void StartBenchHost(tchost::TcHost& host, const std::wstring& commanderPath);

// The test host started on a Total Commander folder with a private copy of the plugin, so that
// several hosts in one benchmark keep their own listings and settings; `fsPluginIni` empty: the
// folder's own fsplugin.ini.
void StartOwnBenchHost(tchost::TcHost& host, const std::wstring& commanderPath, int pluginNr,
                       const std::wstring& fsPluginIni = L"");
// Points COMMANDER_PATH and COMMANDER_INI at the host's configuration: with several hosts, where the
// next operation of one of them (and LoadPluginEntries) finds wincmd.ini.
void ActivateBenchHost(const tchost::TcHost& host);
// The [Tovrel] settings under which an install and an uninstall ask nothing and report nothing.
extern const char kQuietSettings[];

// The four type folders, and how many entries listing them all gives.
extern const wchar_t* const kTypeFolders[4];
size_t ListTypeFolders(tchost::TcHost& host);

// Stops the benchmark with a message (a benchmark has no test framework to report to).
[[noreturn]] void BenchFail(const std::string& what);
