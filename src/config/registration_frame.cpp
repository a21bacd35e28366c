#include "config/registration_frame.h"

#include "config/string_helpers.h"

IniFile* OpenPluginSectionFile(ConfigFiles& files, const TcContext& context, const std::wstring& section,
                               std::wstring& error) {
    files.mainPath = context.wincmdIni;
    IniFile* file = files.OpenSectionFile(section);
    if (!file || !files.Open(files.mainPath)) {
        error = L"wincmd.ini";
        return nullptr;
    }
    return file;
}

std::wstring PluginMatchPath(const TcContext& context, const std::wstring& stored) {
    return ToLowerCase(context.ResolvePluginPath(stored));
}

bool InactiveLineBelongs(const TcContext& context, const InactiveEntry& line, const PluginEntry& entry,
                         const std::wstring& matchPath, bool pathPartOnly) {
    if (!IsPluginType(entry.type)) return false;
    if (!EqualsIgnoreCase(line.section, PluginSectionNames[entry.type])) return false;
    if (entry.type == FileSystem) return EqualsIgnoreCase(line.key, entry.name);
    return PluginMatchPath(context, pathPartOnly ? PackerValuePath(line.value) : line.value) == matchPath;
}

bool SaveGainingFileFirst(ConfigFiles& files, IniFile* gaining, std::wstring& error) {
    return files.SaveAll(error, gaining);
}
