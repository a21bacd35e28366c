#include "install/install_journal.h"

#include "config/file_io.h"
#include "install/archive_extract.h"
#include "install/install_files.h"

#include <windows.h>

namespace {

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRecordedFile(const InstallJournal& journal, const std::wstring& target) {
    for (const std::wstring& made : journal.madeFiles)
        if (SameFilePath(made, target)) return true;
    for (const InstallJournal::Replaced& replaced : journal.replaced)
        if (SameFilePath(replaced.target, target)) return true;
    return false;
}

// Keeps a copy of the target's present bytes, once per target. False with the thread's last error
// when the copy cannot be made.
bool KeepOldBytes(InstallJournal& journal, const std::wstring& target) {
    if (IsRecordedFile(journal, target)) return true;
    if (!PathExists(target)) {
        journal.madeFiles.push_back(target);
        return true;
    }
    if (journal.copiesFolder.empty()) {
        const std::wstring folder = NewExtractionFolderPath() + L"-undo";
        if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
        journal.copiesFolder = folder;
    }
    const std::wstring copy = journal.copiesFolder + L"\\" + std::to_wstring(journal.replaced.size());
    if (!CopyFileW(target.c_str(), copy.c_str(), FALSE)) return false;
    journal.replaced.push_back({target, copy});
    return true;
}

void TakeBack(InstallJournal& journal) {
    for (auto it = journal.replaced.rbegin(); it != journal.replaced.rend(); ++it)
        CopyFileReplacing(it->oldBytes, it->target);
    for (auto it = journal.madeFiles.rbegin(); it != journal.madeFiles.rend(); ++it) {
        SetFileAttributesW(it->c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(it->c_str());
    }
    for (auto it = journal.madeFolders.rbegin(); it != journal.madeFolders.rend(); ++it)
        RemoveDirectoryW(it->c_str());  // only when empty: whatever else came into it stays
}

void DropCopies(InstallJournal& journal) {
    if (journal.copiesFolder.empty()) return;
    for (const InstallJournal::Replaced& replaced : journal.replaced) DeleteFileW(replaced.oldBytes.c_str());
    RemoveDirectoryW(journal.copiesFolder.c_str());
    journal.copiesFolder.clear();
}

}  // namespace

InstallJournal::~InstallJournal() {
    if (!committed) TakeBack(*this);
    DropCopies(*this);
}

bool MakeFolderRecorded(InstallJournal& journal, const std::wstring& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
        journal.madeFolders.push_back(folder);
        return true;
    }
    return IsFolder(folder);
}

bool CopyFileRecorded(InstallJournal& journal, const std::wstring& source, const std::wstring& target) {
    if (!KeepOldBytes(journal, target)) return false;
    return CopyFileReplacing(source, target);
}

void DeleteFileRecorded(InstallJournal& journal, const std::wstring& target) {
    if (KeepOldBytes(journal, target)) DeleteFileW(target.c_str());
}

void CommitInstall(InstallJournal& journal) { journal.committed = true; }
