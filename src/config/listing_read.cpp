#include "config/listing_read.h"

#include "config/config_lock.h"
#include "config/file_io.h"

namespace {

// A change of even a large wincmd.ini ends well within this; what holds the lock longer is copying
// or recycling plugin files, or waiting for the user, and a listing does not wait for that.
constexpr DWORD kListingWaitMs = 1000;
constexpr int kReadings = 3;

// Every file read is on disk as it was read: not one of them was written meanwhile.
bool UnchangedSinceRead(const ConfigFiles& files) {
    for (const auto& file : files.files)
        if (!SameStamp(file->loadedStamp, QueryFileStamp(file->path))) return false;
    return true;
}

}  // namespace

void ReadConfigurationAtRest(ConfigFiles& files, const std::function<void(ConfigFiles&)>& read) {
    for (int reading = 1;; ++reading) {
        // A reading that met a change is dropped whole: the set holds nothing read before this one.
        files.files.clear();
        files.sectionFiles.clear();
        ConfigLock lock(files.mainPath, kListingWaitMs, true);
        const FileHandle opened = lock.TakeFile();
        if (opened) files.Open(files.mainPath, opened.Get());
        read(files);
        if (lock.Owned() || reading == kReadings || UnchangedSinceRead(files)) return;
    }
}
