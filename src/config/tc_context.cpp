/*
 * Finds Total Commander's folder and its wincmd.ini, and converts plugin paths between their
 * stored and their real form. Locate asks the environment first, then the registry, then falls
 * back to a default, and keeps the results in commanderPath and wincmdIni. The other methods read
 * these fields, so they must be filled before. PluginBaseDir takes its folder from the
 * configuration and passes it through the same resolving as a plugin path.
 */
#include "config/tc_context.h"

#include "config/file_io.h"
#include "config/ini_file.h"
#include "config/store_error.h"
#include "config/string_helpers.h"

#include <windows.h>

namespace {

const wchar_t kCommanderPathVariable[] = L"%COMMANDER_PATH%";

bool IsAbsoluteOrNetworkPath(const std::wstring& path) {
    return path.size() >= 2 && (path[1] == L':' || path[0] == L'\\');
}

std::wstring ReadIniFileNameValue(HKEY root) {
    wchar_t buffer[260] = {};
    // The size is in bytes, not characters, and counts the terminator.
    DWORD size = sizeof(buffer);
    LONG status = RegGetValueW(root, L"Software\\Ghisler\\Total Commander", L"IniFileName", RRF_RT_REG_SZ,
                               nullptr, buffer, &size);
    if (status != ERROR_SUCCESS) return std::wstring();
    return std::wstring(buffer, wcsnlen(buffer, 260));
}

}  // namespace

std::wstring ReadRegistryIniFileName() {
    // The order matters: a value of the current user hides the one for the whole machine.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::wstring value = ReadIniFileNameValue(root);
        if (!value.empty()) return value;
    }
    return std::wstring();
}

bool TcContext::Locate(std::wstring& error) {
    commanderPath = ReadEnvironmentVariable(L"COMMANDER_PATH");
    if (commanderPath.empty()) {
        wchar_t exe[260] = {};
        DWORD length = GetModuleFileNameW(nullptr, exe, 260);
        // A name that does not fit returns the full buffer size, 260; taking 259 then leaves the
        // terminator out.
        commanderPath = DirectoryPart(std::wstring(exe, length < 260 ? length : 259));
    }

    wincmdIni = ReadEnvironmentVariable(L"COMMANDER_INI");
    if (wincmdIni.empty()) {
        std::wstring value = ReadRegistryIniFileName();
        if (!value.empty()) {
            // Done before the general expansion, because COMMANDER_PATH may be unset and the
            // folder taken from the executable; Windows would then leave the variable standing in
            // the text.
            value = ReplaceAllIgnoreCase(value, kCommanderPathVariable, commanderPath);
            value = ExpandEnvironment(value);
            if (value.size() >= 2 && !IsAbsoluteOrNetworkPath(value)) value = commanderPath + L"\\" + value;
            wincmdIni = value;
        }
    }
    if (wincmdIni.empty()) wincmdIni = commanderPath + L"\\wincmd.ini";

    // Both fields stay filled on failure too, and `error` is written only then.
    if (PathExists(wincmdIni)) return true;
    error = StoreErrorToken({StoreFailure::NotLocated, wincmdIni});
    return false;
}

// The order of the steps counts. Quotes go before the test for an absolute path, since in "C:\a"
// with its quotes the colon is not the second character and the path would pass for a relative
// one. An empty text stays empty instead of becoming the folder itself.
std::wstring TcContext::ResolvePluginPath(const std::wstring& stored) const {
    std::wstring path = TrimWhitespace(stored);
    if (path.find(L'%') != std::wstring::npos) {
        path = ReplaceAllIgnoreCase(path, kCommanderPathVariable, commanderPath);
        if (path.find(L'%') != std::wstring::npos) path = ExpandEnvironment(path);
    }
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
        path.pop_back();
        path.erase(0, 1);
    }
    if (path.empty() || path[0] == L'\\' || (path.size() >= 2 && path[1] == L':')) return path;
    return commanderPath + L"\\" + path;
}

namespace {

// The length of Total Commander's folder when `path` lies below it, else 0.
size_t CommanderFolderLength(const std::wstring& commanderPath, std::wstring_view path) {
    // Without its trailing backslashes the folder "C:\totalcmd\" has n = 11. The character at n
    // must then be a backslash, which keeps "C:\totalcmd2\x" out, and something must follow it, so
    // the folder itself does not count.
    std::wstring_view folder = commanderPath;
    while (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
    const size_t n = folder.size();
    return path.size() > n + 1 && path[n] == L'\\' && EqualsIgnoreCase(path.substr(0, n), folder) ? n : 0;
}

}  // namespace

std::wstring TcContext::ToCommanderPathForm(const std::wstring& path) const {
    const size_t n = CommanderFolderLength(commanderPath, path);
    // The rest keeps its leading backslash: "C:\totalcmd\plugins\a" becomes
    // "%COMMANDER_PATH%\plugins\a".
    return n ? kCommanderPathVariable + path.substr(n) : path;
}

bool TcContext::InCommanderFolder(std::wstring_view path) const { return CommanderFolderLength(commanderPath, path) > 0; }

std::wstring TcContext::PluginBaseDir() const {
    ConfigFiles files;
    files.mainPath = wincmdIni;
    return PluginBaseDir(files);
}

std::wstring TcContext::PluginBaseDir(ConfigFiles& files) const {
    // A section file that cannot be had, a missing key and a blank value all lead to the default
    // folder below.
    if (IniFile* file = files.OpenSectionFile(L"Configuration")) {
        std::wstring value;
        if (file->FindKey(L"Configuration", L"pluginbasedir", &value) >= 0 && !TrimWhitespace(value).empty())
            return ResolvePluginPath(value);
    }
    return commanderPath + L"\\plugins";
}
