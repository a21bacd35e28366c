#include "install/used_files.h"

#include "config/registered_files.h"
#include "config/string_helpers.h"
#include "install/install_files.h"
#include "settings/language.h"

#include <windows.h>

#include <unordered_set>

bool ReadUsedFiles(const TcContext& context, UsedFiles& used, std::wstring& error) {
    used.files.clear();
    std::vector<std::wstring> paths;
    if (!RegisteredPluginPaths(context, paths, error)) return false;
    // A packer names its file on every extension line: the paths are told apart by their text
    // (full, letter case folded) before any of them is opened.
    std::unordered_set<std::wstring> seen;
    auto add = [&](const std::wstring& path) {
        if (seen.insert(ToLowerCase(FullFilePath(path))).second) used.files.push_back(IdentifyPath(path));
    };
    for (const std::wstring& path : paths) {
        add(path);
        if (HasPluginExtension(path)) add(PluginTwinPath(path));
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
        if (!IsAtOrBelow(place, folder, &used.folders)) continue;
        bool isOwn = false;
        for (const PathIdentity& mine : own) isOwn = isOwn || SamePlace(place, mine);
        if (!isOwn) below.push_back(place);
    }
    return below;
}

bool HasPluginExtension(const std::wstring& path) {
    return PluginTypeFromExtension(FileExtension(path)) >= 0;
}
