#include "host_link/host_requests.h"

#include "host_link/fault_guard.h"
#include "host_link/host.h"

#include <vector>

bool AskYesNo(const std::wstring& text) {
    if (!Host.RequestProcW) return true;
    std::vector<WCHAR> title = WritableText(kRootName), body = WritableText(text);
    GuardPause pause;  // the host's dialog: a modal loop
    return Host.RequestProcW(Host.PluginNr, RT_MsgYesNo, title.data(), body.data(), nullptr, 0) != FALSE;
}

bool AskBeforeDestroying(const std::wstring& text) {
    if (Host.RequestProcW) return AskYesNo(text);
    GuardPause pause;  // a message box: a modal loop
    return MessageBoxW(nullptr, text.c_str(), kRootName, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool AskForText(const std::wstring& prompt, std::wstring& text, int maxLength) {
    if (!Host.RequestProcW || maxLength <= 0) return false;
    const size_t size = static_cast<size_t>(maxLength);
    std::vector<WCHAR> title = WritableText(kRootName), body = WritableText(prompt);
    std::vector<WCHAR> buffer = WritableText(text.substr(0, size - 1), size);
    GuardPause pause;  // the host's dialog: a modal loop
    if (!Host.RequestProcW(Host.PluginNr, RT_Other, title.data(), body.data(), buffer.data(), maxLength)) return false;
    buffer[size - 1] = L'\0';  // a host that filled the whole buffer still leaves a terminated text
    text = buffer.data();
    return true;
}
