#include "install/plain_places.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"

#include <windows.h>

namespace {

// Opened to be asked about, not read: no access, so that no program's sharing stands in the way.
FileHandle OpenToAsk(const std::wstring& path) {
    return FileHandle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Where the system reaches through the handle, every link on the way followed; "" when it cannot tell.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
    return std::wstring();
}

// Whether the system reaches the file somewhere else than in its own folder under its own name: a
// link to a file that does not show as one (wine's unix symlinks). False where it cannot tell.
bool LeadsElsewhere(const std::wstring& path, HANDLE file) {
    WIN32_FIND_DATAW data;
    {
        FindHandle find(FindFirstFileW(path.c_str(), &data));
        if (!find) return false;
    }
    const std::wstring full = FullFilePath(path);
    std::wstring folderPath = DirectoryPart(full);
    const std::wstring root = PathRoot(full);
    if (folderPath.size() < root.size()) folderPath = root;  // "C:" alone would be the drive's current folder
    FileHandle folder = OpenToAsk(folderPath);
    if (!folder) return false;
    const std::wstring reached = FinalPath(file), folderReached = FinalPath(folder.Get());
    if (reached.empty() || folderReached.empty()) return false;
    std::wstring own = folderReached;
    if (own.back() != L'\\') own += L'\\';
    own += data.cFileName;
    return !SameFilePath(reached, own);
}

}  // namespace

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool LinkOnTheWay(std::wstring folder, const PathIdentity& typeFolder) {
    while (!SamePlace(IdentifyPath(folder), typeFolder)) {
        if (IsLink(folder)) return true;
        const size_t root = PathRoot(folder).size();
        const size_t sep = folder.rfind(L'\\');
        if (folder.size() <= root || sep == std::wstring::npos) return true;
        folder.resize(sep < root ? root : sep);
    }
    return false;
}

bool IsLinkedFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    FileHandle file = OpenToAsk(path);
    if (!file) return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileInformationByHandle(file.Get(), &info) && info.nNumberOfLinks > 1) return true;
    return LeadsElsewhere(path, file.Get());
}

bool IsPlainFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLinkedFile(path);
}
