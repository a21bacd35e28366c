#include "config/registration_frame.h"

#include "config/string_helpers.h"

IniFile* OpenPluginSectionFile(ConfigFiles& files, const TcContext& context, const std::wstring& section,
                               std::wstring& error) {
    files.mainPath = context.wincmdIni;
    if (!files.Open(files.mainPath)) {
        error = L"wincmd.ini";
        return nullptr;
    }
    // A section file that is there but cannot be read is not passed over for wincmd.ini: a line
    // written there would be one that Total Commander never reads, and a line to remove would stay.
    return files.OpenSectionFile(section, &error);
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
