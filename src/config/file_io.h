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
// The same of a file or a folder itself: a link is not followed.
FileIdentity QueryPlaceIdentity(const std::wstring& path);

// The index of an open file or folder through the system's own query, without its volume: the usual
// query for a handle also asks the volume for its serial number, which costs about ten times the
// open on some systems. 0 when it cannot be told.
uint64_t QueryFileIndex(void* file);

// A file's size, last-write time and attributes, and its index where it was read through a handle:
// what tells, without reading it again, that a file is still the one that was read.
struct FileStamp {
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // FILETIME as one number
    unsigned long attributes = 0;
    uint64_t index = 0;  // 0 when not known (a stamp asked for by path has none)
    bool known = false;
};
// Equal size, last-write time and attributes, and equal indices where both are known.
bool SameStamp(const FileStamp& a, const FileStamp& b);
// The stamp of an existing file; unknown when its attributes cannot be read.
FileStamp QueryFileStamp(const std::wstring& path);
// The stamp of an open file, its index included.
FileStamp QueryOpenFileStamp(HANDLE file);
// The same file with the same bytes as when `read` was taken: the same index, size and last-write
// time. Attributes do not count: they change without the text changing.
bool SameFileAsRead(const FileStamp& read, const FileStamp& now);

// Reads the file (at most maxBytes of it) in one read, sharing read, write and delete with others,
// and, when asked, its stamp as it was read. False when it cannot be opened or read; the thread's
// last error then tells why.
bool ReadFileBytes(const std::wstring& path, std::string& bytes, unsigned long maxBytes = 0xFFFFFFFFul,
                   FileStamp* stamp = nullptr);
// The same through a handle opened for reading, from where the handle stands.
bool ReadOpenFileBytes(HANDLE file, std::string& bytes, unsigned long maxBytes = 0xFFFFFFFFul,
                       FileStamp* stamp = nullptr);

// How long a reader or writer of the configuration waits for another program that has the file open
// for writing: Total Commander saves its settings in a moment.
constexpr unsigned long kBusyFileWaitMs = 1000;

// Opens a file of the configuration to read it whole, sharing it for reading only: nobody can write it
// (or move another file over it) while the handle is open, so a read through it never meets a write.
// While another program has it open for writing (ERROR_SHARING_VIOLATION), the open is tried again
// for up to kBusyFileWaitMs. An invalid handle on failure, with the thread's last error telling why.
HANDLE OpenSteadyFile(const std::wstring& path);

// Reads a file of the configuration whole, through `opened` when given (a handle from OpenSteadyFile,
// at its start) or else opened with OpenSteadyFile, with its stamp: what is read is what the file
// held at one moment. False with the thread's last error when it cannot be opened or read.
bool ReadSteadyFileBytes(const std::wstring& path, HANDLE opened, std::string& bytes, FileStamp& stamp);

// True when the file or folder exists (its attributes can be read).
bool PathExists(const std::wstring& path);

// The full path of a file as the system resolves it: made absolute, "." and ".." taken out, '/' as
// '\'. The path unchanged when the system cannot resolve it.
std::wstring FullFilePath(const std::wstring& path);
// Two full paths name one file when they are equal with the letter case of every letter folded, as
// the file system compares names.
bool SameFilePath(const std::wstring& a, const std::wstring& b);
