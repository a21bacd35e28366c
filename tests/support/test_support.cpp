/*
 * Helpers that give tests a world of their own: temporary folders, environment variables, links,
 * held files and child processes, along with the file and text functions they share. Most of the
 * classes act in the constructor and undo it in the destructor, so a test controls cleanup through
 * scope. Problems in the set-up are mostly reported as test failures rather than thrown. Links are
 * tried through the Windows API first and then through wine's unix side.
 */
#include "support/test_support.h"

#include "host/tc_host.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>

// The first call measures, the second converts. The length is passed explicitly, so no terminator
// is counted and embedded nulls survive: the two bytes of "é" become one wide character.
std::wstring W(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::string U8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

TempDir::TempDir() {
    // Shared by all TempDir objects of the process, and atomic, so two threads never draw the same
    // number.
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    for (;;) {
        path_ = std::wstring(temp) + L"tovrel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount() % 100000);
        // CreateDirectoryW fails on a name that is already taken, so a folder left by an earlier
        // run is not reused; the next round has a new counter value.
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

ScopedEnv::ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    // The measured size includes the terminator: "abc" gives 4 here and 3 from the second call,
    // and a variable that is set but empty gives 1. Zero means that it is not set.
    if (n > 0) {
        std::wstring old(n, L'\0');
        DWORD got = GetEnvironmentVariableW(name, &old[0], n);
        old.resize(got);
        old_ = old;
        hadValue_ = true;
    }
    // A null value removes the variable for the scope.
    SetEnvironmentVariableW(name, value);
}

// A variable that was not set before is removed again, not left behind as an empty one.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), hadValue_ ? old_.c_str() : nullptr); }

// Returns an empty string both for a variable that is missing and for one that is empty.
std::wstring EnvText(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, &value[0], size));
    return value;
}

// Runs one test case in a process of its own, by default with this same test program. If no start
// succeeds, `process_` stays unset and Wait returns at once.
ChildCase::ChildCase(const std::string& fullCaseName, const std::wstring& program, const std::wstring& folder)
    : name_(fullCaseName) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring exe = program.empty() ? std::wstring(self) : program;
    // The flag lets the child run a case marked DISABLED_, which a normal run of the test program
    // skips.
    const std::wstring line = L"\"" + exe + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + W(fullCaseName);
    std::wstring commandLine = line;  // CreateProcessW may write into it
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // The child writes to this process's own output, which also needs the handle inheritance
    // switched on in CreateProcessW.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    // Buffered lines go out now, so that they appear before the child's output.
    fflush(stdout);
    // On a busy machine wine can fail to start a process now and then (seen: a child that never
    // printed a line): a start that failed is tried again, and said.
    for (int attempt = 1; !CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &process);
         ++attempt) {
        // Read first, because the printing below may change the last error.
        const DWORD error = GetLastError();
        printf("child case %s could not be started (error %lu, attempt %d)\n", fullCaseName.c_str(),
               static_cast<unsigned long>(error), attempt);
        fflush(stdout);
        // Three attempts with half a second between them; after the third the test fails, but the
        // constructor still returns normally.
        if (attempt == 3) {
            ADD_FAILURE() << "child case " << fullCaseName << " could not be started: error " << error;
            return;
        }
        Sleep(500);
        // The failed call may have changed the buffer, so the next attempt gets a fresh copy.
        commandLine = line;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
}

// The child never outlives this object unwatched: one that was not waited for is waited for here.
ChildCase::~ChildCase() { Wait(); }

int ChildCase::Wait(DWORD ms) {
    // After the first Wait or End the handle is closed, and later calls return the stored code.
    if (!process_) return code_;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process_, ms) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process_, &code);
    } else {
        // A child that takes too long is killed and the test fails. The result is then -1, not 99,
        // because the exit code is read only after a normal end.
        TerminateProcess(process_, 99);
        // TerminateProcess only requests the end, so this gives the process time to be gone.
        WaitForSingleObject(process_, 5000);
        ADD_FAILURE() << "child case " << name_ << " did not end within " << ms / 1000 << " s";
    }
    CloseHandle(process_);
    process_ = nullptr;
    code_ = static_cast<int>(code);
    return code_;
}

// Returns true if the child was still running and had to be killed. Unlike after a time-out in
// Wait, the exit code is read in that case too, so a later Wait returns 99 for a killed child.
bool ChildCase::End() {
    if (!process_) return false;
    // A time-out of 0 only asks for the state and does not wait.
    const bool running = WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
    if (running) TerminateProcess(process_, 99);
    if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0)
        ADD_FAILURE() << "child case " << name_ << " did not end";
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    code_ = static_cast<int>(code);
    return running;
}

// Sharing only reading means that others can still read the file, while opening it to write or
// delete fails as long as the lock lives.
WriteLock::WriteLock(const std::wstring& path)
    : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << U8(path);
}

WriteLock::~WriteLock() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

HeldFile::HeldFile(const std::wstring& path, DWORD share)
    : handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << U8(path);
}

void HeldFile::Release() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    // Resetting the handle makes a second Release harmless.
    handle = INVALID_HANDLE_VALUE;
}

void MakeDirs(const std::wstring& path) {
    // Starts behind the drive root "C:\". For C:\a\b it creates C:\a at i = 4 and C:\a\b at i = 6.
    // Folders that already exist just make the call fail, which is ignored.
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    size_t sep = path.find_last_of(L"\\/");
    if (sep != std::wstring::npos) MakeDirs(path.substr(0, sep));
    // CREATE_ALWAYS is refused on a read-only or hidden file, so the attributes are reset first.
    // For a new file this call fails without effect.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The assertion leaves only this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << U8(path);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadBytes(const std::wstring& path) {
    // Shares everything, so a file that others hold open can be read if they allow reading. A file
    // that cannot be opened gives the same empty string as an empty one.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    DWORD size = GetFileSize(file, nullptr);
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (size) ReadFile(file, &bytes[0], size, &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

uint64_t LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // Joins the two halves into one number: high 1 and low 2 give 4294967298. SetLastWriteTime
    // splits it the same way, so a time that was read can be written back unchanged.
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void SetLastWriteTime(const std::wstring& path, uint64_t time) {
    // Asks only for the right to change attributes, so the content is not opened for writing.
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME filetime;
    filetime.dwLowDateTime = static_cast<DWORD>(time);
    filetime.dwHighDateTime = static_cast<DWORD>(time >> 32);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &filetime));
    CloseHandle(file);
}

// True for folders as well as files.
bool FileExistsW(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void CopyTree(const std::wstring& from, const std::wstring& to) { tchost::CopyFolderTree(from, to); }

void RemoveTree(const std::wstring& path) { tchost::RemoveFolderTree(path); }

void WriteFakePe(const std::wstring& path, unsigned short machine, size_t size) {
    // At least 0x90 bytes, so that the header fields written below fit even when a smaller size is
    // asked for.
    std::string bytes(size < 0x90 ? 0x90 : size, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    const unsigned peOffset = 0x80;
    // Byte 60 begins the field that holds the offset of the PE header. 0x80 fits in one byte, and
    // the zero fill supplies the rest, as it does the two nulls after "PE".
    bytes[60] = static_cast<char>(peOffset);
    bytes[peOffset] = 'P';
    bytes[peOffset + 1] = 'E';
    // The machine type is stored low byte first: 0x8664 becomes 0x64, 0x86.
    bytes[peOffset + 4] = static_cast<char>(machine & 0xFF);
    bytes[peOffset + 5] = static_cast<char>(machine >> 8);
    WriteBytes(path, bytes);
}

namespace {

// The unix path of a Windows path under wine; "" elsewhere.
std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    // Only wine's kernel32 exports this function, so its absence tells that the process runs on
    // Windows.
    const auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name"));
    if (!toUnix) return std::string();
    char* unixPath = toUnix(path.c_str());
    if (!unixPath) return std::string();
    std::string result(unixPath);
    // The text comes from the process heap and belongs to the caller, so it is freed once copied.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

// Starts a unix program with its arguments and waits until `done` holds (at most 10 s).
template <typename Done>
bool RunUnix(std::wstring command, Done done) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    // Success is judged by the effect and not by the program's exit code: `done` is checked every
    // 20 ms, up to 500 times.
    for (int waited = 0; waited < 10000 && !done(); waited += 20) Sleep(20);
    return done();
}

FolderLink::FolderLink(const std::wstring& linkPath, const std::wstring& target) : link(linkPath) {
    // A successful call is not enough: the path must also show up as a link, or the unix way below
    // is tried.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) && IsLink(link)) {
        made = true;
        return;
    }
    const std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
    if (unixLink.empty() || unixTarget.empty()) return;
    made = RunUnix(L"Z:\\bin\\ln -s \"" + W(unixTarget) + L"\" \"" + W(unixLink) + L"\"", [&] { return IsLink(link); });
}

FolderLink::~FolderLink() {
    // RemoveDirectoryW removes the link and leaves the target folder alone. `rm` is used only when
    // that fails and the link is still there.
    if (!made || RemoveDirectoryW(link.c_str()) || !IsLink(link)) return;
    RunUnix(L"Z:\\bin\\rm -f \"" + W(UnixPath(link)) + L"\"", [&] { return !IsLink(link); });
}

FileLink::FileLink(const std::wstring& linkPath, const std::wstring& target) : link(linkPath) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) && IsLink(link)) {
        made = true;
        return;
    }
    const std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
    if (unixLink.empty() || unixTarget.empty()) return;
    // This waits until the path exists, not until it reports as a link. `viaUnix` then tells the
    // destructor which way to remove it.
    made = RunUnix(L"Z:\\bin\\ln -s \"" + W(unixTarget) + L"\" \"" + W(unixLink) + L"\"", [&] { return FileExistsW(link); });
    viaUnix = made;
}

FileLink::~FileLink() {
    if (!made) return;
    if (!viaUnix) {
        DeleteFileW(link.c_str());
        return;
    }
    // Not DeleteFileW: wine would delete the file the link leads to.
    RunUnix(L"Z:\\bin\\rm -f \"" + W(UnixPath(link)) + L"\"", [&] { return !FileExistsW(link); });
}

// The same file spelled through wine's drive for the unix root: /home/a/b.txt becomes
// Z:\home\a\b.txt. Empty where there is no unix path.
std::wstring UnixDriveSpelling(const std::wstring& path) {
    const std::string unixPath = UnixPath(path);
    if (unixPath.empty() || unixPath[0] != '/') return std::wstring();
    std::wstring spelled = L"Z:" + W(unixPath);
    std::replace(spelled.begin(), spelled.end(), L'/', L'\\');
    return spelled;
}

std::wstring ProgramFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring TestDataFolder() {
    // The macro holds a unix path fixed at build time, so its slashes are turned before the drive
    // is put in front.
    std::wstring unixPath = W(TOVREL_TESTDATA_DIR);
    std::replace(unixPath.begin(), unixPath.end(), L'/', L'\\');
    return L"Z:" + unixPath;
}

std::vector<std::wstring> RealConfigFolders() {
    std::vector<std::wstring> folders;
    std::wstring root = TestDataFolder() + L"\\wincmd";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return folders;
    do {
        std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            folders.push_back(root + L"\\" + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The search promises no order, so sorting keeps the list the same from run to run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string RealConfigTestName(const std::wstring& folder) {
    // Makes a name of letters, digits and underscores, as parameterized tests need: "my-conf 1"
    // becomes "fmy_conf_1". Each UTF-8 byte outside that set turns into its own underscore, and
    // names that differ only there become equal.
    std::string name = "f" + U8(folder.substr(folder.find_last_of(L'\\') + 1));
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::wstring RealConfigFolder(const std::wstring& marker) {
    // The first match in sorted order wins; no match gives an empty string.
    for (const std::wstring& folder : RealConfigFolders())
        if (folder.find(marker) != std::wstring::npos) return folder;
    return std::wstring();
}

// Walks the tree depth first and appends files only. With an empty `relative`, each result starts
// with a backslash, such as \sub\a.txt, so that root + result is the full path.
void ListFiles(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + relative + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListFiles(root, relative + L"\\" + name, out);
        } else {
            out.push_back(relative + L"\\" + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

TcFolder::TcFolder()
    : commanderPath(L"COMMANDER_PATH", nullptr), commanderIni(L"COMMANDER_INI", nullptr) {
    // The two members have already saved and removed the earlier values, so these settings last
    // only until their destructors restore them.
    SetEnvironmentVariableW(L"COMMANDER_PATH", dir.path().c_str());
    SetEnvironmentVariableW(L"COMMANDER_INI", Ini().c_str());
}
