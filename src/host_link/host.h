#pragma once
// The link to Total Commander: module handle, host callbacks, the host's thread and keyboard hook,
// and the two ways of talking to the user through the host.

#include "host_link/fs_interface.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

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
extern std::atomic<bool> RestartNoticeShown;

// Names of the window classes that the dialogs and the order window register (empty until then);
// the module unregisters them when it is unloaded.
constexpr size_t kWindowClassNameSize = 64;
extern wchar_t DialogClassName[kWindowClassNameSize];
extern wchar_t OrderWindowClassName[kWindowClassNameSize];

// The root name under which Total Commander shows the plugin; also the caption of its messages.
constexpr const wchar_t* kRootName = L"Tovrel";

// A writable copy of a text for a host callback, which takes its texts in writable buffers: the text
// and its terminator, filled up with zeros to `size` characters when that is more.
std::vector<WCHAR> WritableText(const std::wstring& text, size_t size = 0);

// How long a change made on the calling thread waits for another one (config/change_wait.h): briefly
// on Total Commander's own thread, whose window does not answer meanwhile; the full time on the
// threads of its background operations (and wherever no thread was recorded). For the exports that
// Total Commander may call from either.
DWORD ChangeWaitOnThisThread();

// A warning through the host's request callback, or in a message box when there is none.
void ShowMessage(const std::wstring& text);
// Tells the user once per process, through the host's log, that plugin changes apply after a restart.
void NotifyRestartOnce();

// SendMessageW to one of Total Commander's windows. What the host's code does with it is the host's
// own: it runs outside the fault guard of a hotkey action (as the two callbacks above do).
LRESULT SendToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
