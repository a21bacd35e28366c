#pragma once
// Fixture helpers for the tests: temporary folders, files with exact bytes, fake plugin binaries,
// environment variables that are restored, and the real configurations of the shared test data.

#include <windows.h>

#include <string>
#include <vector>

// UTF-8 source text to UTF-16 and back.
std::wstring W(const std::string& utf8);
std::string U8(const std::wstring& text);

// A fresh folder under the temporary folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring Path(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

// Sets (or with nullptr removes) an environment variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const wchar_t* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring name_;
    std::wstring old_;
    bool hadValue_ = false;
};

// The value of an environment variable; "" when it is not set.
std::wstring EnvText(const wchar_t* name);

// One case of a test program run in a process of its own: a DISABLED_ case that only such runs
// execute, reading what it needs from environment variables that it inherits (set them before the
// start). Its output goes to this program's output. The destructor waits for it as Wait does.
class ChildCase {
public:
    // `program`: this test program when empty; `folder`: the working folder, this one's when empty.
    explicit ChildCase(const std::string& fullCaseName, const std::wstring& program = L"",
                       const std::wstring& folder = L"");
    ~ChildCase();
    ChildCase(const ChildCase&) = delete;
    ChildCase& operator=(const ChildCase&) = delete;
    // The exit code; -1 when it could not start, or when it ran longer than `ms` (it is then ended).
    int Wait(DWORD ms = 60000);
    // Ends it at once wherever it is, as a crash or a kill does (TerminateProcess), and waits until it
    // is gone. False when it had ended already, or could not be started.
    bool End();

private:
    std::string name_;
    HANDLE process_ = nullptr;
    int code_ = -1;
};

// Keeps a file open for reading and shares it for reading only, so that nobody can write it (the
// read-only attribute does not stop root under wine). Saves then fail with "cannot write (32)".
class WriteLock {
public:
    explicit WriteLock(const std::wstring& path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    HANDLE handle_;
};

// A file held open for the scope as Total Commander holds a loaded plugin, or another program a file
// it is writing: with `share` 0 nobody else can read it; without FILE_SHARE_DELETE it can be neither
// moved nor deleted.
struct HeldFile {
    HANDLE handle;
    explicit HeldFile(const std::wstring& path, DWORD share = 0);
    ~HeldFile() { Release(); }
    void Release();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);  // creates missing folders
std::string ReadBytes(const std::wstring& path);                    // "" when missing
bool FileExistsW(const std::wstring& path);
// A file's last-write time (FILETIME as one number; 0 when it cannot be read), and setting it.
uint64_t LastWriteTime(const std::wstring& path);
void SetLastWriteTime(const std::wstring& path, uint64_t time);
void MakeDirs(const std::wstring& path);
void CopyTree(const std::wstring& from, const std::wstring& to);
void RemoveTree(const std::wstring& path);

// A file of `size` bytes with an MZ header and a PE header of the given machine type.
void WriteFakePe(const std::wstring& path, unsigned short machine, size_t size = 512);

// A link at `link` that leads to the folder `target` for the scope, as a user makes one: a symbolic
// link, and under wine (whose CreateSymbolicLinkW makes nothing, and which removes no unix symlink) a
// unix symlink, made by ln and taken away by rm, each waited for (at most 10 s) as wine cannot wait
// for a unix program. `made` is false when no link came about.
struct FolderLink {
    std::wstring link;
    bool made = false;
    FolderLink(const std::wstring& link, const std::wstring& target);
    ~FolderLink();
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;
};

// A link at `link` that leads to the file `target` for the scope, made and taken away as FolderLink
// does (under wine a unix symlink, which wine shows as a plain file, and through which it deletes
// and moves the file it leads to). `made` is false when no link came about.
struct FileLink {
    std::wstring link;
    bool made = false;
    bool viaUnix = false;
    FileLink(const std::wstring& link, const std::wstring& target);
    ~FileLink();
    FileLink(const FileLink&) = delete;
    FileLink& operator=(const FileLink&) = delete;
};

// The same path spelled through wine's drive Z: (the unix root), another name for the same place;
// "" where there is no such drive.
std::wstring UnixDriveSpelling(const std::wstring& path);

// The folder of the running test program (where the DLL, the test host and the tiny plugins are).
std::wstring ProgramFolder();
// The shared test data folder (read-only): ...\testdata, as a Windows path.
std::wstring TestDataFolder();
// The real wincmd.ini configurations, one folder each.
std::vector<std::wstring> RealConfigFolders();
// A name for a test of one of those folders: "f" and its name, with "_" for every other character.
std::string RealConfigTestName(const std::wstring& folder);
// The real configuration whose folder name holds `marker` (such as L"07-"); empty when none does.
std::wstring RealConfigFolder(const std::wstring& marker);
// Adds every file below root + relative to `out`, each as relative + "\\<path>" (from the root:
// "\\wincmd.ini", "\\ini\\Plugins.ini").
void ListFiles(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out);

// Total Commander folder in a temporary folder, with COMMANDER_PATH and COMMANDER_INI set to it.
struct TcFolder {
    TempDir dir;
    ScopedEnv commanderPath;
    ScopedEnv commanderIni;
    TcFolder();
    std::wstring Ini() const { return dir.Path(L"wincmd.ini"); }
    std::wstring Path(const std::wstring& relative) const { return dir.Path(relative); }
    void WriteIni(const std::string& bytes) const { WriteBytes(Ini(), bytes); }
};
