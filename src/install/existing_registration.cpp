#include "install/existing_registration.h"

#include "config/path_identity.h"
#include "config/plugin_file.h"
#include "config/registered_files.h"
#include "install/used_files.h"

bool FindExistingRegistration(const TcContext& context, PluginType type, const std::wstring& pluginPath,
                              ExistingRegistration& existing, std::wstring& message) {
    existing = ExistingRegistration();
    std::vector<RegisteredPlugin> plugins;
    std::wstring error;
    if (!RegisteredPlugins(context, plugins, error)) {
        message = UsedFilesUnreadText(error);
        return false;
    }
    const PathIdentity own[2] = {IdentifyPath(pluginPath), IdentifyPath(PluginTwinPath(pluginPath))};
    for (const RegisteredPlugin& plugin : plugins) {
        if (plugin.type != type) continue;
        const PathIdentity named = IdentifyPath(plugin.path);
        if (!SamePlace(named, own[0]) && !SamePlace(named, own[1])) continue;
        existing.found = true;
        existing.enabled = existing.enabled || plugin.enabled;
    }
    return true;
}
