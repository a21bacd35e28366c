#include "config/path_identity.h"

#include "config/win_handles.h"

#include <windows.h>

namespace {

// The identity of a file or a folder (folders open only with backup semantics). Links are followed:
// the identity is that of the place they lead to.
FileIdentity QueryPlaceIdentity(const std::wstring& path) {
    FileIdentity identity;
    FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (file && GetFileInformationByHandle(file.Get(), &info) && (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0)) {
        identity.volume = info.dwVolumeSerialNumber;
        identity.indexHigh = info.nFileIndexHigh;
        identity.indexLow = info.nFileIndexLow;
        identity.known = true;
    }
    return identity;
}

// The identity of a folder above a path, looked up once per set of lookups.
FileIdentity ParentIdentity(const std::wstring& parent, FolderIdentities* looked) {
    if (!looked) return QueryPlaceIdentity(parent);
    std::wstring key = parent;
    for (wchar_t& c : key)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    auto found = looked->find(key);
    if (found == looked->end()) found = looked->emplace(std::move(key), QueryPlaceIdentity(parent)).first;
    return found->second;
}

// The length of the root part: "C:\" (3), "\\server\share\" or "\\?\C:\"; 0 when none is seen.
size_t RootLength(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.compare(0, 2, L"\\\\") != 0) return 0;
    size_t at = path.find(L'\\', 2);
    if (at == std::wstring::npos) return path.size();
    at = path.find(L'\\', at + 1);
    return at == std::wstring::npos ? path.size() : at + 1;
}

using PathConversion = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);

// The conversion applied to the longest part of the path that exists; the rest appended as it is.
std::wstring ConvertExistingPart(const std::wstring& full, PathConversion convert) {
    const size_t root = RootLength(full);
    std::wstring head = full, tail;
    while (head.size() > root) {
        const DWORD needed = convert(head.c_str(), nullptr, 0);
        if (needed > 0) {
            std::wstring converted(needed, L'\0');
            const DWORD length = convert(head.c_str(), &converted[0], needed);
            if (length > 0 && length < needed) {
                converted.resize(length);
                return converted + tail;
            }
        }
        const size_t sep = head.rfind(L'\\');
        if (sep == std::wstring::npos || sep < root) break;
        tail = head.substr(sep) + tail;
        head.resize(sep);
    }
    return full;
}

bool EqualPaths(const std::wstring& a, size_t length, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(length), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

std::wstring PathRoot(const std::wstring& path) { return path.substr(0, RootLength(path)); }

std::wstring LongFullPath(const std::wstring& path) {
    std::wstring full = FullFilePath(path);
    while (full.size() > RootLength(full) && full.size() > 1 && full.back() == L'\\') full.pop_back();
    // Every short name the system makes holds a '~'; without one the path is long already, and the
    // system's conversion, which reads each folder on the way, is not needed.
    if (full.find(L'~') == std::wstring::npos) return full;
    return ConvertExistingPart(full, GetLongPathNameW);
}

std::wstring ShortPathForm(const std::wstring& path) {
    return ConvertExistingPart(LongFullPath(path), GetShortPathNameW);
}

std::wstring ShortFolderForm(const std::wstring& path) {
    const std::wstring full = LongFullPath(path);
    const size_t sep = full.rfind(L'\\');
    if (sep == std::wstring::npos || sep < RootLength(full)) return full;
    std::wstring folder = ShortPathForm(full.substr(0, sep));
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder + full.substr(sep);
}

PathIdentity IdentifyPath(const std::wstring& path) {
    PathIdentity identity;
    identity.longPath = LongFullPath(path);
    identity.file = QueryPlaceIdentity(identity.longPath);
    return identity;
}

bool SamePlace(const PathIdentity& a, const PathIdentity& b) {
    if (a.file.known && b.file.known) return SameFile(a.file, b.file);
    return SameFilePath(a.longPath, b.longPath);
}

bool IsAtOrBelow(const PathIdentity& path, const PathIdentity& folder, FolderIdentities* looked) {
    if (SamePlace(path, folder)) return true;
    const std::wstring& inner = path.longPath;
    std::wstring outer = folder.longPath;
    if (!outer.empty() && outer.back() != L'\\') outer += L'\\';
    if (inner.size() > outer.size() && EqualPaths(inner, outer.size(), outer)) return true;
    if (!folder.file.known || !path.file.known) return false;
    // Another spelling the text does not show (a second drive letter, a link): compare the folder
    // with each folder the path lies in. Only for a path that exists: where it does not, neither
    // do the folders it names beyond those the long path has spelled out already.
    const size_t root = RootLength(inner);
    std::wstring parent = inner;
    while (parent.size() > root) {
        const size_t sep = parent.rfind(L'\\');
        if (sep == std::wstring::npos || sep + 1 < root) break;
        parent.resize(sep + 1 == root ? root : sep);  // "C:\a" becomes "C:\", the root keeps its backslash
        if (SameFile(ParentIdentity(parent, looked), folder.file)) return true;
    }
    return false;
}

bool IsStrictlyBelow(const PathIdentity& path, const PathIdentity& folder) {
    return !SamePlace(path, folder) && IsAtOrBelow(path, folder);
}
