#include "config/config_lock.h"

#include "config/path_identity.h"
#include "config/win_handles.h"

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

FileIdentity LockFileIdentity(const std::wstring& wincmdIni) {
    FileHandle file(CreateFileW(wincmdIni.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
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

}  // namespace

std::wstring ConfigLockName(const std::wstring& wincmdIni) {
    const FileIdentity file = LockFileIdentity(wincmdIni);
    wchar_t key[32] = {};
    if (file.known)
        swprintf(key, 32, L"%08lX-%08lX%08lX", file.volume, file.indexHigh, file.indexLow);
    else
        swprintf(key, 32, L"%016llX", Hash(FoldedPath(LongFullPath(wincmdIni))));
    return std::wstring(L"Local\\Tovrel-wincmd-") + key;
}

ConfigLock::ConfigLock(const std::wstring& wincmdIni, DWORD waitMs) : path_(wincmdIni) {
    mutex_ = CreateMutexW(nullptr, FALSE, ConfigLockName(wincmdIni).c_str());
    if (!mutex_) return;
    // An abandoned mutex (its holder ended in the middle) is held now all the same; the file it was
    // saving is as that holder left it, which waiting longer would not change.
    const DWORD result = WaitForSingleObject(mutex_, waitMs);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    JoinThreadHolds(hold_, this, [](void* owner) { static_cast<ConfigLock*>(owner)->LetGo(); });
}

ConfigLock::~ConfigLock() { LetGo(); }

void ConfigLock::LetGo() {
    LeaveThreadHolds(hold_);
    if (held_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
    held_ = false;
    mutex_ = nullptr;
}

bool ConfigLock::Held(std::wstring& error) const {
    // Without a mutex at all (the system refused to make one) the change goes on unlocked, as it
    // always did, rather than never.
    if (held_ || !mutex_) return true;
    error = path_ + L": another change of it does not end";
    return false;
}
