#include "install/used_files.h"

#include "config/registered_files.h"
#include "config/string_helpers.h"
#include "install/install_files.h"
#include "settings/language.h"

#include <windows.h>

bool ReadUsedFiles(const TcContext& context, UsedFiles& used, std::wstring& error) {
    used.files.clear();
    std::vector<std::wstring> paths;
    if (!RegisteredPluginPaths(context, paths, error)) return false;
    for (const std::wstring& path : paths) {
        used.files.push_back(IdentifyPath(path));
        if (HasPluginExtension(path)) used.files.push_back(IdentifyPath(PluginTwinPath(path)));
    }
    return true;
}

std::wstring UsedFilesUnreadText(const std::wstring& error) {
    return std::wstring(UiText(L"Welche Dateien die anderen angemeldeten Plugins verwenden, ließ sich nicht lesen:",
                               L"Which files the other registered plugins use could not be read:")) +
           L"\r\n\r\n" + error;
}

bool IsUsed(const UsedFiles& used, const PathIdentity& file) {
    for (const PathIdentity& place : used.files)
        if (SamePlace(place, file)) return true;
    return false;
}

std::vector<PathIdentity> UsedFilesBelow(const UsedFiles& used, const PathIdentity& folder,
                                         const std::vector<PathIdentity>& own) {
    std::vector<PathIdentity> below;
    for (const PathIdentity& place : used.files) {
        if (!IsAtOrBelow(place, folder)) continue;
        bool isOwn = false;
        for (const PathIdentity& mine : own) isOwn = isOwn || SamePlace(place, mine);
        if (!isOwn) below.push_back(place);
    }
    return below;
}

bool HasPluginExtension(const std::wstring& path) {
    return PluginTypeFromExtension(FileExtension(path)) >= 0;
}
