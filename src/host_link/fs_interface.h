#pragma once
// Structures, callback types and constants of Total Commander's file-system plugin interface that the
// exports use. WIN32_FIND_DATAW/A come from the Windows headers.

#include <windows.h>

// The callbacks Total Commander hands to FsInitW (UTF-16) and FsInit (narrow, active code page).
using ProgressProcWType = int(WINAPI*)(int pluginNr, WCHAR* sourceName, WCHAR* targetName, int percentDone);
using LogProcWType = void(WINAPI*)(int pluginNr, int messageType, WCHAR* logString);
using RequestProcWType = BOOL(WINAPI*)(int pluginNr, int requestType, WCHAR* customTitle, WCHAR* customText,
                                       WCHAR* returnedText, int maxLength);
using ProgressProcType = int(WINAPI*)(int pluginNr, char* sourceName, char* targetName, int percentDone);
using LogProcType = void(WINAPI*)(int pluginNr, int messageType, char* logString);
using RequestProcType = BOOL(WINAPI*)(int pluginNr, int requestType, char* customTitle, char* customText,
                                      char* returnedText, int maxLength);

// What FsSetDefaultParams receives: the structure's size, the interface version (low and high word)
// and the path of fsplugin.ini in the active code page.
struct FsDefaultParamStruct {
    int size;
    DWORD PluginInterfaceVersionLow;
    DWORD PluginInterfaceVersionHi;
    char DefaultIniName[MAX_PATH];
};

// Request types of RequestProcW and message types of LogProcW.
constexpr int RT_Other = 0;
constexpr int RT_MsgOK = 8;
constexpr int RT_MsgYesNo = 9;
constexpr int MSGTYPE_DETAILS = 3;

// Results of FsGetFile / FsPutFile / FsRenMovFile.
constexpr int FS_FILE_OK = 0;
constexpr int FS_FILE_EXISTS = 1;
constexpr int FS_FILE_NOTFOUND = 2;
constexpr int FS_FILE_READERROR = 3;
constexpr int FS_FILE_WRITEERROR = 4;
constexpr int FS_FILE_USERABORT = 5;
constexpr int FS_FILE_NOTSUPPORTED = 6;

// Copy flags.
constexpr int FS_COPYFLAGS_OVERWRITE = 1;
constexpr int FS_COPYFLAGS_RESUME = 2;
constexpr int FS_COPYFLAGS_MOVE = 4;

// Results of FsExecuteFile.
constexpr int FS_EXEC_OK = 0;
constexpr int FS_EXEC_ERROR = 1;

// What the host knows about a remote file; passed through, not used.
struct RemoteInfoStruct {
    DWORD SizeLow;
    DWORD SizeHigh;
    FILETIME LastWriteTime;
    int Attr;
};
