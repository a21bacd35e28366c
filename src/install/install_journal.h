#pragma once
// What an install changes in the plugins folder, kept so that an install that fails or is cancelled
// after it began to copy leaves the folder as it found it: the folders and files it made, and the
// old bytes of every file it replaced (copied into a temporary folder of the install's own before
// the file is overwritten). Unless the install is committed, the journal's end takes everything back:
// replaced files get their old bytes again, files it made are deleted, and folders it made are
// removed once empty. The temporary copies are deleted either way.

#include <string>
#include <vector>

struct InstallJournal {
    struct Replaced {
        std::wstring target;
        std::wstring oldBytes;  // the copy of the target as it was
    };
    std::vector<std::wstring> madeFolders;
    std::vector<std::wstring> madeFiles;
    std::vector<Replaced> replaced;
    std::wstring copiesFolder;  // made when the first file is replaced
    bool committed = false;

    InstallJournal() = default;
    ~InstallJournal();
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;
};

// Makes the folder (its parent must exist) and records it when it was not there. True when the folder
// is there afterwards.
bool MakeFolderRecorded(InstallJournal& journal, const std::wstring& folder);

// Copies source over target as CopyFileReplacing does, recording a new file, or first keeping a copy
// of the file it replaces. On false (also when the old file cannot be kept) nothing was replaced, and
// the thread's last error tells why.
bool CopyFileRecorded(InstallJournal& journal, const std::wstring& source, const std::wstring& target);

// Deletes a file that the install itself put there (the archive's pluginst.inf), keeping it for the
// taking back like a replaced one when it stood there before.
void DeleteFileRecorded(InstallJournal& journal, const std::wstring& target);

// The install succeeded: what it changed stays.
void CommitInstall(InstallJournal& journal);
