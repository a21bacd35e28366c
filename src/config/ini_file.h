#pragma once
// An ini file held as ordered lines, written back exactly as read except for the lines that changed,
// and the set of ini files that one configuration operation opens and saves together.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum IniEncoding : int32_t {
    Ansi = 0,        // the active code page, no byte-order mark
    Utf8Bom = 1,     // UTF-8 with EF BB BF
    Utf16LeBom = 2,  // UTF-16LE with FF FE
};

struct IniFile {
    std::wstring path;
    std::vector<std::wstring> lines;  // without line terminators
    IniEncoding encoding = Ansi;
    std::wstring newline = L"\r\n";
    bool dirty = false;
    bool backupOnSave = true;

    // What the decoder could not represent, kept so untouched text is written back byte for byte:
    // code-page lines whose text does not convert back to the same bytes (text -> raw bytes, in
    // reading order), and a trailing odd byte of a UTF-16 file.
    std::unordered_map<std::wstring, std::vector<std::string>> rawAnsiLines;
    std::string trailingOddByte;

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
bool IsSectionHeader(const std::wstring& line, std::wstring* name = nullptr);

struct ConfigFiles {
    std::wstring mainPath;
    std::vector<std::unique_ptr<IniFile>> files;  // in order of first opening; addresses stay stable

    IniFile* Open(const std::wstring& path);
    IniFile* OpenSectionFile(const std::wstring& section);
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
