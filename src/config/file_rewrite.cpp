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

// Writes the bytes to a file of their own at `fresh`, with the last-write time of the file they are a
// copy of and its hidden and system attributes. One left there by a change that ended half-way is
// replaced, whatever its attributes.
bool WriteBackupFile(const std::string& bytes, const FileStamp& stamp, const std::wstring& fresh) {
    const DWORD carried = stamp.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const DWORD attributes = carried ? carried : FILE_ATTRIBUTE_NORMAL;
    FileHandle file(CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file && SetFileAttributesW(fresh.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(fresh.c_str()))
        file.Reset(CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file) return false;
    DWORD written = 0;
    if (!bytes.empty() &&
        (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
         written != bytes.size()))
        return false;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(stamp.lastWrite);
    time.dwHighDateTime = static_cast<DWORD>(stamp.lastWrite >> 32);
    return SetFileTime(file.Get(), nullptr, nullptr, &time) != 0;
}

}  // namespace

std::wstring NewBackupPath(const std::wstring& backup) {
    return backup + L".new";
}

std::wstring WriteNewBackup(const std::wstring& path, const std::wstring& backup, const FileStamp& loaded,
                            const std::string* loadedBytes) {
    const std::wstring fresh = NewBackupPath(backup);
    std::string read;
    FileStamp stamp = loaded;
    if (!loadedBytes || loaded.size != loadedBytes->size() || !SameStamp(loaded, QueryFileStamp(path))) {
        if (!ReadFileBytes(path, read, 0xFFFFFFFFul, &stamp)) return std::wstring();  // no file, no backup
        loadedBytes = &read;
    }
    if (WriteBackupFile(*loadedBytes, stamp, fresh)) return fresh;
    DeleteFileW(fresh.c_str());
    return std::wstring();
}

void KeepNewBackup(PriorBytes& prior) {
    if (prior.backupName.empty()) return;
    const wchar_t* from = prior.backup.c_str();
    const wchar_t* to = prior.backupName.c_str();
    bool kept = MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING);
    if (!kept) {
        // A read-only older backup (as earlier versions could leave one) cannot be replaced as it is.
        const DWORD attributes = GetFileAttributesW(to);
        const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            SetFileAttributesW(to, writable ? writable : FILE_ATTRIBUTE_NORMAL))
            kept = MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING);
    }
    if (kept) {
        prior.backup = prior.backupName;
    } else {
        DeleteFileW(from);
        prior.backup.clear();
    }
    prior.backupName.clear();
}

void DropNewBackup(PriorBytes& prior) {
    if (prior.backupName.empty()) return;
    DeleteFileW(prior.backup.c_str());
    prior.backup.clear();
    prior.backupName.clear();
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
    if (!putBack) {
        KeepNewBackup(prior);
        NoteNotPutBack(prior, error);
    }
    return false;
}

bool PutBackPriorBytes(PriorBytes& prior, std::wstring& error) {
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
    KeepNewBackup(prior);
    NoteNotPutBack(prior, error);
    return false;
}
