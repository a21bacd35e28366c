#include "install/used_files.h"

#include "config/registered_files.h"
#include "config/string_helpers.h"
#include "install/install_files.h"
#include "settings/language.h"

#include <windows.h>

#include <unordered_map>

bool ReadUsedFiles(const TcContext& context, UsedFiles& used, std::wstring& error) {
    used.files.clear();
    used.twinOf.clear();
    used.registrations.clear();
    Registrations registered;
    if (!RegisteredPlugins(context, registered, error)) return false;
    // A packer names its file on every extension line: the paths come told apart by their text as
    // written, are told apart again as full paths with letter case folded before any of them is
    // opened, and the twin of each is added once.
    std::unordered_map<std::wstring, size_t> seen;
    auto add = [&](const std::wstring& path, size_t twinOf) {
        auto [place, added] = seen.emplace(ToLowerCase(FullFilePath(path)), used.files.size());
        if (added) {
            used.files.push_back(IdentifyPath(path));
            used.twinOf.push_back(twinOf);
        } else if (twinOf == kNamedItself) {
            used.twinOf[place->second] = kNamedItself;  // a twin that is registered itself too
        }
        return place->second;
    };
    std::vector<size_t> fileOfPath;
    fileOfPath.reserve(registered.paths.size());
    for (const std::wstring& path : registered.paths) {
        const size_t file = add(path, kNamedItself);
        fileOfPath.push_back(file);
        if (HasPluginExtension(path)) add(PluginTwinPath(path), file);
    }
    used.registrations.reserve(registered.plugins.size());
    for (const RegisteredPlugin& plugin : registered.plugins)
        used.registrations.push_back({plugin.type, plugin.enabled, fileOfPath[plugin.path]});
    return true;
}

std::wstring UsedFilesUnreadText(const std::wstring& error) {
    return std::wstring(UiText(L"Welche Dateien die anderen angemeldeten Plugins verwenden, ließ sich nicht lesen:",
                               L"Which files the other registered plugins use could not be read:")) +
           L"\r\n\r\n" + error;
}

// Both compare many used files with one place, at one moment: a used file is opened only where its
// look agrees with the place's.
bool IsUsed(const UsedFiles& used, const PathIdentity& file) {
    bool isUsed = false;
    WithSteadyLooks(file.longPath, [&](PlaceLooks* looks) {
        isUsed = false;
        for (const PathIdentity& place : used.files) isUsed = isUsed || SamePlace(place, file, looks);
    });
    return isUsed;
}

std::vector<PathIdentity> UsedFilesBelow(const UsedFiles& used, const PathIdentity& folder,
                                         const std::vector<PathIdentity>& own) {
    std::vector<PathIdentity> below;
    WithSteadyLooks(folder.longPath, [&](PlaceLooks* looks) {
        below.clear();
        std::vector<bool> isBelow(used.files.size(), false);
        for (size_t i = 0; i < used.files.size(); ++i) {
            const PathIdentity& place = used.files[i];
            // A twin lies in the folder of its registered file, which comes before it. Where that file
            // is there, the walk up from it has answered for every folder above the twin: the twin is
            // below where its file is or its path shows it. It could be the folder itself only as a
            // link to a folder, which no plugin file is. Most twins are not there at all, and a look
            // for a file that is not there costs the most.
            const size_t file = i < used.twinOf.size() ? used.twinOf[i] : kNamedItself;
            const bool walked =
                looks && file != kNamedItself && IsThere(folder, looks) && IsThere(used.files[file], looks);
            isBelow[i] = walked ? isBelow[file] || IsAtOrBelowByText(place, folder) : IsAtOrBelow(place, folder, looks);
            if (!isBelow[i]) continue;
            bool isOwn = false;
            for (const PathIdentity& mine : own) isOwn = isOwn || SamePlace(place, mine);
            if (!isOwn) below.push_back(place);
        }
    });
    return below;
}

bool HasPluginExtension(const std::wstring& path) {
    return PluginTypeFromExtension(FileExtension(path)) >= 0;
}
