/*
 * Reads whole files and tells whether two paths, or two looks at a path, concern the same file.
 * ReadFileBytes opens with full sharing and ReadSteadyFileBytes keeps writers out; both end in
 * ReadOpenFileBytes, which takes the stamp before the bytes. Identities (volume and index) compare
 * places on disk, while stamps (size, time, attributes, perhaps index) reveal a later change.
 * Failed queries leave `known` false, and the comparisons treat that as not the same. The one
 * thing kept between calls is the address of a system function.
 */
#include "config/file_io.h"

#include "config/win_handles.h"

#include <algorithm>

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

namespace {

// The system's status block of a query: its result and how many bytes it wrote.
struct StatusBlock {
    // The system writes into this block, so its layout must match: the union gives the first
    // member a pointer's size and alignment.
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using QueryInformationFunction = LONG(WINAPI*)(HANDLE, StatusBlock*, void*, ULONG, int);
const int kFileInternalInformation = 6;

QueryInformationFunction QueryInformation() {
    // Looked up once, on first use. It stays null when the function is not found, which
    // QueryFileIndex tests before calling.
    static const QueryInformationFunction function = reinterpret_cast<QueryInformationFunction>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile"));
    return function;
}

}  // namespace

uint64_t QueryFileIndex(HANDLE file) {
    LARGE_INTEGER index{};
    StatusBlock status{};
    const QueryInformationFunction query = QueryInformation();
    // Negative status values are errors; zero and above mean that the index was written.
    if (query && query(file, &status, &index, sizeof index, kFileInternalInformation) >= 0)
        return static_cast<uint64_t>(index.QuadPart);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return 0;
    // The high half is widened before the shift: 1 and 2 give 0x100000002.
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

namespace {

FileIdentity QueryIdentity(const std::wstring& path, DWORD openFlags) {
    FileIdentity identity;
    // Asking for attributes alone lets this open succeed on a file that another program holds
    // without sharing.
    FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                openFlags, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    // An index of zero counts as unknown, so files on a volume that reports none are not taken for
    // one another.
    if (file && GetFileInformationByHandle(file.Get(), &info) &&
        (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0)) {
        identity.volume = info.dwVolumeSerialNumber;
        identity.indexHigh = info.nFileIndexHigh;
        identity.indexLow = info.nFileIndexLow;
        identity.known = true;
    }
    return identity;
}

}  // namespace

// Without backup semantics a folder cannot be opened, so its identity stays unknown here.
FileIdentity QueryFileIdentity(const std::wstring& path) { return QueryIdentity(path, FILE_ATTRIBUTE_NORMAL); }

FileIdentity QueryPlaceIdentity(const std::wstring& path) {
    // The first flag is what lets a folder be opened; the second opens a link itself instead of
    // its target.
    return QueryIdentity(path, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
}

namespace {

// Gives the same number as the QuadPart used in QueryOpenFileStamp, so stamps by path and by
// handle can be compared.
uint64_t FileTimeNumber(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

// With the rest equal, indices 0 and 57 match, while 57 and 58 do not.
bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.known && b.known && a.size == b.size && a.lastWrite == b.lastWrite && a.attributes == b.attributes &&
           (a.index == 0 || b.index == 0 || a.index == b.index);
}

// A file whose archive attribute was cleared after the read fails SameStamp but passes here.
bool SameFileAsRead(const FileStamp& read, const FileStamp& now) {
    return read.known && now.known && read.size == now.size && read.lastWrite == now.lastWrite &&
           (read.index == 0 || now.index == 0 || read.index == now.index);
}

FileStamp QueryOpenFileStamp(HANDLE file) {
    // Not GetFileInformationByHandle: it also asks the volume for its serial number, which costs more
    // than reading a file of a megabyte on some systems.
    FileStamp stamp;
    FILE_BASIC_INFO basic;
    LARGE_INTEGER fileSize;
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) || !GetFileSizeEx(file, &fileSize))
        return stamp;
    stamp.size = static_cast<uint64_t>(fileSize.QuadPart);
    stamp.lastWrite = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
    stamp.attributes = basic.FileAttributes;
    // A failed index query leaves 0 here, and the stamp still counts as known.
    stamp.index = QueryFileIndex(file);
    stamp.known = true;
    return stamp;
}

// Opens no handle, so the index stays 0 and comparisons rest on the other fields.
FileStamp QueryFileStamp(const std::wstring& path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.lastWrite = FileTimeNumber(data.ftLastWriteTime);
    stamp.attributes = data.dwFileAttributes;
    stamp.known = true;
    return stamp;
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes, unsigned long maxBytes, FileStamp* stamp) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ReadOpenFileBytes(file.Get(), bytes, maxBytes, stamp);
}

bool ReadOpenFileBytes(HANDLE file, std::string& bytes, unsigned long maxBytes, FileStamp* stamp) {
    // Taken before the bytes: a write that slips in between leaves an older stamp, so a later
    // comparison shows the change instead of hiding it.
    if (stamp) *stamp = QueryOpenFileStamp(file);
    DWORD size = GetFileSize(file, nullptr);
    // The same value can be a real size, so the last error decides.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    if (size > maxBytes) size = maxBytes;
    bytes.assign(size, '\0');
    DWORD read = 0;
    if (size > 0 && !ReadFile(file, &bytes[0], size, &read, nullptr)) {
        // Saved across the clean-up so that the caller sees why the read failed.
        DWORD error = GetLastError();
        bytes.clear();
        SetLastError(error);
        return false;
    }
    // Fewer bytes may arrive than were asked for: a 100-byte file whose handle stands at 40 gives
    // 60.
    bytes.resize(read);
    return true;
}

HANDLE OpenSteadyFile(const std::wstring& path) {
    const ULONGLONG start = GetTickCount64();
    // Pauses run 1, 2, 4, 8, then 16 ms each. Other errors, such as a missing file, return at
    // once.
    for (DWORD pause = 1;; pause = pause < 16 ? pause * 2 : pause) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            GetTickCount64() - start >= kBusyFileWaitMs)
            return file;
        Sleep(pause);
    }
}

bool ReadSteadyFileBytes(const std::wstring& path, HANDLE opened, std::string& bytes, FileStamp& stamp) {
    // Owns just a handle opened here; one passed in stays the caller's to close, and is left after
    // the bytes read.
    FileHandle own;
    if (opened == INVALID_HANDLE_VALUE) {
        own.Reset(OpenSteadyFile(path));
        if (!own) return false;
        opened = own.Get();
    }
    // Nobody can write through another handle while this one is open, and no handle that was open for
    // writing before it can be: the file's bytes and stamp are read at one moment.
    return ReadOpenFileBytes(opened, bytes, 0xFFFFFFFFul, &stamp);
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FullFilePath(const std::wstring& path) {
    // '/' is read as '\\' (also where the system cannot make the path full): a path without one
    // is taken as it is.
    std::wstring withSlashes;
    if (path.find(L'/') != std::wstring::npos) {
        withSlashes = path;
        std::replace(withSlashes.begin(), withSlashes.end(), L'/', L'\\');
    }
    // Only a path with a '/' fills withSlashes, so empty means that the original can be used
    // without a copy.
    const std::wstring& slashes = withSlashes.empty() ? path : withSlashes;
    // Most paths fit the buffer on the stack: the system is asked once.
    wchar_t buffer[MAX_PATH * 2];
    const DWORD fitted = GetFullPathNameW(slashes.c_str(), MAX_PATH * 2, buffer, nullptr);
    if (fitted == 0) return slashes;
    // On success the result is the length without the terminating null; a buffer too small gives
    // the needed size instead.
    if (fitted < MAX_PATH * 2) return std::wstring(buffer, fitted);
    const DWORD needed = GetFullPathNameW(slashes.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return slashes;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(slashes.c_str(), needed, &full[0], nullptr);
    // The path can outgrow the size just asked for if the current directory changes between the
    // calls; the unresolved path is then returned.
    if (length == 0 || length >= needed) return slashes;
    full.resize(length);
    return full;
}

bool SameFilePath(const std::wstring& a, const std::wstring& b) {
    // The system folds each character on its own: texts of two lengths are never equal.
    if (a.size() != b.size()) return false;
    // An ordinal comparison folds case by the system's own table, so the user's language settings
    // do not affect the result.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}
