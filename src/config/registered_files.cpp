#include "config/registered_files.h"

#include "config/config_lock.h"
#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"

bool RegisteredPluginPaths(const TcContext& context, std::vector<std::wstring>& paths, std::wstring& error) {
    paths.clear();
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

    std::vector<std::wstring> stored;
    for (int type = 0; type < 4; ++type) {
        const IniFile& file = *sectionFiles[type];
        if (type == Packer) {
            for (const PackerLine& line : ReadPackerLines(file)) stored.push_back(PackerValuePath(line.value));
        } else {
            // Read as the listings read them, so that every registration they show counts here too.
            for (const PluginEntry& entry : ReadActiveEntries(context, static_cast<PluginType>(type), file, false))
                stored.push_back(entry.rawPath);
        }
    }
    for (const InactiveEntry& line : ReadInactiveEntries(files))
        for (int type = 0; type < 4; ++type)
            if (EqualsIgnoreCase(line.section, PluginSectionNames[type]))
                stored.push_back(type == Packer ? PackerValuePath(line.value) : line.value);

    paths.reserve(stored.size());
    for (const std::wstring& path : stored) {
        const std::wstring trimmed = TrimWhitespace(path);
        if (!trimmed.empty()) paths.push_back(context.ResolvePluginPath(trimmed));
    }
    return true;
}
