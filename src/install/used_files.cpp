#include "install/used_files.h"

#include "config/configuration_files.h"
#include "config/file_io.h"
#include "config/plugin_file.h"
#include "config/registered_files.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "host_link/error_text.h"
#include "install/install_files.h"
#include "settings/language.h"
#include "settings/manager_settings.h"

#include <windows.h>

#include <string_view>
#include <unordered_map>

namespace {

// The full path of the twin of a plugin file whose full path is `full`: beside it, where the system
// left the file's own name as it was written; else (a name the system reads as something else) the
// system is asked for the twin's.
std::wstring TwinFullPath(const std::wstring& path, const std::wstring& full) {
    const size_t sep = path.find_last_of(L"\\/");
    const std::wstring_view name = std::wstring_view(path).substr(sep == std::wstring::npos ? 0 : sep + 1);
    const bool nameKept = full.size() > name.size() && full[full.size() - name.size() - 1] == L'\\' &&
                          std::wstring_view(full).substr(full.size() - name.size()) == name;
    return nameKept ? PluginTwinPath(full) : FullFilePath(PluginTwinPath(path));
}

}  // namespace

bool ReadUsedFiles(const TcContext& context, UsedFiles& used, std::wstring& error) {
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    return ReadUsedFiles(context, files, used, error);
}

bool ReadUsedFiles(const TcContext& context, ConfigFiles& files, UsedFiles& used, std::wstring& error) {
    used.files.clear();
    used.twinOf.clear();
    used.registrations.clear();
    Registrations registered;
    if (!RegisteredPlugins(context, files, registered, error)) return false;
    // A packer names its file on every extension line: the paths come told apart by their text as
    // written, are told apart again as full paths with letter case folded before any of them is
    // opened, and the twin of each is added once.
    std::unordered_map<std::wstring, size_t, FoldedTextHash, FoldedTextEqual> seen;
    auto add = [&](std::wstring full, size_t twinOf) {
        auto found = seen.find(full);
        if (found == seen.end()) {
            used.files.push_back(IdentifyFullPath(full));
            used.twinOf.push_back(twinOf);
            found = seen.emplace(std::move(full), used.files.size() - 1).first;
        } else if (twinOf == kNamedItself) {
            used.twinOf[found->second] = kNamedItself;  // a twin that is registered itself too
        }
        return found->second;
    };
    std::vector<size_t> fileOfPath;
    fileOfPath.reserve(registered.paths.size());
    for (const std::wstring& path : registered.paths) {
        std::wstring full = FullFilePath(path);
        std::wstring twin = HasPluginExtension(path) ? TwinFullPath(path, full) : std::wstring();
        const size_t file = add(std::move(full), kNamedItself);
        fileOfPath.push_back(file);
        if (!twin.empty()) add(std::move(twin), file);
    }
    used.registrations.reserve(registered.plugins.size());
    for (const RegisteredPlugin& plugin : registered.plugins)
        used.registrations.push_back({plugin.type, plugin.enabled, fileOfPath[plugin.path]});
    return true;
}

std::wstring UsedFilesUnreadText(const std::wstring& error) {
    return std::wstring(UiText(L"Welche Dateien die anderen angemeldeten Plugins verwenden, ließ sich nicht lesen:",
                               L"Which files the other registered plugins use could not be read:")) +
           L"\r\n\r\n" + ConfigErrorText(error);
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

namespace {

// A name as the file system compares names: trailing dots and blanks (which the system drops) and a
// stream name after ':' left out. Letter case is folded where names are compared (SameName).
// Leaving out more than the system does only makes more names agree, which costs a look and never
// a miss.
std::wstring_view NameKey(std::wstring_view name) {
    name = name.substr(0, name.find(L':'));
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.remove_suffix(1);
    return name;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

// A plugin's folder holds a few files. Each part of each used path is compared with each name in
// the folder: in a folder of more names, each used file is looked at instead.
constexpr size_t kMostNamesCompared = 64;

// The names of the entries directly in a folder (see NameKey); false when they cannot be read or
// are more than kMostNamesCompared.
bool ReadEntryNames(const std::wstring& folder, std::vector<std::wstring>& names) {
    names.clear();
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (names.size() == kMostNamesCompared) return false;
        names.emplace_back(NameKey(name));
    } while (FindNextFileW(find.Get(), &data));
    return GetLastError() == ERROR_NO_MORE_FILES;
}

// Whether the place could lie below the folder through another spelling of one of the folders it
// lies in (a second drive letter, a link on the way), or be the folder itself: only then is it worth
// a look. Below a folder reached under another name, the part of the path that follows the folder
// starts with the name of one of the folder's entries, and a file that is there can be the folder
// itself only under the folder's own name, as a drive's root, or as a link to it, which no plugin
// file (a file with a plugin file's extension) is.
bool MayLieBelow(const PathIdentity& place, std::wstring_view folderName, const std::vector<std::wstring>& entryNames) {
    const std::wstring& path = place.longPath;
    const size_t root = PathRoot(path).size();
    if (path.size() <= root) return true;
    std::wstring_view lastName;
    for (size_t start = root; start < path.size();) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        lastName = NameKey(std::wstring_view(path).substr(start, end - start));
        for (const std::wstring& entry : entryNames)
            if (SameName(lastName, entry)) return true;
        start = end + 1;
    }
    return !HasPluginExtension(path) || SameName(lastName, folderName);
}

}  // namespace

std::vector<PathIdentity> UsedFilesBelow(const UsedFiles& used, const PathIdentity& folder,
                                         const std::vector<PathIdentity>& own) {
    std::vector<PathIdentity> below;
    const size_t sep = folder.longPath.rfind(L'\\');
    const bool isRoot = folder.longPath.size() <= PathRoot(folder.longPath).size() || sep == std::wstring::npos;
    const std::wstring_view folderName =
        isRoot ? std::wstring_view() : NameKey(std::wstring_view(folder.longPath).substr(sep + 1));
    WithSteadyLooks(folder.longPath, [&](PlaceLooks* looks) {
        below.clear();
        // Below a folder that is not there, a path lies only as its text shows.
        const bool folderThere = !looks || IsThere(folder, looks);
        // The names in the folder are read with the looks, in one moment: a folder whose entries
        // change under it changes its look too, and the whole comparison runs again.
        std::vector<std::wstring> entryNames;
        const bool byNames = looks && folderThere && !isRoot && !IsLink(LookOf(folder, looks)) &&
                             ReadEntryNames(folder.longPath, entryNames);
        std::vector<bool> isBelow(used.files.size(), false);
        for (size_t i = 0; i < used.files.size(); ++i) {
            const PathIdentity& place = used.files[i];
            // A twin lies in the folder of its registered file, which comes before it. Where that file
            // is there, the walk up from it has answered for every folder above the twin: the twin is
            // below where its file is or its path shows it. It could be the folder itself only as a
            // link to a folder, which no plugin file is. Most twins are not there at all, and a look
            // for a file that is not there costs the most.
            const size_t file = i < used.twinOf.size() ? used.twinOf[i] : kNamedItself;
            if (IsAtOrBelowByText(place, folder)) {
                isBelow[i] = true;
            } else if (!folderThere) {
                isBelow[i] = false;
            } else if (byNames && !MayLieBelow(place, folderName, entryNames)) {
                isBelow[i] = false;
            } else if (looks && file != kNamedItself && IsThere(used.files[file], looks)) {
                isBelow[i] = isBelow[file];
            } else {
                isBelow[i] = IsAtOrBelow(place, folder, looks);
            }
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

std::vector<PathIdentity> ConfigurationPlaces(const TcContext& context, ConfigFiles& read, bool onlyExisting) {
    std::vector<std::wstring> candidates = ConfigurationFiles(context, read);
    candidates.push_back(SettingsIniPath());
    std::vector<PathIdentity> places;
    for (const std::wstring& path : candidates) {
        if (path.empty()) continue;
        if (onlyExisting) {
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        }
        PathIdentity place = IdentifyPath(path);
        bool known = false;
        for (const PathIdentity& earlier : places) known = known || SamePlace(earlier, place);
        if (!known) places.push_back(std::move(place));
    }
    return places;
}
