#include "config/plugin_records.h"

#include "config/string_helpers.h"

#include <windows.h>

#include <map>
#include <unordered_map>

const wchar_t* const PluginSectionNames[4] = {L"ListerPlugins", L"PackerPlugins", L"ContentPlugins",
                                              L"FileSystemPlugins"};
const wchar_t* const PluginFileExtensions[4] = {L"wlx", L"wcx", L"wdx", L"wfx"};

namespace {

const wchar_t kDetectSuffix[] = L"_detect";

// A list place N, kept as its digits without leading zeros and ordered as a number of any size, so
// that neither a huge key nor two keys beyond the int range can collide or allocate by value.
std::wstring NumberKey(const std::wstring& digits) {
    size_t first = digits.find_first_not_of(L'0');
    return first == std::wstring::npos ? L"0" : digits.substr(first);
}

struct NumberOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

bool IsDetectKey(const std::wstring& key) {
    return key.size() >= 8 && EndsWithIgnoreCase(key, kDetectSuffix) && IsAllDigits(key.substr(0, key.size() - 7));
}

// Packer and file-system lines: a ';' in the first column is a comment; no key, a '$' key and
// RedirectSection are not plugins.
bool ReadPluginKeyLine(const std::wstring& line, std::wstring& key, std::wstring& value) {
    if (!line.empty() && line[0] == L';') return false;
    if (!SplitKeyLine(line, key, value)) return false;
    return !key.empty() && key[0] != L'$' && !EqualsIgnoreCase(key, L"RedirectSection");
}

}  // namespace

bool IsNumberedKey(const std::wstring& key) { return IsAllDigits(key) || IsDetectKey(key); }

std::vector<NumberedEntry> ReadNumberedEntries(const IniFile& file, const std::wstring& section) {
    std::vector<NumberedEntry> result;
    int header = file.FindSection(section);
    if (header < 0) return result;
    std::map<std::wstring, NumberedEntry, NumberOrder> places;
    int end = file.SectionEnd(header);
    std::wstring key, value;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(file.lines[i], key, value)) continue;
        if (IsAllDigits(key)) places[NumberKey(key)].path = value;
        else if (IsDetectKey(key)) places[NumberKey(key.substr(0, key.size() - 7))].detect = value;
    }
    for (auto& place : places)
        if (!place.second.path.empty()) result.push_back(std::move(place.second));
    return result;
}

std::wstring PackerValuePath(const std::wstring& value) {
    size_t comma = value.find(L',');
    if (comma != std::wstring::npos && IsAllDigits(TrimWhitespace(value.substr(0, comma))))
        return TrimWhitespace(value.substr(comma + 1));
    return TrimWhitespace(value);
}

std::vector<PackerLine> ReadPackerLines(const IniFile& file) {
    std::vector<PackerLine> result;
    int header = file.FindSection(PluginSectionNames[Packer]);
    if (header < 0) return result;
    int end = file.SectionEnd(header);
    std::wstring key, value;
    for (int i = header + 1; i < end; ++i)
        if (ReadPluginKeyLine(file.lines[i], key, value)) result.push_back({i, key, value});
    return result;
}

void ReadInactiveSection(IniFile* file, const std::wstring& section, std::vector<InactiveEntry>& out) {
    if (!file) return;
    int header = file->FindSection(section);
    if (header < 0) return;
    int end = file->SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const std::wstring& line = file->lines[i];
        if (line.size() < 2) continue;
        size_t mark = line.find(L";=");
        if (mark == std::wstring::npos) continue;
        std::wstring left = line.substr(0, mark);
        size_t first = left.find(L';');
        size_t last = left.rfind(L';');
        if (first == std::wstring::npos || first == last) continue;
        InactiveEntry entry;
        entry.file = file;
        entry.line = i;
        entry.section = left.substr(0, first);
        entry.value = left.substr(first + 1, last - first - 1);
        entry.key = left.substr(last + 1);
        entry.extra = line.substr(mark + 2);
        out.push_back(std::move(entry));
    }
}

std::vector<InactiveEntry> ReadInactiveEntries(ConfigFiles& files) {
    std::vector<InactiveEntry> result;
    IniFile* inactiveFile = files.OpenSectionFile(L"InactivePlugins");
    IniFile* main = files.Open(files.mainPath);
    ReadInactiveSection(inactiveFile, L"InactivePlugins", result);
    if (main != inactiveFile) ReadInactiveSection(main, L"InactivePlugins", result);
    ReadInactiveSection(main, L"DisabledPlugins", result);
    IniFile* disabledFile = files.OpenSectionFile(L"DisabledPlugins");
    if (disabledFile != main) ReadInactiveSection(disabledFile, L"DisabledPlugins", result);
    return result;
}

namespace {

PluginEntry MakeEntry(const TcContext& context, PluginType type, bool enabled, const std::wstring& rawPath) {
    PluginEntry entry;
    entry.type = type;
    entry.enabled = enabled;
    entry.rawPath = rawPath;
    entry.path = context.ResolvePluginPath(rawPath);
    entry.name = FileStem(entry.path);
    return entry;
}

void ReadDefaultExtensions(PluginEntry& entry) {
    wchar_t buffer[2048] = {};
    std::wstring inf = DirectoryPart(entry.path) + L"\\pluginst.inf";
    GetPrivateProfileStringW(L"plugininstall", L"defaultextension", L"", buffer, 2048, inf.c_str());
    std::wstring piece;
    for (const wchar_t* p = buffer;; ++p) {
        if (*p == 0 || *p == L' ' || *p == L',' || *p == L';') {
            if (!piece.empty()) entry.defaultExtensions.push_back(piece);
            piece.clear();
            if (*p == 0) break;
        } else {
            piece.push_back(*p);
        }
    }
}

// Packer entries are grouped by plugin file: the resolved, lower-cased path of the value's path part.
PluginEntry& FindOrAddPackerEntry(const TcContext& context, std::vector<PluginEntry>& result,
                                  std::unordered_map<std::wstring, size_t>& groups, const std::wstring& value) {
    std::wstring pathPart = PackerValuePath(value);
    std::wstring key = ToLowerCase(context.ResolvePluginPath(pathPart));
    auto found = groups.find(key);
    if (found != groups.end()) return result[found->second];
    groups.emplace(key, result.size());
    result.push_back(MakeEntry(context, Packer, true, pathPart));
    return result.back();
}

}  // namespace

std::vector<PluginEntry> LoadPluginEntries(const TcContext& context, PluginType type, unsigned short ownMachine) {
    std::vector<PluginEntry> result;
    if (type < Lister || type > FileSystem) return result;
    const std::wstring sectionName = PluginSectionNames[type];
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    IniFile* sectionFile = files.OpenSectionFile(sectionName);
    if (!sectionFile) return result;

    std::vector<InactiveEntry> inactive;
    for (InactiveEntry& entry : ReadInactiveEntries(files))
        if (EqualsIgnoreCase(entry.section, sectionName)) inactive.push_back(std::move(entry));

    if (type == Lister || type == Content) {
        std::vector<NumberedEntry> numbered = ReadNumberedEntries(*sectionFile, sectionName);
        for (size_t i = 0; i < numbered.size(); ++i) {
            PluginEntry entry = MakeEntry(context, type, true, TrimWhitespace(numbered[i].path));
            entry.detect = UnquoteText(numbered[i].detect);
            entry.position = static_cast<int32_t>(i);
            result.push_back(std::move(entry));
        }
        for (const InactiveEntry& line : inactive) {
            PluginEntry entry = MakeEntry(context, type, false, TrimWhitespace(line.value));
            entry.detect = UnquoteText(line.extra);
            entry.position = ParseDecimalInt(line.key);
            result.push_back(std::move(entry));
        }
    } else if (type == Packer) {
        std::unordered_map<std::wstring, size_t> groups;
        for (const PackerLine& line : ReadPackerLines(*sectionFile)) {
            PluginEntry& entry = FindOrAddPackerEntry(context, result, groups, line.value);
            entry.extensions.push_back(line.extension);
            entry.extensionValues.push_back(line.value);
        }
        for (const InactiveEntry& line : inactive) {
            PluginEntry& entry = FindOrAddPackerEntry(context, result, groups, line.value);
            entry.disabledExtensions.push_back(line.key);
            entry.disabledExtensionValues.push_back(line.value);
        }
        for (PluginEntry& entry : result) {
            entry.enabled = !entry.extensions.empty();
            ReadDefaultExtensions(entry);
        }
    } else {
        int header = sectionFile->FindSection(sectionName);
        if (header >= 0) {
            int end = sectionFile->SectionEnd(header);
            std::wstring key, value;
            for (int i = header + 1; i < end; ++i) {
                if (!ReadPluginKeyLine(sectionFile->lines[i], key, value)) continue;
                PluginEntry entry = MakeEntry(context, type, true, TrimWhitespace(value));
                entry.name = key;
                entry.position = static_cast<int32_t>(result.size());
                result.push_back(std::move(entry));
            }
        }
        for (const InactiveEntry& line : inactive) {
            PluginEntry entry = MakeEntry(context, type, false, TrimWhitespace(line.value));
            entry.name = line.key;
            result.push_back(std::move(entry));
        }
    }

    for (PluginEntry& entry : result) {
        entry.storedWithVariable = ToLowerCase(entry.rawPath).find(L"%commander_path%") != std::wstring::npos;
        std::wstring resolved = context.ResolvePluginPath(entry.rawPath);
        entry.inCommanderFolder = entry.storedWithVariable || context.ToCommanderPathForm(resolved) != resolved;
        ReadPluginFileInfo(entry, ownMachine);
    }
    return result;
}

int32_t FindNumberedIndex(const std::vector<NumberedEntry>& list, const PluginEntry& entry, const TcContext& context) {
    const std::wstring key = ToLowerCase(context.ResolvePluginPath(entry.rawPath));
    auto matches = [&](size_t i) { return ToLowerCase(context.ResolvePluginPath(list[i].path)) == key; };
    if (entry.position >= 0 && static_cast<size_t>(entry.position) < list.size() && matches(entry.position))
        return entry.position;
    for (size_t i = 0; i < list.size(); ++i)
        if (matches(i)) return static_cast<int32_t>(i);
    return -1;
}
