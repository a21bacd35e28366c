#pragma once
// An ini file held as ordered lines, written back exactly as read except for the lines that changed,
// and the set of ini files that one configuration operation opens and saves together.

#include "config/file_io.h"
#include "config/file_save.h"
#include "config/ini_line.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The file a RedirectSection value of the file at `mainPath` names: environment variables expanded,
// a relative path taken from the folder of that file.
std::wstring RedirectTargetPath(const std::wstring& mainPath, std::wstring_view value);

struct IniFile;

// The files the RedirectSection keys of a section of `main` (read from `mainPath`) name, in their
// order; none when the section is missing or names none.
std::vector<std::wstring> RedirectTargets(const IniFile& main, const std::wstring& mainPath,
                                          const std::wstring& section);

struct IniFile {
    std::wstring path;
    std::vector<IniLine> lines;  // without line terminators
    IniEncoding encoding = Ansi;
    std::wstring newline = L"\r\n";
    bool dirty = false;
    bool backupOnSave = true;

    // What Load learnt besides the lines: the file's full path (to tell one file spelled two ways),
    // its stamp as read (to tell that it is still that file; after a save, as saved), a trailing odd
    // byte of a UTF-16 file, and the bytes that the read lines point into. `onDisk` is what the file
    // holds once the program saved it (null: the bytes read).
    std::wstring fullPath;
    FileStamp loadedStamp;
    std::string trailingOddByte;
    std::shared_ptr<const IniFileContent> content;
    std::shared_ptr<const SaveText> onDisk;
    bool readFromSaveCopy = false;  // read from the copy a save under way made (ConfigFiles::readSaveCopiesOf)

    // Reads the file whole as no other program is writing it (see ReadSteadyFileBytes).
    bool Load(const std::wstring& filePath);
    // The same, read through `opened` (a handle from OpenSteadyFile, at its start).
    bool Load(const std::wstring& filePath, HANDLE opened);
    // Writes the lines in place when they changed, after a backup copy (when backupOnSave), as
    // SaveFiles does (file_save.h): only over the file that was read, and a save that fails leaves
    // the file and its backup as they were. Errors are StoreFailure tokens.
    bool Save(std::wstring& error);

    int FindSection(const std::wstring& name) const;
    int SectionEnd(int headerIndex) const;
    int FindOrAddSection(const std::wstring& name);
    int FindKey(const std::wstring& section, const std::wstring& key, std::wstring* value = nullptr) const;
    void AppendToSection(const std::wstring& section, const std::wstring& line);
    void RemoveLines(std::vector<int>& indices);
};

// The step of a save (SaveFiles) that writes the file as its lines stand now.
FileToSave SaveStepOf(const IniFile& file);

// A section header: after trimming at least 2 characters, '[' first and a ']' somewhere after it.
// The name is the text between that '[' and the first ']', untrimmed.
bool IsSectionHeader(std::wstring_view line, std::wstring* name = nullptr);

struct ConfigFiles {
    ConfigFiles() = default;
    ConfigFiles(const ConfigFiles&) = delete;
    ConfigFiles& operator=(const ConfigFiles&) = delete;
    ~ConfigFiles();

    std::wstring mainPath;
    std::vector<std::unique_ptr<IniFile>> files;  // in order of first opening; addresses stay stable

    // The open copy of the file, else the file loaded. One file is one copy however its path is
    // spelled (separators, "." and "..", letter case); null when it cannot be loaded.
    IniFile* Open(const std::wstring& path);
    // The same, a file not open yet read through `opened` (see IniFile::Load).
    IniFile* Open(const std::wstring& path, HANDLE opened);
    // The file that holds the section: the first file its RedirectSection keys name that can be
    // loaded, else wincmd.ini itself. A redirect to a file that is not there (or to a name that can
    // be no file) is passed over, as is one that cannot be read, unless `error` is given: then a
    // file that is there but cannot be read (locked, no access, a drive that does not answer), and
    // wincmd.ini itself not loading, give null with StoreFailure::CannotRead, as the
    // section's lines are not known. The answer is kept: the set finds the same file for the
    // section every time after, whatever happens to the files on disk meanwhile.
    IniFile* OpenSectionFile(const std::wstring& section, std::wstring* error = nullptr);
    // False, with the error "<path>: the same file as <path>", when two changed copies are one file
    // on disk after all (a hard link, a short name, another drive letter): saving both would lose the
    // changes of one.
    bool CheckOneCopyPerFile(std::wstring& error) const;
    // Saves every changed file in order of opening (`first`, when given, before all others), after
    // CheckOneCopyPerFile, as one save of SaveFiles (file_save.h): on disk the change is either whole
    // or not at all, and the new backup of each file replaces the older one only once every file has
    // been saved. `stage`, a copy of one of the set's files, is written before everything else, and
    // that file then once more in its own form. Errors are StoreFailure tokens; on
    // StoreFailure::ChangedElsewhere the change is to be made again on a fresh reading.
    bool SaveAll(std::wstring& error, IniFile* first = nullptr, const IniFile* stage = nullptr);

    std::vector<std::pair<std::wstring, IniFile*>> sectionFiles;  // what OpenSectionFile found, by section
    // Files that a save is writing right now, whose text from before that save Open reads instead,
    // from the copy the save made of it first (NewBackupPath), for as long as that copy is there. For
    // a listing only: nothing read so is ever saved.
    std::vector<std::wstring> readSaveCopiesOf;
    std::vector<std::wstring> unreadable;  // files Open found there but could not read, in order
};

struct KeyValue {
    std::wstring key;
    std::wstring value;
};

bool ReadIniValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  std::wstring& value);
bool WriteIniValues(const std::wstring& path, const std::wstring& section, const std::vector<KeyValue>& pairs,
                    std::wstring& error);
