#pragma once
// Constants and records of Total Commander's file-system plugin interface used by the exports.

#include <windows.h>

// Results of FsGetFile / FsPutFile / FsRenMovFile.
constexpr int FS_FILE_OK = 0;
constexpr int FS_FILE_EXISTS = 1;
constexpr int FS_FILE_NOTFOUND = 2;
constexpr int FS_FILE_READERROR = 3;
constexpr int FS_FILE_WRITEERROR = 4;

// Copy flags.
constexpr int FS_COPYFLAGS_OVERWRITE = 1;
constexpr int FS_COPYFLAGS_RESUME = 2;
constexpr int FS_COPYFLAGS_MOVE = 4;

// What the host knows about a remote file; passed through, not used.
struct RemoteInfoStruct {
    DWORD SizeLow;
    DWORD SizeHigh;
    FILETIME LastWriteTime;
    int Attr;
};
