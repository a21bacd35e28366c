#pragma once
// Writing a file's new bytes over its old ones in place (so that its identity, attributes and links
// stay), such that a failure part-way leaves the old bytes, and putting a saved file back.

#include "config/file_io.h"
#include "config/ini_line.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Where the bytes that a file had before it was rewritten can be found again: in the backup copy
// made just before (what the disk held), else in the bytes it was loaded from. A file that the
// rewrite created had none; putting it back deletes it.
struct PriorBytes {
    std::wstring path;
    bool existed = true;
    std::wstring backup;      // the backup copy's path, when it was made
    std::wstring backupName;  // the name the copy takes once the change is saved; empty once it has it
    std::shared_ptr<const IniFileContent> loaded;  // the bytes loaded, when there were any
};

// The name a new backup is written under until the change it protects has been saved, beside the
// older backup, which stays whole until then.
std::wstring NewBackupPath(const std::wstring& backup);

// Writes a new backup of the file at `path` as a file of its own at NewBackupPath(backup), leaving the
// older backup untouched: the file's bytes and last-write time, and its hidden and system attributes
// but never the read-only one (a read-only backup could never be replaced). When the file is still the
// one that was loaded (`loaded` is its stamp then, the same as now) its bytes are at hand, and the
// copy is written from `loadedBytes` instead of reading the file a second time. Returns the new
// backup's path; empty when no whole copy could be made, and then nothing of it is left.
std::wstring WriteNewBackup(const std::wstring& path, const std::wstring& backup, const FileStamp& loaded,
                            const std::string* loadedBytes);

// Gives the new backup of a file whose change has been saved its name, in place of the older backup
// (also a read-only one). When it cannot take the name, the older backup stays and the new one goes.
void KeepNewBackup(PriorBytes& prior);

// Deletes the new backup of a change that was not saved: the older backup stays as it was.
void DropNewBackup(PriorBytes& prior);

// Writes `size` new bytes over the file at `path` (created when missing): `write` writes them
// through the handle, from the start, and says whether every byte was written. A file that grows
// gets its new length first, so that a full disk fails before any byte is overwritten; one that
// shrinks is cut after the write. When anything fails after the file was opened, its prior bytes
// are put back before returning; when they cannot be, the new backup takes the backup's name at
// once. Errors: "<path>: cannot write (<code>)" when it cannot be opened, "<path>: write failed"
// otherwise, with a note when the old bytes could not be put back.
bool RewriteFile(PriorBytes& prior, uint64_t size, const std::function<bool(HANDLE)>& write, std::wstring& error);

// Gives a file that RewriteFile wrote its prior bytes back (deletes it when it had none). False,
// with a note added to `error`, when it cannot; its new backup, which holds those bytes, then takes
// the backup's name at once.
bool PutBackPriorBytes(PriorBytes& prior, std::wstring& error);
