#pragma once
// What an install changes in the plugins folder, kept so that an install that fails after it began
// to copy leaves every file as it found it: the folders and files it made, and for every file it
// replaces, the file's content as it was (copied into a folder of the install's own in the temporary
// folder before the file is first written), whether the file was moved aside to <file>.old because
// it was in use, and the content of a <file>.old that stood there before.
//
// TakeBackInstall gives every replaced file its old content again (a file moved aside goes back
// into its place itself), deletes the files the install made and removes the folders it made once
// they are empty. The copies of old content go once they are not needed (when the install is
// committed, or its file got its content back), with their folder; a copy whose file could not get
// it back stays, and what TakeBackInstall returns names it.

#include "install/install_messages.h"

#include <string>
#include <vector>

struct InstallJournal {
    struct File {
        std::wstring target;
        bool existed = false;       // false: the install made it
        std::wstring oldContent;    // existed: the copy of its content as it was
        bool movedAside = false;    // the file as it was waits at target + ".old", still the same file
        std::wstring formerOld;     // the copy of a target + ".old" that stood there before; "" when none did
        bool keepCopies = false;    // its old content could not be put back: the copies stay
    };
    std::vector<std::wstring> madeFolders;
    std::vector<File> files;
    std::wstring copiesFolder;  // made when the first copy is needed
    bool finished = false;  // committed or taken back, and the copies not needed dropped

    InstallJournal() = default;
    ~InstallJournal();  // takes back what was not committed (reporting to no one)
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;
};

// Makes the folder (its parent must exist) and records it when it was not there. True when the folder
// is there afterwards.
bool MakeFolderRecorded(InstallJournal& journal, const std::wstring& folder);

// Copies source over target as CopyFileReplacing does, first keeping what it replaces. On false
// nothing was replaced, and `failure` tells what failed: keeping the old content, or the write.
bool CopyFileRecorded(InstallJournal& journal, const std::wstring& source, const std::wstring& target,
                      FileFailure& failure);

// Deletes a file that this install wrote (the archive's pluginst.inf); a file it did not write stays.
void DeleteFileRecorded(InstallJournal& journal, const std::wstring& target);

// The install succeeded: what it changed stays, and the copies go.
void CommitInstall(InstallJournal& journal);

// The install failed: everything it changed is taken back as far as it can be. What could not be,
// with the places of the copies kept for it; empty when every file is as it was.
std::vector<FileFailure> TakeBackInstall(InstallJournal& journal);
