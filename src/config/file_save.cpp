#include "config/file_save.h"

#include "config/store_error.h"
#include "config/win_handles.h"

#include <algorithm>

namespace {

// One file of a save, held from the check that it is still the file that was read to the end of the
// save: open for reading and writing, shared for reading only.
struct HeldFile {
    const FileToSave* first = nullptr;  // its first step
    FileHandle handle;
    uint64_t touched = 0;  // its bytes from the start up to here may have changed
    bool written = false;
    std::wstring newBackup;     // the copy of its old text, once written
    FileHandle newBackupHandle;  // open on it, to rename it without finding it by its name again
    std::wstring backupName;
};

StoreError Failure(StoreFailure failure, const std::wstring& path, unsigned long code = 0,
                   const std::wstring& other = std::wstring()) {
    return StoreError{failure, path, code, other};
}

bool SetLength(HANDLE file, uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool MoveToStart(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

FILETIME AsFileTime(uint64_t time) {
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(time);
    result.dwHighDateTime = static_cast<DWORD>(time >> 32);
    return result;
}

// Opens the step's file for writing, waiting a moment for another program that is writing it, and
// checks that it is still the file that was read. A file that was not there is made, and must still
// not be there.
bool Hold(HeldFile& held, const FileToSave& step, StoreError& error) {
    const bool existed = step.read.known;
    const ULONGLONG start = GetTickCount64();
    for (DWORD pause = 1;; pause = pause < 16 ? pause * 2 : pause) {
        held.handle.Reset(CreateFileW(step.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      existed ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (held.handle) break;
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION && GetTickCount64() - start < kBusyFileWaitMs) {
            Sleep(pause);
            continue;
        }
        const bool gone = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        const bool came = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        error = (existed && gone) || (!existed && came) ? Failure(StoreFailure::ChangedElsewhere, step.path)
                                                         : Failure(StoreFailure::CannotWrite, step.path, code);
        return false;
    }
    held.first = &step;
    if (existed && !SameFileAsRead(step.read, QueryOpenFileStamp(held.handle.Get()))) {
        error = Failure(StoreFailure::ChangedElsewhere, step.path);
        return false;
    }
    held.written = !existed;  // a file made here goes again on failure
    return true;
}

// Gives an open file (opened with DELETE access) another name, replacing a file there. The system
// takes the name in its own form: "\??\C:\..." or "\??\UNC\server\...".
bool RenameOpenFile(HANDLE file, const std::wstring& path) {
    const std::wstring full = FullFilePath(path);
    std::wstring to;
    if (full.rfind(L"\\\\?\\", 0) == 0) to = L"\\??\\" + full.substr(4);
    else if (full.rfind(L"\\\\", 0) == 0) to = L"\\??\\UNC\\" + full.substr(2);
    else to = L"\\??\\" + full;
    const size_t bytes = sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), info->FileName);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

// A copy of the file's text as it is now, written beside it under its own name and renamed to
// NewBackupPath once whole: a new backup there is always a whole copy. It gets the file's last-write
// time and its hidden and system attributes, never the read-only one (it could not be replaced).
// A copy that cannot be written (no room for it, say) is not a reason to refuse the change: nothing of
// it is left, the older backup stays as it is, and the file is saved without a new one.
void WriteNewBackup(HeldFile& held, std::string& buffer) {
    const FileToSave& step = *held.first;
    held.backupName = step.path + kBackupSuffix;
    const std::wstring fresh = NewBackupPath(step.path);
    const std::wstring part = held.backupName + L".part";
    const DWORD carried = step.read.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const DWORD attributes = carried ? carried : FILE_ATTRIBUTE_NORMAL;
    // Renamed through its own handle, kept open until the backup takes its name: finding a file by its
    // name again costs more than all else a change does. Others may read it meanwhile (a listing that
    // reads around a save under way).
    const DWORD access = GENERIC_WRITE | DELETE, share = FILE_SHARE_READ;
    FileHandle file(CreateFileW(part.c_str(), access, share, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file && SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(part.c_str()))
        file.Reset(CreateFileW(part.c_str(), access, share, nullptr, CREATE_ALWAYS, attributes, nullptr));
    uint64_t touched = 0;
    unsigned long code = 0;
    const FILETIME time = AsFileTime(step.read.lastWrite);
    const bool ok = file && WriteSaveText(file.Get(), *step.onDisk, buffer, touched, code) &&
                    SetFileTime(file.Get(), nullptr, nullptr, &time) && RenameOpenFile(file.Get(), fresh);
    if (!ok) {
        file.Reset();
        DeleteFileW(part.c_str());
        return;
    }
    held.newBackup = fresh;
    held.newBackupHandle = std::move(file);
}

// Gives the new backup of a file the backup's name, in place of the older backup (also a read-only
// one). When it cannot take the name, the older backup stays and the new one goes.
void KeepNewBackup(HeldFile& held) {
    if (held.newBackup.empty()) return;
    const wchar_t* to = held.backupName.c_str();
    const HANDLE copy = held.newBackupHandle.Get();
    bool kept = RenameOpenFile(copy, held.backupName);
    if (!kept) {
        // A read-only older backup (as earlier versions could leave one) cannot be replaced as it is.
        const DWORD attributes = GetFileAttributesW(to);
        const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            SetFileAttributesW(to, writable ? writable : FILE_ATTRIBUTE_NORMAL))
            kept = RenameOpenFile(copy, held.backupName);
    }
    held.newBackupHandle.Reset();
    if (!kept) DeleteFileW(held.newBackup.c_str());
    held.newBackup.clear();
}

void DropNewBackup(HeldFile& held) {
    if (held.newBackup.empty()) return;
    held.newBackupHandle.Reset();
    DeleteFileW(held.newBackup.c_str());
    held.newBackup.clear();
}

// The name a copy left by a save that was cut off is kept under: beside the backup, with the time it
// was found, so that no later save takes it.
std::wstring InterruptedCopyPath(const std::wstring& path, int attempt) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[40];
    swprintf(stamp, 40, L".cut-off-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    std::wstring name = path + kBackupSuffix + stamp;
    if (attempt > 1) name += L"-" + std::to_wstring(attempt);
    return name;
}

// A new backup that is there before this save wrote one was left by a save that was cut off: the
// whole text of the file from before that save, which may have stopped half-way through the file.
// When the file holds that very text, the save was cut off before it wrote a byte, and the copy
// goes. Otherwise it is kept under a name of its own (the error names it) and nothing is written.
bool CheckForInterruptedCopy(const HeldFile& held, StoreError& error) {
    const FileToSave& step = *held.first;
    const std::wstring left = NewBackupPath(step.path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(left.c_str(), GetFileExInfoStandard, &data)) return true;
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    std::string bytes;
    if (size == step.onDisk->size && ReadFileBytes(left, bytes) && bytes == SaveTextBytes(*step.onDisk)) {
        SetFileAttributesW(left.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(left.c_str())) return true;
    }
    std::wstring kept = left;
    for (int attempt = 1; attempt <= 9; ++attempt) {
        const std::wstring name = InterruptedCopyPath(step.path, attempt);
        if (MoveFileExW(left.c_str(), name.c_str(), 0)) {
            kept = name;
            break;
        }
    }
    error = Failure(StoreFailure::Interrupted, step.path, 0, kept);
    return false;
}

// Writes the step's text through its file's hold and ends the file after it.
bool WriteStep(HeldFile& held, const FileToSave& step, std::string& buffer, unsigned long& code) {
    held.written = true;
    uint64_t touched = 0;
    code = 0;
    const bool ok = MoveToStart(held.handle.Get()) &&
                    WriteSaveText(held.handle.Get(), *step.text, buffer, touched, code) &&
                    SetEndOfFile(held.handle.Get());
    held.touched = std::max(held.touched, touched);
    if (!ok && code == 0) code = GetLastError();
    return ok;
}

// The stamp of a file just written with `text`: its size and index are known, its time is asked for.
FileStamp WrittenStamp(const HeldFile& held, const SaveText& text) {
    FileStamp stamp;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(held.handle.Get(), FileBasicInfo, &basic, sizeof basic)) return stamp;
    stamp.size = text.size;
    stamp.lastWrite = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
    stamp.attributes = basic.FileAttributes;
    stamp.index = held.first->read.index;
    stamp.known = true;
    return stamp;
}

// Whether the file holds exactly the old text (read through its hold).
bool HoldsOldText(const HeldFile& held) {
    std::string bytes;
    return MoveToStart(held.handle.Get()) && ReadOpenFileBytes(held.handle.Get(), bytes) &&
           bytes == SaveTextBytes(*held.first->onDisk);
}

// Puts a written file back as it was: the bytes it had where the writes reached, its old length and
// its last-write time, so that it is the file that was read again, also to a reader who compares its
// stamp. A file the save made is emptied (and deleted once let go). False when the file does not hold
// its old text afterwards.
bool PutBack(HeldFile& held, std::string& buffer) {
    if (!held.written) return true;
    const FileToSave& step = *held.first;
    if (!step.read.known) return SetLength(held.handle.Get(), 0);
    const SaveText& old = *step.onDisk;
    uint64_t touched = 0;
    unsigned long code = 0;
    const FILETIME time = AsFileTime(step.read.lastWrite);
    const bool ok = MoveToStart(held.handle.Get()) &&
                    WriteSaveText(held.handle.Get(), old, buffer, touched, code, held.touched) &&
                    SetLength(held.handle.Get(), old.size);
    SetFileTime(held.handle.Get(), nullptr, nullptr, &time);
    return ok || HoldsOldText(held);
}

// Lets every hold go; a file the save made and put back goes with it.
void LetGo(std::vector<HeldFile>& held, bool failed) {
    for (HeldFile& file : held) {
        file.newBackupHandle.Reset();
        file.handle.Reset();
        if (failed && file.written && file.first && !file.first->read.known) DeleteFileW(file.first->path.c_str());
    }
}

}  // namespace

std::wstring NewBackupPath(const std::wstring& path) { return path + kBackupSuffix + L".new"; }

std::string SaveTextBytes(const SaveText& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size));
    const std::string_view read = text.read ? std::string_view(text.read->bytes()) : std::string_view();
    for (const SavePiece& piece : text.pieces)
        bytes.append((piece.made ? std::string_view(text.made) : read).substr(piece.start, piece.length));
    return bytes;
}

std::shared_ptr<const SaveText> ReadBytesAsText(std::shared_ptr<const IniFileContent> content) {
    auto text = std::make_shared<SaveText>();
    if (content && !content->bytes().empty()) {
        text->size = content->bytes().size();
        text->pieces.push_back({false, 0, content->bytes().size()});
    }
    text->read = std::move(content);
    return text;
}

bool SaveFiles(std::vector<FileToSave>& steps, std::wstring& error) {
    std::string buffer = MakeWriteBuffer();  // before any file is held: no allocation while one is
    // One hold per file, in the order of first writing: a file that comes twice is one hold.
    std::vector<HeldFile> held;
    std::vector<size_t> holdOfStep;
    held.reserve(steps.size());
    for (const FileToSave& step : steps) {
        size_t found = held.size();
        for (size_t i = 0; i < held.size(); ++i)
            if (SameFilePath(FullFilePath(held[i].first->path), FullFilePath(step.path))) found = i;
        holdOfStep.push_back(found);
        if (found < held.size()) continue;
        held.emplace_back();
        held.back().first = &step;
    }

    StoreError failure;
    bool ok = true;
    for (size_t i = 0; ok && i < held.size(); ++i) ok = Hold(held[i], *held[i].first, failure);
    for (size_t i = 0; ok && i < held.size(); ++i)
        if (held[i].first->backup && held[i].first->read.known) ok = CheckForInterruptedCopy(held[i], failure);
    for (size_t i = 0; ok && i < held.size(); ++i)
        if (held[i].first->backup && held[i].first->read.known) WriteNewBackup(held[i], buffer);
    for (size_t i = 0; ok && i < steps.size(); ++i) {
        unsigned long code = 0;
        if (!WriteStep(held[holdOfStep[i]], steps[i], buffer, code)) {
            ok = false;
            failure = Failure(StoreFailure::WriteFailed, steps[i].path, code);
        } else if (steps[i].written) {
            steps[i].written();
        }
    }

    if (ok) {
        for (size_t i = 0; i < steps.size(); ++i) steps[i].saved = WrittenStamp(held[holdOfStep[i]], *steps[i].text);
        for (HeldFile& file : held) KeepNewBackup(file);
        LetGo(held, false);
        return true;
    }

    // Latest first, so that a file written in two steps ends with its old text.
    for (auto file = held.rbegin(); file != held.rend(); ++file) {
        if (PutBack(*file, buffer)) {
            DropNewBackup(*file);
            continue;
        }
        // Its old text is in its new backup, which takes the backup's name at once.
        failure = Failure(StoreFailure::Damaged, file->first->path, failure.code,
                          file->newBackup.empty() ? std::wstring() : file->backupName);
        KeepNewBackup(*file);
    }
    LetGo(held, true);
    error = StoreErrorToken(failure);
    return false;
}
