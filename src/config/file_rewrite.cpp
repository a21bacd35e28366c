#include "config/file_rewrite.h"

#include "config/file_io.h"
#include "config/win_handles.h"

#include <algorithm>

namespace {

bool SetLength(HANDLE file, uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool MoveToStart(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

// Writes the bytes over the open file from its start and ends the file after them.
bool WriteWhole(HANDLE file, uint64_t currentSize, const std::string& bytes) {
    if (bytes.size() > currentSize && !SetLength(file, bytes.size())) return false;
    if (!MoveToStart(file)) return false;
    DWORD written = 0;
    if (!bytes.empty() && (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                           written != bytes.size()))
        return false;
    return SetEndOfFile(file);
}

// The prior bytes of a file that existed; false when they cannot be had.
bool ReadPriorBytes(const PriorBytes& prior, std::string& bytes) {
    if (!prior.backup.empty()) return ReadFileBytes(prior.backup, bytes);
    if (!prior.loaded) return false;
    bytes = prior.loaded->bytes();
    return true;
}

void NoteNotPutBack(const PriorBytes& prior, std::wstring& error) {
    error += L"; " + prior.path + L": its old text could not be put back";
    if (!prior.backup.empty()) error += L" (it is in " + prior.backup + L")";
}

// Puts the prior bytes back through the handle that wrote the new ones; a file the write created is
// emptied here and deleted once the handle is closed.
bool PutBackThrough(HANDLE file, uint64_t currentSize, const PriorBytes& prior) {
    if (!prior.existed) return SetLength(file, 0);
    std::string bytes;
    return ReadPriorBytes(prior, bytes) && WriteWhole(file, currentSize, bytes);
}

// The backup written from bytes at hand, with the file's last-write time as the system's copy gives it.
// An older backup is written over in place and cut to the new length: cheaper for the file system
// than freeing its space and taking it again.
bool WriteBackupFrom(const std::string& bytes, const FileStamp& stamp, const std::wstring& backup) {
    FileHandle file(CreateFileW(backup.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    if (!bytes.empty() &&
        (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
         written != bytes.size()))
        return false;
    if (!SetEndOfFile(file.Get())) return false;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(stamp.lastWrite);
    time.dwHighDateTime = static_cast<DWORD>(stamp.lastWrite >> 32);
    return SetFileTime(file.Get(), nullptr, nullptr, &time) != 0;
}

}  // namespace

bool CopyToBackup(const std::wstring& path, const std::wstring& backup, const FileStamp& loaded,
                  const std::string* loadedBytes) {
    // A read-only, hidden or system file is copied by the system, which carries those over.
    const unsigned long carried = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (loadedBytes && loaded.size == loadedBytes->size() && !(loaded.attributes & carried) &&
        SameStamp(loaded, QueryFileStamp(path)) && WriteBackupFrom(*loadedBytes, loaded, backup))
        return true;
    return CopyFileW(path.c_str(), backup.c_str(), FALSE) != 0;
}

bool RewriteFile(PriorBytes& prior, uint64_t size, const std::function<bool(HANDLE)>& write, std::wstring& error) {
    FileHandle file(CreateFileW(prior.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD code = GetLastError();
        error = prior.path + L": cannot write (" + std::to_wstring(code) + L")";
        return false;
    }
    prior.existed = GetLastError() == ERROR_ALREADY_EXISTS;
    LARGE_INTEGER oldSize{};
    bool ok = GetFileSizeEx(file.Get(), &oldSize);
    const uint64_t before = ok ? static_cast<uint64_t>(oldSize.QuadPart) : 0;
    bool changed = false;  // once true, a failure must put the prior bytes back
    if (ok && size > before) {
        ok = SetLength(file.Get(), size);
        changed = ok;
        ok = ok && MoveToStart(file.Get());
    }
    if (ok) {
        changed = true;
        ok = write(file.Get()) && (size >= before || SetEndOfFile(file.Get()));
    }
    if (ok) return true;

    error = prior.path + L": write failed";
    const bool putBack = !changed || PutBackThrough(file.Get(), std::max(before, size), prior);
    file.Reset();
    if (putBack && !prior.existed) DeleteFileW(prior.path.c_str());
    if (!putBack) NoteNotPutBack(prior, error);
    return false;
}

bool PutBackPriorBytes(const PriorBytes& prior, std::wstring& error) {
    if (!prior.existed) {
        if (DeleteFileW(prior.path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
        NoteNotPutBack(prior, error);
        return false;
    }
    std::string bytes;
    FileHandle file(CreateFileW(prior.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (file && GetFileSizeEx(file.Get(), &size) && ReadPriorBytes(prior, bytes) &&
        WriteWhole(file.Get(), static_cast<uint64_t>(size.QuadPart), bytes))
        return true;
    NoteNotPutBack(prior, error);
    return false;
}
