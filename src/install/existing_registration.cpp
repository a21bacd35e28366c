/*
 * Looks for the plugin's own path and then its twin's among the used files, and merges both
 * answers. Files are compared by identity, and registrations of another type are passed over.
 */
#include "install/existing_registration.h"

#include "config/path_identity.h"
#include "config/plugin_file.h"

#include <vector>

ExistingRegistration FindExistingRegistration(const UsedFiles& used, PluginType type, const std::wstring& pluginPath) {
    ExistingRegistration existing;
    const PathIdentity own[2] = {IdentifyPath(pluginPath), IdentifyPath(PluginTwinPath(pluginPath))};
    for (const PathIdentity& mine : own) {
        ExistingRegistration byThis;
        // The result is gathered in byThis and reset inside the callback, so a repeated run starts
        // afresh and leaves nothing of an earlier one in existing.
        WithSteadyLooks(mine.longPath, [&](PlaceLooks* looks) {
            // A file that many registrations name (a packer's extension lines) is compared once.
            byThis = ExistingRegistration();
            // Indexed like used.files: -1 is not compared yet, 0 another file, 1 the same.
            std::vector<signed char> same(used.files.size(), -1);
            for (const UsedRegistration& registration : used.registrations) {
                if (registration.type != type) continue;
                signed char& known = same[registration.file];
                if (known < 0) known = SamePlace(used.files[registration.file], mine, looks) ? 1 : 0;
                if (!known) continue;
                byThis.found = true;
                byThis.enabled = byThis.enabled || registration.enabled;
            }
        });
        existing.found = existing.found || byThis.found;
        existing.enabled = existing.enabled || byThis.enabled;
    }
    return existing;
}
