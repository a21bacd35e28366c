#include "host_link/host_requests.h"

#include "host_link/host.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<WCHAR> Writable(const std::wstring& text, size_t size = 0) {
    std::vector<WCHAR> buffer(text.begin(), text.end());
    buffer.resize(std::max(size, text.size() + 1), L'\0');
    return buffer;
}

}  // namespace

bool AskYesNo(const std::wstring& text) {
    if (!Host.RequestProcW) return true;
    std::vector<WCHAR> title = Writable(kRootName), body = Writable(text);
    return Host.RequestProcW(Host.PluginNr, RT_MsgYesNo, title.data(), body.data(), nullptr, 0) != FALSE;
}

bool AskForText(const std::wstring& prompt, std::wstring& text, int maxLength) {
    if (!Host.RequestProcW || maxLength <= 0) return false;
    const size_t size = static_cast<size_t>(maxLength);
    std::vector<WCHAR> title = Writable(kRootName), body = Writable(prompt);
    std::vector<WCHAR> buffer = Writable(text.substr(0, size - 1), size);
    if (!Host.RequestProcW(Host.PluginNr, RT_Other, title.data(), body.data(), buffer.data(), maxLength)) return false;
    buffer[size - 1] = L'\0';  // a host that filled the whole buffer still leaves a terminated text
    text = buffer.data();
    return true;
}
