#include "install/install_journal.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "install/archive_extract.h"
#include "install/install_files.h"

#include <windows.h>

namespace {

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

size_t FindRecord(const InstallJournal& journal, const std::wstring& target) {
    for (size_t i = 0; i < journal.files.size(); ++i)
        if (SameFilePath(journal.files[i].target, target)) return i;
    return journal.files.size();
}

// Copies the file's content into a folder of its own in the copies folder, under its own name, so
// that a copy that has to stay can be recognised. False with the failure when it cannot be made.
bool KeepCopy(InstallJournal& journal, const std::wstring& file, std::wstring& copy, FileFailure& failure) {
    failure = FileFailure{FileStep::KeepOld, file, std::wstring(), 0};
    if (journal.copiesFolder.empty()) {
        const std::wstring folder = NewExtractionFolderPath() + L"-undo";
        if (!CreateDirectoryW(folder.c_str(), nullptr)) {
            failure.copy = folder;
            failure.code = GetLastError();
            return false;
        }
        journal.copiesFolder = folder;
    }
    size_t copies = 0;
    for (const InstallJournal::File& recorded : journal.files)
        copies += (recorded.oldContent.empty() ? 0 : 1) + (recorded.formerOld.empty() ? 0 : 1);
    const std::wstring folder = journal.copiesFolder + L"\\" + std::to_wstring(copies);
    copy = folder + L"\\" + FileNamePart(file);
    failure.copy = copy;
    if (!CreateDirectoryW(folder.c_str(), nullptr) || !CopyFileW(file.c_str(), copy.c_str(), FALSE)) {
        failure.code = GetLastError();
        RemoveDirectoryW(folder.c_str());
        copy.clear();
        return false;
    }
    return true;
}

void DropCopy(std::wstring& copy) {
    if (copy.empty()) return;
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);  // a copy of a read-only file is read-only too
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(copy.substr(0, copy.find_last_of(L'\\')).c_str());
    copy.clear();
}

// Drops every copy that is not kept, and the copies folder once it is empty.
void DropCopies(InstallJournal& journal) {
    for (InstallJournal::File& file : journal.files) {
        if (file.keepCopies) continue;
        DropCopy(file.oldContent);
        DropCopy(file.formerOld);
    }
    if (!journal.copiesFolder.empty() && RemoveDirectoryW(journal.copiesFolder.c_str())) journal.copiesFolder.clear();
    journal.finished = true;
}

// Writes the copy's content back over the file, and gives it the copy's attributes, which are the
// file's as they were (read-only, say; a copy over an existing file does not always carry them).
bool PutBack(const std::wstring& copy, const std::wstring& file) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // the new content may have come read-only
    if (!CopyFileW(copy.c_str(), file.c_str(), FALSE)) return false;
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(file.c_str(), attributes);
    return true;
}

bool IsGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

void TakeBackFile(InstallJournal::File& file, std::vector<FileFailure>& failures) {
    if (!file.existed) {
        SetFileAttributesW(file.target.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(file.target.c_str()) && !IsGone(GetLastError()))
            failures.push_back({FileStep::Delete, file.target, std::wstring(), GetLastError()});
        return;
    }
    const std::wstring old = file.target + L".old";
    // A file moved aside goes back into its place itself (Total Commander may hold it loaded); else,
    // or where that fails, its content is copied back.
    bool back = file.movedAside && MoveFileExW(old.c_str(), file.target.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!back && !PutBack(file.oldContent, file.target)) {
        failures.push_back({FileStep::PutBack, file.target, file.oldContent, GetLastError()});
        file.keepCopies = true;
    } else if (!back && file.movedAside) {
        DeleteFileW(old.c_str());  // the same content is back in place; one left here goes at the next start
    }
    if (!file.formerOld.empty() && !PutBack(file.formerOld, old)) {
        failures.push_back({FileStep::PutBack, old, file.formerOld, GetLastError()});
        file.keepCopies = true;
    }
}

}  // namespace

InstallJournal::~InstallJournal() {
    if (!finished) TakeBackInstall(*this);
}

bool MakeFolderRecorded(InstallJournal& journal, const std::wstring& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
        journal.madeFolders.push_back(folder);
        return true;
    }
    return IsFolder(folder);
}

bool CopyFileRecorded(InstallJournal& journal, const std::wstring& source, const std::wstring& target,
                      FileFailure& failure) {
    size_t index = FindRecord(journal, target);
    if (index == journal.files.size()) {
        InstallJournal::File file;
        file.target = target;
        file.existed = PathExists(target);
        if (file.existed && !KeepCopy(journal, target, file.oldContent, failure)) return false;
        journal.files.push_back(std::move(file));
    }
    // A ".old" file that stands where the target in use is moved aside is kept before it goes.
    bool keptFormerOld = true;
    MoveAside moveAside;
    moveAside.beforeDeletingOld = [&](const std::wstring& old) {
        InstallJournal::File& file = journal.files[index];
        if (!file.formerOld.empty() || file.movedAside) return true;
        keptFormerOld = KeepCopy(journal, old, file.formerOld, failure);
        return keptFormerOld;
    };
    if (CopyFileReplacing(source, target, &moveAside)) {
        journal.files[index].movedAside = journal.files[index].movedAside || moveAside.movedAside;
        return true;
    }
    const DWORD error = GetLastError();
    if (keptFormerOld) failure = FileFailure{FileStep::Write, target, std::wstring(), error};
    return false;
}

void DeleteFileRecorded(InstallJournal& journal, const std::wstring& target) {
    if (FindRecord(journal, target) == journal.files.size()) return;
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(target.c_str());
}

void CommitInstall(InstallJournal& journal) {
    DropCopies(journal);
}

std::vector<FileFailure> TakeBackInstall(InstallJournal& journal) {
    std::vector<FileFailure> failures;
    if (journal.finished) return failures;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) TakeBackFile(*it, failures);
    for (auto it = journal.madeFolders.rbegin(); it != journal.madeFolders.rend(); ++it)
        RemoveDirectoryW(it->c_str());  // only when empty: whatever else came into it stays
    DropCopies(journal);
    return failures;
}
