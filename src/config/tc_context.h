#pragma once
// The located Total Commander installation for one operation, and the conversions between plugin
// paths as stored in wincmd.ini and real file paths.

#include "config/change_wait.h"

#include <string>
#include <string_view>

struct ConfigFiles;

struct TcContext {
    bool storePathWithVariable = true;  // new plugins are stored as %COMMANDER_PATH%\...
    // How long a change made in this context waits for another one to end (change_wait.h):
    // kPanelChangeWaitMs where it runs on Total Commander's own thread.
    unsigned long changeWaitMs = kChangeWaitMs;
    std::wstring wincmdIni;
    std::wstring commanderPath;

    // Fills commanderPath and wincmdIni; true when that wincmd.ini exists, else the error is
    // StoreFailure::NotLocated with the path that was tried.
    bool Locate(std::wstring& error);
    std::wstring ResolvePluginPath(const std::wstring& stored) const;
    std::wstring ToCommanderPathForm(const std::wstring& path) const;
    // Whether the path lies below Total Commander's folder (ToCommanderPathForm would change it).
    bool InCommanderFolder(std::wstring_view path) const;
    std::wstring PluginBaseDir() const;
    // The same from the configuration files read into `files` (whose mainPath is wincmdIni).
    std::wstring PluginBaseDir(ConfigFiles& files) const;
};

// Total Commander's registry value IniFileName (current user, then local machine): the first
// non-empty REG_SZ value that fits 260 characters; "" when there is none.
std::wstring ReadRegistryIniFileName();
