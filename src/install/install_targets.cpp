#include "install/install_targets.h"

#include "config/file_io.h"
#include "config/plugin_file.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "install/install_files.h"
#include "install/install_messages.h"
#include "install/plain_places.h"
#include "settings/manager_settings.h"

#include <windows.h>

namespace {

// The configuration's places, apart as they are there or not.
struct ConfigurationByPresence {
    std::vector<PathIdentity> there, notThere;
};

// Whether the target is one of the configuration's places. A target that is not there can only be
// one that is not there either, spelled alike; one that is there is compared by identity.
bool IsConfiguration(const std::wstring& target, const ConfigurationByPresence& configuration) {
    const PathIdentity place = IdentifyPath(target);
    if (!PathExists(target)) {
        for (const PathIdentity& other : configuration.notThere)
            if (SameFilePath(place.longPath, other.longPath)) return true;
        return false;
    }
    for (const PathIdentity& other : configuration.there)
        if (SamePlace(place, other)) return true;
    return false;
}

struct Planner {
    const InstallWrites& writes;
    ConfigurationByPresence configuration;
    std::vector<LeftPlace>& left;
    std::wstring ownFile, ownTwin;  // full paths of the plugin's file and twin in the target folder
    std::wstring message;           // set when the install is refused

    // The plugin's own file or twin is written only where it may be; false (refused) otherwise.
    bool CheckOwn(const std::wstring& target) {
        if (IsConfiguration(target, configuration)) message = FileIsConfigurationText(target);
        else if (IsLinkedFile(target)) message = FileIsLinkText(target);
        return message.empty();
    }

    bool IsOwn(const std::wstring& target) const {
        const std::wstring full = FullFilePath(target);
        return SameFilePath(full, ownFile) || SameFilePath(full, ownTwin);
    }

    // Walks the tree as CopyFolderTree copies it. False when the install is refused.
    bool Walk(const std::wstring& source, const std::wstring& target) {
        WIN32_FIND_DATAW data;
        FindHandle find(FindFirstFileW((source + L"\\*").c_str(), &data));
        if (!find) return true;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L".." || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            const std::wstring to = target + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (IsLink(to)) {
                    // The plugin's file cannot be written through it; anything else of it is left.
                    if (StartsWithIgnoreCase(ownFile, FullFilePath(to) + L"\\")) {
                        message = FolderIsLinkText(to);
                        return false;
                    }
                    left.push_back({to, LeftBecause::Link});
                    continue;
                }
                if (!Walk(source + L"\\" + name, to)) return false;
                continue;
            }
            if (CurrentSettings().onlyOwnBitness && HasOwnBitnessTwin(source, name, writes.ownMachine)) continue;
            if (IsOwn(to)) {
                if (!CheckOwn(to)) return false;
                continue;
            }
            if (IsConfiguration(to, configuration)) left.push_back({to, LeftBecause::Configuration});
            else if (IsLinkedFile(to)) left.push_back({to, LeftBecause::Link});
            else if (writes.sharedFolder && PathExists(to)) left.push_back({to, LeftBecause::OtherPlugin});
        } while (FindNextFileW(find.Get(), &data));
        return true;
    }

    // A dropped file writes itself and its twin, where they are not the source itself.
    bool CheckDropped() {
        const std::wstring name = FileNamePart(writes.pluginFile);
        for (const std::wstring& file : {name, PluginTwinPath(name)}) {
            const std::wstring source = writes.droppedFolder + L"\\" + file;
            const std::wstring target = writes.targetFolder + L"\\" + file;
            if (!PathExists(source) || SamePlace(IdentifyPath(source), IdentifyPath(target))) continue;
            if (!CheckOwn(target)) return false;
        }
        return true;
    }
};

}  // namespace

bool PlanInstallWrites(const InstallWrites& writes, const std::vector<PathIdentity>& configuration,
                       std::vector<LeftPlace>& left, std::wstring& message) {
    left.clear();
    if (LinkOnTheWay(writes.targetFolder, IdentifyPath(writes.typeFolder))) {
        message = FolderIsLinkText(writes.targetFolder);
        return false;
    }
    Planner planner{writes, {}, left, FullFilePath(writes.targetFolder + L"\\" + writes.pluginFile), std::wstring(),
                    std::wstring()};
    for (const PathIdentity& place : configuration)
        (PathExists(place.longPath) ? planner.configuration.there : planner.configuration.notThere).push_back(place);
    planner.ownTwin = PluginTwinPath(planner.ownFile);
    const bool allowed = writes.extractionFolder.empty() ? planner.CheckDropped()
                                                         : planner.Walk(writes.extractionFolder, writes.targetFolder);
    if (!allowed) {
        left.clear();
        message = planner.message;
    }
    return allowed;
}
