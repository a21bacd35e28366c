#include "install/existing_registration.h"

#include "config/path_identity.h"
#include "config/plugin_file.h"

ExistingRegistration FindExistingRegistration(const UsedFiles& used, PluginType type, const std::wstring& pluginPath) {
    ExistingRegistration existing;
    const PathIdentity own[2] = {IdentifyPath(pluginPath), IdentifyPath(PluginTwinPath(pluginPath))};
    for (const PathIdentity& mine : own)
        WithSteadyLooks(mine.longPath, [&](PlaceLooks* looks) {
            for (const UsedRegistration& registration : used.registrations) {
                if (registration.type != type || !SamePlace(used.files[registration.file], mine, looks)) continue;
                existing.found = true;
                existing.enabled = existing.enabled || registration.enabled;
            }
        });
    return existing;
}
