#pragma once
// Counts the files that this process opens, by path, while a FileOpenCounter lives: every
// NtCreateFile and NtOpenFile that the system's modules (kernel32, kernelbase, version, shell32...)
// make on behalf of the code under test, caught in their import tables. A test that asks "how often
// was this file opened" counts what the machine's load cannot change. Looks at a path's attributes
// without opening it (NtQueryAttributesFile, NtQueryFullAttributesFile) are counted apart.

#include <cstddef>
#include <map>
#include <string>

class FileOpenCounter {
public:
    FileOpenCounter();  // starts counting on every thread
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // Opens of the file or folder (a full Windows path, any letter case) so far.
    size_t Count(const std::wstring& path) const;
    // Opens of the file that ask to read its bytes (not only its attributes or identity).
    size_t Reads(const std::wstring& path) const;
    // Opens of every path that begins with the prefix (a folder and everything in it).
    size_t CountBelow(const std::wstring& prefix) const;
    size_t Total() const;
    // Every path opened, lower-cased, with its count: for the message of a failing test.
    std::map<std::wstring, size_t> ByPath() const;
    // Every path whose attributes were asked for without opening it, lower-cased, with its count.
    std::map<std::wstring, size_t> LooksByPath() const;
    std::string Report() const;
};
