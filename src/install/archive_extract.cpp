#include "install/archive_extract.h"

#include "config/win_handles.h"

#include <objbase.h>

#include <cwchar>
#include <vector>

std::wstring NewExtractionFolderPath() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GUID guid = {};
    CoCreateGuid(&guid);
    wchar_t name[64] = {};
    swprintf(name, 64, L"TovrelWfx-%08lX%04X%04X", static_cast<unsigned long>(guid.Data1),
             static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3));
    return std::wstring(temp) + name;
}

std::wstring SystemTarPath() {
    wchar_t system[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(system, length) + L"\\tar.exe";
}

long RunHiddenAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD timeoutMs) {
    if (application.empty()) return -1;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());  // CreateProcessW may write into it
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        return -1;
    KernelHandle process(info.hProcess), thread(info.hThread);

    DWORD exitCode = 1;  // a code that cannot be read counts as failure
    if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        // Still running: end it before anyone removes the folder it writes into.
        TerminateProcess(process.Get(), ERROR_TIMEOUT);
        WaitForSingleObject(process.Get(), 10000);
        return static_cast<long>(STILL_ACTIVE);
    }
    if (!GetExitCodeProcess(process.Get(), &exitCode)) exitCode = 1;
    return static_cast<long>(exitCode);
}

long ExtractArchive(const std::wstring& archive, const std::wstring& folder, DWORD timeoutMs) {
    const std::wstring tar = SystemTarPath();
    const std::wstring commandLine = L"\"" + tar + L"\" -xf \"" + archive + L"\" -C \"" + folder + L"\"";
    return RunHiddenAndWait(tar, commandLine, timeoutMs);
}
