#include "config/registered_files.h"

#include "config/config_lock.h"
#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"

#include <unordered_map>

bool RegisteredPlugins(const TcContext& context, std::vector<RegisteredPlugin>& plugins, std::wstring& error) {
    plugins.clear();
    ConfigLock lock(context.wincmdIni);
    if (!lock.Held(error)) return false;
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    // Every file that holds one of the sections read below, each opened once: ReadInactiveEntries
    // finds its two in this set again.
    std::vector<const IniFile*> sectionFiles;
    for (const wchar_t* section : {PluginSectionNames[0], PluginSectionNames[1], PluginSectionNames[2],
                                   PluginSectionNames[3], L"InactivePlugins", L"DisabledPlugins"}) {
        const IniFile* file = files.OpenSectionFile(section, &error);
        if (!file) return false;
        sectionFiles.push_back(file);
    }

    std::vector<RegisteredPlugin> stored;
    for (int type = 0; type < 4; ++type) {
        const PluginType kind = static_cast<PluginType>(type);
        const IniFile& file = *sectionFiles[type];
        if (type == Packer) {
            for (const PackerLine& line : ReadPackerLines(file)) stored.push_back({kind, true, PackerValuePath(line.value)});
        } else {
            // Read as the listings read them, so that every registration they show counts here too.
            for (const PluginEntry& entry : ReadActiveEntries(context, kind, file, false))
                stored.push_back({kind, true, entry.rawPath});
        }
    }
    for (const InactiveEntry& line : ReadInactiveEntries(files))
        for (int type = 0; type < 4; ++type)
            if (EqualsIgnoreCase(line.section, PluginSectionNames[type]))
                stored.push_back({static_cast<PluginType>(type), false,
                                  type == Packer ? PackerValuePath(line.value) : line.value});

    // A packer names its file on each of its extension lines: each text is resolved once.
    std::unordered_map<std::wstring, std::wstring> resolved;
    plugins.reserve(stored.size());
    for (RegisteredPlugin& plugin : stored) {
        const std::wstring trimmed = TrimWhitespace(plugin.path);
        if (trimmed.empty()) continue;
        auto found = resolved.find(trimmed);
        if (found == resolved.end()) found = resolved.emplace(trimmed, context.ResolvePluginPath(trimmed)).first;
        plugin.path = found->second;
        plugins.push_back(std::move(plugin));
    }
    return true;
}
