#pragma once
// Whole-file reads shared by the ini files, the plugin inspection and the language files, and what
// tells whether two paths name one file.

#include <windows.h>

#include <cstdint>
#include <string>

// Where a file lives on disk: its volume and its index there. Two open paths with the same known
// identity are one file, whatever their spelling (a hard link, a short name).
struct FileIdentity {
    unsigned long volume = 0;
    unsigned long indexHigh = 0;
    unsigned long indexLow = 0;
    bool known = false;
};
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// The identity of an existing file; unknown when it cannot be opened or the system cannot tell.
FileIdentity QueryFileIdentity(const std::wstring& path);

// The index of an open file or folder through the system's own query, without its volume: the usual
// query for a handle also asks the volume for its serial number, which costs about ten times the
// open on some systems. 0 when it cannot be told.
uint64_t QueryFileIndex(void* file);

// A file's size, last-write time and attributes: what tells, without reading it again, that a file
// is still the one that was read.
struct FileStamp {
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // FILETIME as one number
    unsigned long attributes = 0;
    bool known = false;
};
bool SameStamp(const FileStamp& a, const FileStamp& b);
// The stamp of an existing file; unknown when its attributes cannot be read.
FileStamp QueryFileStamp(const std::wstring& path);

// Reads the file (at most maxBytes of it) in one read, sharing read, write and delete with others,
// and, when asked, its stamp as it was read. False when it cannot be opened or read; the thread's
// last error then tells why.
bool ReadFileBytes(const std::wstring& path, std::string& bytes, unsigned long maxBytes = 0xFFFFFFFFul,
                   FileStamp* stamp = nullptr);
// The same through a handle opened for reading, from where the handle stands.
bool ReadOpenFileBytes(HANDLE file, std::string& bytes, unsigned long maxBytes = 0xFFFFFFFFul,
                       FileStamp* stamp = nullptr);

// True when the file or folder exists (its attributes can be read).
bool PathExists(const std::wstring& path);

// The full path of a file as the system resolves it: made absolute, "." and ".." taken out, '/' as
// '\'. The path unchanged when the system cannot resolve it.
std::wstring FullFilePath(const std::wstring& path);
// Two full paths name one file when they are equal with the letter case of every letter folded, as
// the file system compares names.
bool SameFilePath(const std::wstring& a, const std::wstring& b);
