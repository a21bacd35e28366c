#pragma once
// The link to Total Commander: module handle, host callbacks, the host's thread and keyboard hook,
// and the two ways of talking to the user through the host.

#include <windows.h>

#include <string>

// Callbacks of Total Commander's file-system plugin interface (UTF-16 forms).
using ProgressProcWType = int(WINAPI*)(int pluginNr, WCHAR* sourceName, WCHAR* targetName, int percentDone);
using LogProcWType = void(WINAPI*)(int pluginNr, int messageType, WCHAR* logString);
using RequestProcWType = BOOL(WINAPI*)(int pluginNr, int requestType, WCHAR* customTitle, WCHAR* customText,
                                       WCHAR* returnedText, int maxLength);

// Request types and log message types used by the plugin.
constexpr int RT_Other = 0;
constexpr int RT_MsgOK = 8;
constexpr int RT_MsgYesNo = 9;
constexpr int MSGTYPE_DETAILS = 3;

struct HostCallbacks {
    HINSTANCE moduleInstance = nullptr;
    int PluginNr = 0;
    ProgressProcWType ProgressProcW = nullptr;
    LogProcWType LogProcW = nullptr;
    RequestProcWType RequestProcW = nullptr;
    DWORD hostThreadId = 0;
    HHOOK keyboardHook = nullptr;
};

extern HostCallbacks Host;
extern bool RestartNoticeShown;

void ShowMessage(const std::wstring& text);
void NotifyRestartOnce();
