#pragma once
// An ini file held as ordered lines, written back exactly as read except for the lines that changed,
// and the set of ini files that one configuration operation opens and saves together.

#include "config/ini_line.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct IniFile {
    std::wstring path;
    std::vector<IniLine> lines;  // without line terminators
    IniEncoding encoding = Ansi;
    std::wstring newline = L"\r\n";
    bool dirty = false;
    bool backupOnSave = true;

    // What Load learnt besides the lines: the file's full path (to tell one file spelled two ways),
    // a trailing odd byte of a UTF-16 file, and the bytes that the read lines point into.
    std::wstring fullPath;
    std::string trailingOddByte;
    std::shared_ptr<const IniFileContent> content;

    bool Load(const std::wstring& filePath);
    bool Save(std::wstring& error);

    int FindSection(const std::wstring& name) const;
    int SectionEnd(int headerIndex) const;
    int FindOrAddSection(const std::wstring& name);
    int FindKey(const std::wstring& section, const std::wstring& key, std::wstring* value = nullptr) const;
    void AppendToSection(const std::wstring& section, const std::wstring& line);
    void RemoveLines(std::vector<int>& indices);
};

// A section header: after trimming at least 2 characters, '[' first and a ']' somewhere after it.
// The name is the text between that '[' and the first ']', untrimmed.
bool IsSectionHeader(std::wstring_view line, std::wstring* name = nullptr);

struct ConfigFiles {
    std::wstring mainPath;
    std::vector<std::unique_ptr<IniFile>> files;  // in order of first opening; addresses stay stable

    // The open copy of the file, else the file loaded. One file is one copy however its path is
    // spelled (separators, "." and "..", letter case); null when it cannot be loaded.
    IniFile* Open(const std::wstring& path);
    IniFile* OpenSectionFile(const std::wstring& section);
    // False, with the error "<path>: the same file as <path>", when two changed copies are one file
    // on disk after all (a hard link, a short name, another drive letter): saving both would lose the
    // changes of one.
    bool CheckOneCopyPerFile(std::wstring& error) const;
    // Saves every changed file in order of opening, after CheckOneCopyPerFile; stops at the first failure.
    bool SaveAll(std::wstring& error);
};

struct KeyValue {
    std::wstring key;
    std::wstring value;
};

bool ReadIniValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  std::wstring& value);
bool WriteIniValues(const std::wstring& path, const std::wstring& section, const std::vector<KeyValue>& pairs,
                    std::wstring& error);
