// The narrow-character (ANSI) twins of the exports: convert the texts from and to the active code
// page and call the UTF-16 export.

#include "config/text_codec.h"
#include "exports/directory_listing.h"
#include "exports/execute_verbs.h"
#include "exports/install_exports.h"
#include "exports/reorder.h"
#include "exports/view_exports.h"
#include "host_link/export_guard.h"
#include "host_link/fs_interface.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// A narrow path from the host, converted whole (a null pointer is the empty text).
std::wstring WidenHostText(const char* text) {
    if (!text || !*text) return std::wstring();
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

// Copies a found item into the narrow record; a name that needs more than 259 bytes is cut at a
// character boundary so the field always holds a complete, terminated name. A character the code page
// lacks becomes its default character, never a look-alike letter that would name another plugin
// ("Ωmega" is not "Omega").
void NarrowFindData(const WIN32_FIND_DATAW& wide, WIN32_FIND_DATAA* narrow) {
    std::memset(narrow, 0, sizeof(*narrow));
    narrow->dwFileAttributes = wide.dwFileAttributes;
    narrow->ftCreationTime = wide.ftCreationTime;
    narrow->ftLastAccessTime = wide.ftLastAccessTime;
    narrow->ftLastWriteTime = wide.ftLastWriteTime;
    narrow->nFileSizeHigh = wide.nFileSizeHigh;
    narrow->nFileSizeLow = wide.nFileSizeLow;
    const std::wstring name(wide.cFileName, wcsnlen(wide.cFileName, MAX_PATH));
    for (size_t chars = name.size(); chars > 0; --chars) {
        if (chars < name.size() && IS_LOW_SURROGATE(name[chars])) continue;  // not between the halves of a pair
        const std::string bytes = EncodeInCodePage(name.substr(0, chars), CP_ACP).bytes;
        if (!bytes.empty() && bytes.size() < MAX_PATH) {
            std::memcpy(narrow->cFileName, bytes.data(), bytes.size());  // the record was zeroed: terminated
            return;
        }
    }
}

}  // namespace

extern "C" HANDLE WINAPI FsFindFirst(char* path, WIN32_FIND_DATAA* findData) {
    return GuardExport(INVALID_HANDLE_VALUE, [&] {
        std::wstring widePath = WidenHostText(path);
        WIN32_FIND_DATAW wide = {};
        HANDLE handle = FsFindFirstW(&widePath[0], &wide);
        if (handle != INVALID_HANDLE_VALUE) NarrowFindData(wide, findData);
        return handle;
    });
}

extern "C" BOOL WINAPI FsFindNext(HANDLE handle, WIN32_FIND_DATAA* findData) {
    WIN32_FIND_DATAW wide = {};
    if (!FsFindNextW(handle, &wide)) return FALSE;
    NarrowFindData(wide, findData);
    return TRUE;
}

extern "C" int WINAPI FsGetFile(char* remoteName, char* localName, int copyFlags, RemoteInfoStruct* remoteInfo) {
    return GuardExport(FS_FILE_WRITEERROR, [&] {
        std::wstring remote = WidenHostText(remoteName);
        std::wstring local = WidenHostText(localName);
        return FsGetFileW(&remote[0], &local[0], copyFlags, remoteInfo);
    });
}

extern "C" int WINAPI FsPutFile(char* localName, char* remoteName, int copyFlags) {
    return GuardExport(FS_FILE_WRITEERROR, [&] {
        std::wstring local = WidenHostText(localName);
        std::wstring remote = WidenHostText(remoteName);
        return FsPutFileW(&local[0], &remote[0], copyFlags);
    });
}

extern "C" BOOL WINAPI FsDeleteFile(char* remoteName) {
    return GuardExport(FALSE, [&] {
        std::wstring remote = WidenHostText(remoteName);
        return FsDeleteFileW(&remote[0]);
    });
}

extern "C" int WINAPI FsRenMovFile(char* oldName, char* newName, BOOL move, BOOL overWrite, RemoteInfoStruct* remoteInfo) {
    return GuardExport(FS_FILE_WRITEERROR, [&] {
        std::wstring from = WidenHostText(oldName);
        std::wstring to = WidenHostText(newName);
        return FsRenMovFileW(&from[0], &to[0], move, overWrite, remoteInfo);
    });
}

extern "C" int WINAPI FsExecuteFile(HWND mainWin, char* remoteName, char* verb) {
    return GuardExport(FS_EXEC_ERROR, [&] {
        std::wstring remote = WidenHostText(remoteName);
        std::wstring wideVerb = WidenHostText(verb);
        return FsExecuteFileW(mainWin, &remote[0], &wideVerb[0]);
    });
}
