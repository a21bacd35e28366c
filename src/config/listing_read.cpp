#include "config/listing_read.h"

#include "config/config_lock.h"
#include "config/file_io.h"
#include "config/file_save.h"

#include <algorithm>

namespace {

// A change of even a large wincmd.ini ends well within this; what holds the lock longer is copying
// or recycling plugin files, or waiting for the user, and a listing does not wait for that.
constexpr DWORD kListingWaitMs = 1000;
// How long a listing waits for a save under way to end before it shows what the files held before it.
constexpr ULONGLONG kSaveWaitMs = 1000;
constexpr int kMostReadings = 12;

// Whether what was read of each file is still what it holds, with no save in the middle of it: it
// has the stamp it was read with, and either its lock is held (so no save can be under way) or no
// save keeps its copy beside it. A file read from such a copy is right while that copy is there. The
// files that a save is writing (also those it holds, which cannot be read then) go into `underWay`.
bool AtRestSinceRead(const ConfigFiles& files, bool mainLocked, std::vector<std::wstring>& underWay) {
    bool atRest = true;
    for (const auto& file : files.files) {
        const std::wstring copy = NewBackupPath(file->path);
        if (file->readFromSaveCopy) {
            atRest = atRest && SameStamp(file->loadedStamp, QueryFileStamp(copy));
            continue;
        }
        // The lock of a file a section is redirected to is tried only now: held, it tells that no
        // save of it is under way, and its stamp then tells whether one was during the reading.
        const bool isMain = SameFilePath(file->fullPath, FullFilePath(files.mainPath));
        const bool locked = isMain ? mainLocked : ConfigLock(file->path, 0).Owned();
        if (!SameStamp(file->loadedStamp, QueryFileStamp(file->path))) {
            atRest = false;
        } else if (!locked && PathExists(copy)) {
            atRest = false;
            underWay.push_back(file->path);
        }
    }
    for (const std::wstring& path : files.unreadable) {
        if (!PathExists(NewBackupPath(path))) continue;  // held by another program: as it is
        atRest = false;
        underWay.push_back(path);
    }
    return atRest;
}

}  // namespace

void ReadConfigurationAtRest(ConfigFiles& files, const std::function<void(ConfigFiles&)>& read) {
    const ULONGLONG start = GetTickCount64();
    std::vector<std::wstring> copies;
    for (int reading = 1;; ++reading) {
        // A reading that met a change is dropped whole: the set holds nothing read before this one.
        files.files.clear();
        files.sectionFiles.clear();
        files.unreadable.clear();
        files.readSaveCopiesOf = copies;
        // A reading around a save under way does not wait for its lock again.
        ConfigLock lock(files.mainPath, copies.empty() ? kListingWaitMs : 0, copies.empty());
        {
            const FileHandle opened = lock.TakeFile();
            if (opened) files.Open(files.mainPath, opened.Get());
        }
        read(files);
        std::vector<std::wstring> underWay;
        if (AtRestSinceRead(files, lock.Owned(), underWay) || reading == kMostReadings) return;
        // A save under way ends in a moment; one that does not (a pause of the process that makes it)
        // is read around: the files it writes as they were before it.
        if (GetTickCount64() - start >= kSaveWaitMs) copies.insert(copies.end(), underWay.begin(), underWay.end());
        else Sleep(static_cast<DWORD>(std::min(20 * reading, 200)));
    }
}
