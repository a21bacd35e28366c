#include "config/config_lock.h"

#include "config/path_identity.h"
#include "config/store_error.h"
#include "config/win_handles.h"

#include <utility>
#include <vector>

namespace {

// The path in one letter case, folded as the file system folds names (beyond ASCII too).
std::wstring FoldedPath(const std::wstring& path) {
    std::wstring folded = path;
    if (!folded.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(), static_cast<int>(path.size()), &folded[0],
                      static_cast<int>(folded.size()), nullptr, nullptr, 0);
    return folded;
}

// FNV-1a over the UTF-16 code units: the same in the 32-bit and the 64-bit build.
unsigned long long Hash(const std::wstring& text) {
    unsigned long long hash = 14695981039346656037ull;
    for (wchar_t c : text) {
        hash ^= static_cast<unsigned long long>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The identity of wincmd.ini as the last lock asked the system for it, with the index that tells it
// is still the same file. Asking the volume for its serial number costs more than a whole change of
// a small file on some systems, and every change takes the lock; the index alone is cheap.
struct RememberedIdentity {
    std::wstring path;
    uint64_t index = 0;
    FileIdentity file;
};
SRWLOCK RememberedLock = SRWLOCK_INIT;
RememberedIdentity Remembered;

// The file opened to learn what identifies it: with `forReading` where that is allowed, for the
// holder to read it through the same handle, shared for reading only (see OpenSteadyFile), so that
// nobody can write it or move another file over it while the handle is open; else for its attributes
// alone, sharing everything.
FileHandle OpenForIdentity(const std::wstring& wincmdIni, bool forReading, bool& readable) {
    FileHandle file;
    if (forReading) file.Reset(OpenSteadyFile(wincmdIni));
    readable = file.Valid();
    if (!file)
        file.Reset(CreateFileW(wincmdIni.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return file;
}

FileIdentity LockFileIdentity(const std::wstring& wincmdIni, const FileHandle& file) {
    if (!file) return FileIdentity();
    const uint64_t index = QueryFileIndex(file.Get());
    if (index != 0) {
        SrwLockHold hold(RememberedLock, LockMode::Shared);
        if (Remembered.index == index && Remembered.path == wincmdIni) return Remembered.file;
    }
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.Get(), &info) || (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0))
        return identity;
    identity.volume = info.dwVolumeSerialNumber;
    identity.indexHigh = info.nFileIndexHigh;
    identity.indexLow = info.nFileIndexLow;
    identity.known = true;
    if (index != 0) {
        SrwLockHold hold(RememberedLock, LockMode::Exclusive);
        Remembered = RememberedIdentity{wincmdIni, index, identity};
    }
    return identity;
}

// The named mutexes this process has taken, kept open while it runs: making and closing a named
// mutex for every change costs more than taking it. A few are kept (one per wincmd.ini is the rule);
// beyond that each lock makes and closes its own.
struct KeptMutexes {
    static const size_t kMost = 16;
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<std::pair<std::wstring, HANDLE>> byName;
    ~KeptMutexes() {
        for (const auto& kept : byName) CloseHandle(kept.second);
    }
};
KeptMutexes Kept;

HANDLE FindKeptMutex(const std::wstring& name) {
    for (const auto& kept : Kept.byName)
        if (kept.first == name) return kept.second;
    return nullptr;
}

// The mutex of the name; `owned` tells that the caller closes it.
HANDLE MutexNamed(const std::wstring& name, bool& owned) {
    owned = false;
    {
        SrwLockHold hold(Kept.lock, LockMode::Shared);
        if (HANDLE kept = FindKeptMutex(name)) return kept;
    }
    HANDLE made = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!made) return nullptr;
    SrwLockHold hold(Kept.lock, LockMode::Exclusive);
    if (HANDLE kept = FindKeptMutex(name)) {  // another thread kept one meanwhile
        CloseHandle(made);
        return kept;
    }
    if (Kept.byName.size() < KeptMutexes::kMost) {
        Kept.byName.emplace_back(name, made);
        return made;
    }
    owned = true;
    return made;
}

// The number as `digits` upper-case hexadecimal digits, leading zeros kept.
void AppendHex(std::wstring& text, unsigned long long number, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += L"0123456789ABCDEF"[(number >> shift) & 0xF];
}

std::wstring LockNameOf(const std::wstring& wincmdIni, const FileHandle& opened) {
    const FileIdentity file = LockFileIdentity(wincmdIni, opened);
    std::wstring name = L"Local\\Tovrel-wincmd-";
    if (file.known) {
        AppendHex(name, file.volume, 8);
        name += L'-';
        AppendHex(name, file.indexHigh, 8);
        AppendHex(name, file.indexLow, 8);
    } else {
        AppendHex(name, Hash(FoldedPath(LongFullPath(wincmdIni))), 16);
    }
    return name;
}

// Lets go of the mutex (when it is held) and closes it (when it is not one of the kept ones).
void LetGoOf(HANDLE mutex, bool held, bool ownsMutex) {
    if (held) ReleaseMutex(mutex);
    if (mutex && ownsMutex) CloseHandle(mutex);
}

}  // namespace

std::wstring ConfigLockName(const std::wstring& wincmdIni) {
    bool readable = false;
    return LockNameOf(wincmdIni, OpenForIdentity(wincmdIni, false, readable));
}

ConfigLock::ConfigLock(const std::wstring& wincmdIni, DWORD waitMs, bool keepFile)
    : waitMs_(waitMs), path_(wincmdIni) {
    // The lock belongs to the file the path leads to once it is had: when another file has taken the
    // name meanwhile (an editor saves by writing a new file and moving it over the old one), the lock
    // is let go again and the new file's taken. A few turns at most: a name that changes its file all
    // the time is held by the lock of the last one.
    for (int turn = 1;; ++turn) {
        bool readable = false;
        FileHandle file = OpenForIdentity(wincmdIni, keepFile, readable);
        const std::wstring name = LockNameOf(wincmdIni, file);
        mutex_ = MutexNamed(name, ownsMutex_);
        if (!mutex_) return;
        // An abandoned mutex (its holder ended in the middle) is held now all the same; the file it was
        // saving is as that holder left it, which waiting longer would not change.
        DWORD result = WaitForSingleObject(mutex_, 0);
        const bool atOnce = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        // A handle that shares no writing pins the file to its name from before the lock was had; any
        // other must not keep another program waiting while this one waits, and is opened again.
        if (!atOnce || !readable) {
            file.Reset();
            if (!atOnce && waitMs > 0) result = WaitForSingleObject(mutex_, waitMs);
        }
        held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        JoinThreadHolds(hold_, this, [](void* owner) { static_cast<ConfigLock*>(owner)->LetGo(); },
                        {[](uintptr_t mutex, uintptr_t state) { LetGoOf(reinterpret_cast<HANDLE>(mutex), state & 1, state & 2); },
                         reinterpret_cast<uintptr_t>(mutex_), (held_ ? 1u : 0u) | (ownsMutex_ ? 2u : 0u)});
        if (!held_) return;
        // A handle kept from before holds the name on its file all along; any other file may have
        // taken the name meanwhile.
        if (!file) {
            file = OpenForIdentity(wincmdIni, keepFile, readable);
            if (turn < 3 && LockNameOf(wincmdIni, file) != name) {
                LetGo();
                continue;
            }
        }
        if (keepFile && readable) file_ = std::move(file);
        return;
    }
}

ConfigLock::~ConfigLock() { LetGo(); }

void ConfigLock::LetGo() {
    LeaveThreadHolds(hold_);
    LetGoOf(mutex_, held_, ownsMutex_);
    file_.Reset();
    held_ = false;
    mutex_ = nullptr;
}

FileHandle ConfigLock::TakeFile() {
    if (!held_) file_.Reset();
    return std::move(file_);
}

bool ConfigLock::Held(std::wstring& error) const {
    // Without a mutex at all (the system refused to make one) the change goes on unlocked, as it
    // always did, rather than never.
    if (held_ || !mutex_) return true;
    // After the full wait the other change may hang; after the brief one on Total Commander's thread it
    // is simply still running.
    const StoreFailure failure = waitMs_ < kChangeWaitMs ? StoreFailure::ChangeRunning : StoreFailure::LockTimeout;
    error = StoreErrorToken({failure, path_});
    return false;
}
