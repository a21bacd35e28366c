/*
 * Holds the state that the host link shares and carries the calls into Total Commander's code.
 * Texts are first copied into writable buffers, and a GuardPause covers the call itself, so that
 * no fault guard jumps out through the host's frames.
 */
#include "host_link/host.h"

#include "config/change_wait.h"
#include "host_link/fault_guard.h"
#include "settings/language.h"

#include <algorithm>

HostCallbacks Host;
std::atomic<bool> RestartNoticeShown{false};
wchar_t DialogClassName[kWindowClassNameSize] = {};
wchar_t OrderWindowClassName[kWindowClassNameSize] = {};

std::vector<WCHAR> WritableText(const std::wstring& text, size_t size) {
    std::vector<WCHAR> buffer(text.begin(), text.end());
    // Nothing is cut: 5 characters with size 4 give 6 elements, with size 10 they give 10.
    buffer.resize(std::max(size, text.size() + 1), L'\0');
    return buffer;
}

DWORD ChangeWaitOnThisThread() {
    return Host.hostThreadId != 0 && GetCurrentThreadId() == Host.hostThreadId ? kPanelChangeWaitMs : kChangeWaitMs;
}

void ShowMessage(const std::wstring& text) {
    GuardPause pause;  // the host's dialog, or a message box: a modal loop
    if (Host.RequestProcW) {
        std::vector<WCHAR> title = WritableText(kRootName);
        std::vector<WCHAR> body = WritableText(text);
        Host.RequestProcW(Host.PluginNr, RT_MsgOK, title.data(), body.data(), nullptr, 0);
        return;
    }
    MessageBoxW(nullptr, text.c_str(), kRootName, MB_OK | MB_ICONWARNING);
}

void NotifyRestartOnce() {
    // Test and set are one atomic step, so of two threads arriving together just one goes on to
    // the log.
    if (RestartNoticeShown.exchange(true)) return;  // used up even when there is no log to show it in
    if (!Host.LogProcW) return;
    std::vector<WCHAR> text = WritableText(UiText(L"Plugin-Änderungen übernimmt Total Commander nach einem Neustart.",
                                                  L"Total Commander applies plugin changes after a restart."));
    GuardPause pause;
    Host.LogProcW(Host.PluginNr, MSGTYPE_DETAILS, text.data());
}

LRESULT SendToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    GuardPause pause;
    // The pause ends only after SendMessageW has returned its result, so it covers the window's
    // whole handling.
    return SendMessageW(window, message, wParam, lParam);
}
