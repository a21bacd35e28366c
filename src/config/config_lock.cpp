#include "config/config_lock.h"

#include "config/path_identity.h"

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

}  // namespace

std::wstring ConfigLockName(const std::wstring& wincmdIni) {
    const FileIdentity file = QueryFileIdentity(wincmdIni);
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
