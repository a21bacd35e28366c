#include "config/path_identity.h"

#include "config/win_handles.h"

#include <windows.h>

bool IsLink(const PlaceLook& look) { return (look.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

namespace {

HANDLE OpenPlace(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Opens both places and compares what identifies a file: its index and its volume. Links are
// followed: the identity is that of the place they lead to. Folders open with backup semantics.
// Unknown (neither true nor false) is reported as `known` false.
bool SameOpenedPlace(const std::wstring& a, const std::wstring& b, bool& known) {
    known = false;
    FileHandle fileA(OpenPlace(a));
    FileHandle fileB(OpenPlace(b));
    if (!fileA || !fileB) return false;
    const uint64_t indexA = QueryFileIndex(fileA.Get());
    const uint64_t indexB = QueryFileIndex(fileB.Get());
    if (indexA == 0 || indexB == 0) return false;
    known = true;
    if (indexA != indexB) return false;
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    // Agreeing indexes whose volumes can no longer be told speak for one place.
    return !GetFileInformationByHandle(fileA.Get(), &infoA) || !GetFileInformationByHandle(fileB.Get(), &infoB) ||
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber;
}

uint64_t FileTimeNumber(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::wstring LookKey(const std::wstring& longPath) {
    std::wstring key = longPath;
    for (wchar_t& c : key)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return key;
}

PlaceLook LookAtNow(const std::wstring& longPath) {
    PlaceLook look;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(longPath.c_str(), GetFileExInfoStandard, &data)) return look;
    look.exists = true;
    look.attributes = data.dwFileAttributes;
    look.created = FileTimeNumber(data.ftCreationTime);
    look.lastWrite = FileTimeNumber(data.ftLastWriteTime);
    look.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return look;
}

PlaceLook LookAt(const std::wstring& longPath, PlaceLooks* looks) {
    if (!looks) return LookAtNow(longPath);
    std::wstring key = LookKey(longPath);
    auto found = looks->find(key);
    if (found == looks->end()) found = looks->emplace(std::move(key), LookAtNow(longPath)).first;
    return found->second;
}

bool SameLook(const PlaceLook& a, const PlaceLook& b) {
    return a.exists == b.exists && a.attributes == b.attributes && a.created == b.created &&
           a.lastWrite == b.lastWrite && a.size == b.size;
}

size_t RootLength(const std::wstring& path);

// The last component of a long path; "" for a root.
std::wstring LastName(const std::wstring& path) {
    const size_t root = RootLength(path);
    const size_t sep = path.rfind(L'\\');
    return path.size() <= root || sep == std::wstring::npos ? std::wstring() : path.substr(sep + 1);
}

// Whether two folders could be one, by what their long paths and looks show. A folder has no second
// name of its own (no hard link): another spelling of it differs in the part above it (a drive
// letter, a share, a link on the way), and ends in its name, unless it is itself a drive's root or
// a link (which shows in its look). Folders made in one tick of the file system's clock show the same
// look; their names tell them apart without opening them.
bool MayBeOneFolder(const std::wstring& a, const std::wstring& b, PlaceLooks* looks) {
    const std::wstring nameA = LastName(a), nameB = LastName(b);
    if (nameA.empty() || nameB.empty() || SameFilePath(nameA, nameB)) return true;
    return !looks || IsLink(LookAt(a, looks)) || IsLink(LookAt(b, looks));
}

// Two places that both exist, whose long paths differ. Looked at in one moment, one file shows the
// same attributes, times and size under every name, so places whose looks differ are two places
// and are not opened; a link shows its own look, not that of the place it leads to, so it is
// always opened. Without looks (`looks` null), both are opened. `b` is the place that many are
// compared with: when it is not there, none of them is looked at.
bool SameExistingPlace(const std::wstring& a, const std::wstring& b, PlaceLooks* looks) {
    if (looks) {
        const PlaceLook lookB = LookAt(b, looks);
        if (!lookB.exists) return false;
        const PlaceLook lookA = LookAt(a, looks);
        if (!lookA.exists) return false;
        if (!IsLink(lookA) && !IsLink(lookB)) {
            if (!SameLook(lookA, lookB)) return false;
            if ((lookA.attributes & FILE_ATTRIBUTE_DIRECTORY) && !MayBeOneFolder(a, b, looks)) return false;
        }
    }
    bool known = false;
    return SameOpenedPlace(a, b, known);
}

bool SamePlaceIn(const PathIdentity& a, const PathIdentity& b, PlaceLooks* looks) {
    if (SameFilePath(a.longPath, b.longPath)) return true;
    return SameExistingPlace(a.longPath, b.longPath, looks);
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

std::wstring LongFullPath(const std::wstring& path) { return LongPathOfFull(FullFilePath(path)); }

std::wstring LongPathOfFull(std::wstring full) {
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
    return identity;
}

PathIdentity IdentifyFullPath(const std::wstring& fullPath) {
    PathIdentity identity;
    identity.longPath = LongPathOfFull(fullPath);
    return identity;
}

void WithSteadyLooks(const std::wstring& anchor, const std::function<void(PlaceLooks*)>& work) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        PlaceLooks looks;
        const PlaceLook before = LookAt(anchor, &looks);
        work(&looks);
        if (SameLook(before, LookAtNow(anchor))) return;
    }
    work(nullptr);  // changing all along: the files themselves are asked
}

bool SamePlace(const PathIdentity& a, const PathIdentity& b, PlaceLooks* looks) {
    if (looks) return SamePlaceIn(a, b, looks);
    if (SameFilePath(a.longPath, b.longPath)) return true;
    bool same = false;
    WithSteadyLooks(a.longPath, [&](PlaceLooks* steady) { same = SamePlaceIn(a, b, steady); });
    return same;
}

namespace {

// The walk of IsAtOrBelow for paths whose long paths do not show it.
bool BelowByIdentity(const PathIdentity& path, const PathIdentity& folder, PlaceLooks* looks) {
    if (SamePlaceIn(path, folder, looks)) return true;
    if (looks && (!LookAt(folder.longPath, looks).exists || !LookAt(path.longPath, looks).exists)) return false;
    // Another spelling the text does not show (a second drive letter, a link): compare the folder
    // with each folder the path lies in. Only for a path that exists: where it does not, neither
    // do the folders it names beyond those the long path has spelled out already.
    const std::wstring& inner = path.longPath;
    const size_t root = RootLength(inner);
    std::wstring parent = inner;
    while (parent.size() > root) {
        const size_t sep = parent.rfind(L'\\');
        if (sep == std::wstring::npos || sep + 1 < root) break;
        parent.resize(sep + 1 == root ? root : sep);  // "C:\a" becomes "C:\", the root keeps its backslash
        if (MayBeOneFolder(parent, folder.longPath, looks) && SameExistingPlace(parent, folder.longPath, looks))
            return true;
    }
    return false;
}

}  // namespace

bool IsAtOrBelowByText(const PathIdentity& path, const PathIdentity& folder) {
    if (SameFilePath(path.longPath, folder.longPath)) return true;
    const std::wstring& inner = path.longPath;
    const std::wstring& outer = folder.longPath;
    if (outer.empty()) return !inner.empty();
    // The folder's path and a backslash after it (a root ends in one already).
    const bool closed = outer.back() == L'\\';
    const size_t length = closed ? outer.size() : outer.size() + 1;
    return inner.size() > length && (closed || inner[outer.size()] == L'\\') && EqualPaths(inner, outer.size(), outer);
}

bool IsThere(const PathIdentity& place, PlaceLooks* looks) { return LookAt(place.longPath, looks).exists; }

PlaceLook LookOf(const PathIdentity& place, PlaceLooks* looks) { return LookAt(place.longPath, looks); }

bool IsAtOrBelow(const PathIdentity& path, const PathIdentity& folder, PlaceLooks* looks) {
    if (IsAtOrBelowByText(path, folder)) return true;
    if (looks) return BelowByIdentity(path, folder, looks);
    bool below = false;
    WithSteadyLooks(folder.longPath, [&](PlaceLooks* steady) { below = BelowByIdentity(path, folder, steady); });
    return below;
}

bool IsStrictlyBelow(const PathIdentity& path, const PathIdentity& folder) {
    return !SamePlace(path, folder) && IsAtOrBelow(path, folder);
}
