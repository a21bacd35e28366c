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
    return ChildCase(fullCaseName, exe, folder).Wait();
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

