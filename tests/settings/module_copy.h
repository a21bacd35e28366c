#pragma once
// Runs cases of this test program from a copy of it in a temporary folder, so that the "module
// beside which the language files lie" is that folder and not the shared bin folder.
//
// The copy is named Tovrel.exe, so its base name is Tovrel as for the plugin (Tovrel.ini,
// TCPlugin-Tovrel.ini). The child cases are DISABLED_ so that only these runs execute them; they
// read their expectations from environment variables that the parent sets before the run.

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

inline std::wstring ModuleCopyPath(const std::wstring& folder) { return folder + L"\\Tovrel.exe"; }

// Copies the test program into the folder and runs one child case in it (environment inherited,
// output on this program's output). The exit code, or -1 when it could not start or ran for more
// than a minute (then it is ended).
inline int RunChildCase(const std::wstring& folder, const std::string& fullCaseName) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring exe = ModuleCopyPath(folder);
    if (!FileExistsW(exe) && !CopyFileW(self, exe.c_str(), FALSE)) return -1;

    std::wstring commandLine = L"\"" + exe + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + W(fullCaseName);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    fflush(stdout);
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
        ADD_FAILURE() << "child case " << fullCaseName << " did not end within a minute";
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// The environment of the child runs: nothing may depend on the machine's own settings.
struct ChildEnvironment {
    ScopedEnv appData;
    ScopedEnv commanderPath;
    ScopedEnv commanderIni;
    ChildEnvironment(const std::wstring& appDataFolder, const std::wstring& tcFolder, const std::wstring& wincmdIni)
        : appData(L"APPDATA", appDataFolder.c_str()),
          commanderPath(L"COMMANDER_PATH", tcFolder.c_str()),
          commanderIni(L"COMMANDER_INI", wincmdIni.c_str()) {}
};

inline std::wstring EnvText(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    return n < 4096 ? std::wstring(buffer, n) : std::wstring();
}
