#include "config/listing_read.h"

#include "config/config_lock.h"
#include "config/file_io.h"
#include "config/file_save.h"

namespace {

// A change of even a large wincmd.ini ends well within this; what holds the lock longer is copying
// or recycling plugin files, or waiting for the user, and a listing does not wait for that.
constexpr DWORD kListingWaitMs = 1000;
constexpr int kReadings = 3;

// Every file read is on disk as it was read, and none is in the middle of a change's save. A save
// holds a new backup beside each file it writes from before its first byte until every file of the
// change has been saved (file_save.h): while one is there, what was read may be one file of the
// change before it and another after it. `locked` is the file whose lock was held while it was read.
bool AtRestSinceRead(const ConfigFiles& files, const IniFile* locked) {
    for (const auto& file : files.files) {
        if (file.get() == locked) continue;
        if (!SameStamp(file->loadedStamp, QueryFileStamp(file->path))) return false;
        if (PathExists(NewBackupPath(file->path))) return false;
    }
    return true;
}

}  // namespace

void ReadConfigurationAtRest(ConfigFiles& files, const std::function<void(ConfigFiles&)>& read) {
    for (int reading = 1;; ++reading) {
        // A reading that met a change is dropped whole: the set holds nothing read before this one.
        files.files.clear();
        files.sectionFiles.clear();
        ConfigLock lock(files.mainPath, kListingWaitMs, true);
        {
            const FileHandle opened = lock.TakeFile();
            if (opened) files.Open(files.mainPath, opened.Get());
        }
        read(files);
        const IniFile* locked = lock.Owned() && !files.files.empty() ? files.files.front().get() : nullptr;
        if (reading == kReadings || AtRestSinceRead(files, locked)) return;
        Sleep(static_cast<DWORD>(reading * 20));
    }
}
