#pragma once
// Saving the changed files of one change. wincmd.ini and the files its sections are redirected to
// belong to the user and to Total Commander, which saves its settings into them without asking
// anyone's lock; an editor may replace one by moving a new file over it; and a save may be cut off at
// any byte (the process killed). So a save
// - holds every file it writes, from before its first byte to after the last byte of the change, open
//   for writing and shared for reading only: meanwhile nobody else writes, moves or deletes it;
// - writes only over the file it read: once held, each must still be the file that was read (the same
//   index, size and last-write time), else nothing is written and the error is
//   StoreFailure::ChangedElsewhere: the change is to be made again on a fresh reading;
// - writes a whole copy of each file's old text beside it (NewBackupPath) before the file's first
//   byte, under a name of its own while the copy is being written. The copy takes the backup's name
//   only once every file of the change has been saved; the older backup stays whole until then. A
//   copy that cannot be written is no reason to refuse the change: the older backup then stays;
// - finds the copy that a save which was cut off has left, keeps it under a name of its own that no
//   later save touches (InterruptedCopyPath), and writes nothing (StoreFailure::Interrupted): the file
//   may be damaged, and the user is to look at it before anything more is changed;
// - writes each file in place, so that its identity, attributes and links stay, from its start and
//   without making it longer first. A failure puts the bytes written back, with the file's old length
//   and last-write time; a change saved in part is put back whole. Only a file whose old text could not
//   be put back is reported damaged, and its copy then takes the backup's name at once.

#include "config/file_io.h"
#include "config/save_text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The backup beside every rewritten file: its path with this appended.
constexpr wchar_t kBackupSuffix[] = L".tovrel-bak";

// One step of a save: a file and the text it gets.
struct FileToSave {
    std::wstring path;
    FileStamp read;  // the file as it was read (or last saved); unknown when it was not there
    std::shared_ptr<const SaveText> onDisk;  // the bytes it holds, as read (or last saved)
    bool backup = true;  // a copy of its old text beside it before it is written
    std::shared_ptr<const SaveText> text;
    FileStamp saved = {};  // filled by SaveFiles: the file as written
    std::function<void()> written = {};  // when given, runs once the step is written (a test's pause)
};

// Saves the steps in order. One file may come twice (written in two steps, the first a form of it
// that only adds lines): the later step is written over the earlier through the same hold, and the
// backup is taken once, of the text from before the first. On failure nothing of the change is left
// written (unless a file is reported damaged), and the error is one of StoreFailure's.
bool SaveFiles(std::vector<FileToSave>& steps, std::wstring& error);

// The name a new backup is written under until the change it protects has been saved.
std::wstring NewBackupPath(const std::wstring& path);

// The bytes a SaveText stands for, in one string.
std::string SaveTextBytes(const SaveText& text);

// The text of bytes read: one piece over all of them.
std::shared_ptr<const SaveText> ReadBytesAsText(std::shared_ptr<const IniFileContent> content);
