#include "config/registered_files.h"

#include "config/config_lock.h"
#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"

#include <unordered_map>

bool RegisteredPlugins(const TcContext& context, Registrations& registrations, std::wstring& error) {
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    return RegisteredPlugins(context, files, registrations, error);
}

bool RegisteredPlugins(const TcContext& context, ConfigFiles& files, Registrations& registrations,
                       std::wstring& error) {
    registrations = Registrations();
    ConfigLock lock(context.wincmdIni, context.changeWaitMs);
    if (!lock.Held(error)) return false;
    // Every file that holds one of the sections read below, each opened once: ForEachInactiveLine
    // finds its two in this set again.
    std::vector<const IniFile*> sectionFiles;
    for (const wchar_t* section : {PluginSectionNames[0], PluginSectionNames[1], PluginSectionNames[2],
                                   PluginSectionNames[3], L"InactivePlugins", L"DisabledPlugins"}) {
        const IniFile* file = files.OpenSectionFile(section, &error);
        if (!file) return false;
        sectionFiles.push_back(file);
    }

    // A packer names its file on each of its extension lines: each stored text is resolved once. The
    // texts are views of the lines read, which stay as they are until the end.
    std::unordered_map<std::wstring_view, size_t> byText;
    std::wstring_view lastText;  // the lines of one plugin mostly follow each other
    size_t lastPath = 0;
    auto add = [&](PluginType kind, bool enabled, std::wstring_view stored) {
        const std::wstring_view trimmed = TrimmedView(stored);
        if (trimmed.empty()) return;
        if (lastText.empty() || trimmed != lastText) {
            auto found = byText.find(trimmed);
            if (found == byText.end()) {
                found = byText.emplace(trimmed, registrations.paths.size()).first;
                registrations.paths.push_back(context.ResolvePluginPath(std::wstring(trimmed)));
            }
            lastText = trimmed;
            lastPath = found->second;
        }
        // The next extension line of a packer, or the next line that switches one lister off,
        // tells nothing new.
        const std::vector<RegisteredPlugin>& told = registrations.plugins;
        if (told.empty() || told.back().type != kind || told.back().enabled != enabled ||
            told.back().path != lastPath)
            registrations.plugins.push_back({kind, enabled, lastPath});
    };
    for (int type = 0; type < 4; ++type) {
        const PluginType kind = static_cast<PluginType>(type);
        const IniFile& file = *sectionFiles[type];
        if (type == Packer) {
            ForEachPackerLine(file, [&](int, std::wstring_view, std::wstring_view value) {
                add(kind, true, PackerValuePathView(value));
            });
        } else {
            // Read as the listings read them, so that every registration they show counts here too.
            ForEachActivePath(kind, file, [&](std::wstring_view stored) { add(kind, true, stored); });
        }
    }
    ForEachInactiveLine(files, [&](IniFile*, int, const InactiveLineView& line) {
        for (int type = 0; type < 4; ++type)
            if (EqualsIgnoreCase(line.section, PluginSectionNames[type]))
                add(static_cast<PluginType>(type), false,
                    type == Packer ? PackerValuePathView(line.value) : line.value);
    });
    return true;
}
