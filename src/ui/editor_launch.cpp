/*
 * Builds an editor's command line for a file and starts it, with the shell's "open" as the way
 * out. The configured command is expanded first, then gets the path, and then goes to
 * CreateProcessW.
 */
#include "ui/editor_launch.h"

#include "config/win_handles.h"
#include "settings/manager_settings.h"

#include <shellapi.h>

#include <vector>

namespace {

constexpr DWORD kExpandBufferSize = 4096;

// The command with its environment variables expanded, or unchanged when it does not fit.
std::wstring ExpandCommand(const std::wstring& command) {
    std::vector<wchar_t> buffer(kExpandBufferSize, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(command.c_str(), buffer.data(), kExpandBufferSize);
    // 0 means failure; a length above the buffer size is the size that would be needed,
    // terminating null included.
    if (length < 1 || length > kExpandBufferSize) return command;
    return std::wstring(buffer.data());
}

bool StartProcess(std::wstring commandLine) {
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    return true;
}

}  // namespace

std::wstring EditorCommandLine(const std::wstring& command, const std::wstring& path) {
    std::wstring result = command;
    bool replaced = false;
    size_t from = 0;
    for (;;) {
        const size_t at = result.find(L"%1", from);
        if (at == std::wstring::npos) break;
        result.replace(at, 2, path);
        from = at + path.size();  // go on behind the inserted path
        replaced = true;
    }
    // Only here are quotes added; a command with "%1" has to bring its own.
    if (!replaced) result += L" \"" + path + L"\"";
    return result;
}

void OpenInEditor(HWND window, const std::wstring& path) {
    if (path.empty()) return;
    const std::wstring command = ReloadEditorCommand();
    // Expanding before the path is inserted keeps percent signs in the path as they are.
    if (!command.empty() && StartProcess(EditorCommandLine(ExpandCommand(command), path))) return;
    ShellExecuteW(window, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
