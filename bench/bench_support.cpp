/*
 * Builds a folder of copied plugin files with a matching wincmd.ini, starts test hosts on such a
 * folder and times work done through them. BuildBenchFolder comes first, because a host is started
 * on a finished folder. The file paths it collects go through PluginFilesOfKind or straight to
 * InspectPluginFilesBare, which serves as a baseline. TimeAgainstBaseline turns two callbacks into
 * best times, and PrintRatio reports them. Setup and host failures end in BenchFail, which exits
 * the process, so callers need no error paths.
 */
#include "bench_support.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Creates each missing level in turn, since CreateDirectoryW makes only the last one. Starting at
// index 3 skips a drive root: C:\a\b creates C:\a, then C:\a\b. Results are ignored because
// existing levels fail too; a folder that is really missing shows up when the copy into it fails.
void MakeFolders(const std::wstring& path) {
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) BenchFail("cannot create " + U8(path));
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as failure too, as a truncated ini would change what is measured.
    if (!ok || written != bytes.size()) BenchFail("cannot write " + U8(path));
}

// Without a backslash, npos + 1 wraps to 0 and the whole string comes back.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// Pads to at least three digits: 7 gives 007, while 1000 keeps all four.
std::string Number(int value) {
    char text[16];
    snprintf(text, sizeof(text), "%03d", value);
    return text;
}

}  // namespace

double Now() {
    // The frequency is fixed while the system runs, so one query serves all calls. At 10,000,000
    // ticks a second, 25,000 ticks come to 2.5 ms.
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / frequency;
}

void BenchFail(const std::string& what) {
    fprintf(stderr, "benchmark failed: %s\n", what.c_str());
    fflush(stderr);
    // exit does not unwind the stack, so destructors of the callers' local objects do not run.
    exit(1);
}

Timings TimeAgainstBaseline(int repetitions, const std::function<void()>& measured,
                            const std::function<void()>& baseline) {
    auto time = [](const std::function<void()>& run) {
        double start = Now();
        run();
        return Now() - start;
    };
    // Both callbacks run once more than `repetitions`, which matters to callbacks that alternate
    // between two states.
    measured();
    baseline();
    Timings best;
    for (int i = 0; i < repetitions; ++i) {
        double m = time(measured), b = time(baseline);
        // The first round seeds the minimum, because the initial 0 would beat every real time.
        // Runs of 5.0, 4.2 and 4.6 ms keep 4.2; with no repetitions both times stay 0.
        best.measured = i == 0 ? m : std::min(best.measured, m);
        best.baseline = i == 0 ? b : std::min(best.baseline, b);
    }
    return best;
}

void PrintRatio(const char* benchmark, double measured, double baseline) {
    printf("%s: ratio %.2f\n", benchmark, baseline > 0 ? measured / baseline : 0.0);
    fflush(stdout);
}

std::unique_ptr<BenchFolder> BuildBenchFolder(const BenchFolderOptions& options) {
    auto folder = std::make_unique<BenchFolder>();
    const std::wstring programs = ProgramFolder();

    // Copies one tiny plugin to plugins\<kind>\<name>\<name>.<ext>64 and returns the stored path.
    auto install = [&](const wchar_t* tiny, const char* kind, const std::string& name) {
        const std::wstring relative = L"plugins\\" + W(kind) + L"\\" + W(name) + L"\\" + W(name) + L"." + W(kind) + L"64";
        const std::wstring target = folder->tc.Path(relative);
        MakeFolders(target.substr(0, target.find_last_of(L'\\')));
        if (!CopyFileW((programs + L"\\" + tiny).c_str(), target.c_str(), FALSE))
            BenchFail("cannot copy " + U8(tiny) + " (are the tiny plugins built?)");
        folder->pluginFiles.push_back(target);
        return "%COMMANDER_PATH%\\" + U8(relative);
    };

    std::string ini = "[Configuration]\r\nInstallDir=%COMMANDER_PATH%\r\nUseIniInProgramDir=7\r\n\r\n";
    ini += "[ListerPlugins]\r\n";
    for (int i = 0; i < options.listers; ++i) {
        ini += std::to_string(i) + "=" + install(L"tinylister.wlx64", "wlx", "lister" + Number(i)) + "\r\n";
        ini += std::to_string(i) + "_detect=\"EXT=\"L" + Number(i) + "\"\"\r\n";
    }
    if (options.longDetectExtensions > 0) {
        // The listers above used 0 to listers - 1, so this index continues their numbering. Two
        // extensions give EXT="X0" | EXT="X1".
        const int i = options.listers;
        std::string detect;
        for (int e = 0; e < options.longDetectExtensions; ++e)
            detect += (e ? " | EXT=\"X" : "EXT=\"X") + std::to_string(e) + "\"";
        ini += std::to_string(i) + "=" + install(L"tinylister.wlx64", "wlx", "longdetect") + "\r\n";
        ini += std::to_string(i) + "_detect=\"" + detect + "\"\r\n";
    }
    std::string lone;
    // This lister gets no line in [ListerPlugins], but its file still joins pluginFiles and so
    // counts among the wlx files.
    if (options.switchedOffLines > 0) lone = install(L"tinylister.wlx64", "wlx", "lone");
    ini += "\r\n[ContentPlugins]\r\n";
    for (int i = 0; i < options.contents; ++i) {
        ini += std::to_string(i) + "=" + install(L"tinycontent.wdx64", "wdx", "content" + Number(i)) + "\r\n";
        ini += std::to_string(i) + "_detect=\"EXT=\"C" + Number(i) + "\"\"\r\n";
    }
    std::vector<std::string> packerPaths;
    for (int i = 0; i < options.packers; ++i)
        packerPaths.push_back(install(L"tinylister.wlx64", "wcx", "packer" + Number(i)));
    ini += "\r\n[PackerPlugins]\r\n";
    // The remainder deals extensions out in turn: with 100 packers, ext000, ext100 and ext200
    // share packer000. The empty check also keeps the remainder from dividing by zero.
    for (int i = 0; i < options.packerExtensions && !packerPaths.empty(); ++i)
        ini += "ext" + Number(i) + "=192," + packerPaths[i % packerPaths.size()] + "\r\n";
    if (options.bigPackerExtensions > 0) {
        const std::string big = install(L"tinylister.wlx64", "wcx", "bigpack");
        for (int i = 0; i < options.bigPackerExtensions; ++i) ini += "big" + Number(i) + "=192," + big + "\r\n";
    }
    ini += "\r\n[FileSystemPlugins]\r\n";
    for (int i = 0; i < options.fileSystems; ++i)
        ini += "File system " + Number(i) + "=" + install(L"tinyfs.wfx64", "wfx", "fs" + Number(i)) + "\r\n";
    if (!lone.empty()) {
        ini += "\r\n[InactivePlugins]\r\n";
        // The number repeats after 99, so 1000 lines hold each value from 0 to 99 ten times.
        for (int i = 0; i < options.switchedOffLines; ++i)
            ini += "ListerPlugins;" + lone + ";" + std::to_string(i % 100) + ";=\r\n";
    }
    ini += "\r\n[Lister]\r\nMaximized=1\r\n";

    if (ini.size() < options.paddedSize) {
        ini += "\r\n[history]\r\n";
        // The size is tested before each line, so the file ends less than one line beyond the
        // requested size.
        for (int i = 0; ini.size() < options.paddedSize; ++i)
            ini += std::to_string(i) + "=C:\\Users\\someone\\Documents\\Projects\\archive " + std::to_string(i) +
                   "\\a rather long folder name that keeps the history section realistic\\\r\n";
    }
    WriteAll(folder->tc.Ini(), ini);
    return folder;
}

void StartBenchHost(tchost::TcHost& host, const std::wstring& commanderPath) {
    tchost::HostOptions options;
    options.commanderPath = commanderPath;
    options.createWindow = false;
    std::wstring error;
    if (!host.Start(options, error)) BenchFail(U8(error));
}

void StartOwnBenchHost(tchost::TcHost& host, const std::wstring& commanderPath, int pluginNr,
                       const std::wstring& fsPluginIni) {
    tchost::HostOptions options;
    options.commanderPath = commanderPath;
    options.fsPluginIni = fsPluginIni;
    options.createWindow = false;
    // Windows loads a DLL only once per process from the same path, so hosts sharing one file
    // would also share its global state.
    options.copyDll = true;
    options.pluginNr = pluginNr;
    std::wstring error;
    if (!host.Start(options, error)) BenchFail(U8(error));
}

// Environment variables belong to the whole process and the last call wins, so code that
// alternates between hosts must call this before each switch.
void ActivateBenchHost(const tchost::TcHost& host) {
    SetEnvironmentVariableW(L"COMMANDER_PATH", host.CommanderPath().c_str());
    SetEnvironmentVariableW(L"COMMANDER_INI", host.WincmdIni().c_str());
}

const char kQuietSettings[] =
    "[Tovrel]\r\nAskBeforeInstall=0\r\nMessageAfterInstall=0\r\nAskBeforeUninstall=0\r\nMessageAfterUninstall=0\r\n";

const wchar_t* const kTypeFolders[4] = {L"\\Lister", L"\\Packer", L"\\Content", L"\\File system"};

// A packer counts once however many extensions it has: the default folder gives 200 + 100 + 200 +
// 50 = 550.
size_t ListTypeFolders(tchost::TcHost& host) {
    size_t listed = 0;
    for (const wchar_t* path : kTypeFolders) listed += host.List(path).items.size();
    return listed;
}

// The backslashes around the kind make it match a whole folder name; the order of pluginFiles is
// kept.
std::vector<std::wstring> PluginFilesOfKind(const BenchFolder& folder, const wchar_t* kind) {
    const std::wstring marker = L"\\plugins\\" + std::wstring(kind) + L"\\";
    std::vector<std::wstring> files;
    for (const std::wstring& path : folder.pluginFiles)
        if (path.find(marker) != std::wstring::npos) files.push_back(path);
    return files;
}

// A file that fails at any step is skipped and lowers the count, so a caller can compare the
// result with two per file.
size_t InspectPluginFilesBare(const std::vector<std::wstring>& files) {
    size_t found = 0;
    for (const std::wstring& path : files) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char head[1024];
        DWORD read = 0;
        // The bytes are not used; only the cost of reading them matters.
        ReadFile(file, head, sizeof(head), &read, nullptr);
        CloseHandle(file);

        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) continue;
        std::vector<unsigned char> data(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) continue;
        WORD* translation = nullptr;
        UINT length = 0;
        // One translation is two 16-bit values, language and code page, hence at least 4 bytes.
        // 0x0409 and 0x04B0 give the key part 040904b0.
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

// Removing the plugin again lets the next repetition start with the same listers, so listedName,
// which carries a position such as "02 viewer" after two listers, stays valid. An empty result and
// a failure code both stop the benchmark.
void InstallAndUninstall(tchost::TcHost& host, const std::wstring& dropped, const std::wstring& listedName) {
    const std::optional<int> put = host.PutFile(dropped, L"\\Lister\\" + FileNameOf(dropped), 0);
    if (!put || *put != tchost::FS_FILE_OK) BenchFail("installing " + U8(dropped) + " failed");
    const std::optional<BOOL> deleted = host.DeleteEntry(L"\\Lister\\" + listedName);
    if (!deleted || !*deleted) BenchFail("uninstalling " + U8(listedName) + " failed");
}
