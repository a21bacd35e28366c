#include "config/plugin_records.h"

#include "config/listing_read.h"
#include "config/string_helpers.h"

#include <windows.h>

#include <algorithm>
#include <unordered_map>

const wchar_t* const PluginSectionNames[4] = {L"ListerPlugins", L"PackerPlugins", L"ContentPlugins",
                                              L"FileSystemPlugins"};
const wchar_t* const PluginFileExtensions[4] = {L"wlx", L"wcx", L"wdx", L"wfx"};

namespace {

const wchar_t kDetectSuffix[] = L"_detect";

// A list place N, kept as its digits without leading zeros and ordered as a number of any size, so
// that neither a huge key nor two keys beyond the int range can collide or allocate by value.
std::wstring_view NumberKey(std::wstring_view digits) {
    size_t first = digits.find_first_not_of(L'0');
    return first == std::wstring_view::npos ? std::wstring_view(L"0") : digits.substr(first);
}

bool NumberLess(std::wstring_view a, std::wstring_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// What a numbered key says of its line.
enum class NumberedKind { Path, Detect, Other };

// One numbered line as it is read: its place, its kind, its value and where it stands.
struct NumberedLine {
    std::wstring_view number;
    NumberedKind kind;
    std::wstring_view value;
    int line;
};

// The digits of N in a key N or N_suffix; empty for any other key.
std::wstring_view NumberOfKey(std::wstring_view key) {
    size_t digits = 0;
    while (digits < key.size() && key[digits] >= L'0' && key[digits] <= L'9') ++digits;
    if (digits == 0 || (digits < key.size() && key[digits] != L'_')) return std::wstring_view();
    return key.substr(0, digits);
}

// Packer and file-system lines: a ';' in the first column is a comment; no key, a '$' key and
// RedirectSection are not plugins.
bool ReadPluginKeyLine(std::wstring_view line, std::wstring_view& key, std::wstring_view& value) {
    if (!line.empty() && line[0] == L';') return false;
    if (!SplitKeyLine(line, key, value)) return false;
    return !key.empty() && key[0] != L'$' && !EqualsIgnoreCase(key, L"RedirectSection");
}

}  // namespace

bool IsNumberedKey(std::wstring_view key) { return !NumberOfKey(key).empty(); }

bool IsDetectKey(std::wstring_view key) {
    return key.size() >= 8 && EndsWithIgnoreCase(key, kDetectSuffix) && IsAllDigits(key.substr(0, key.size() - 7));
}

namespace {

// The places of a numbered section in the order of their numbers (stably, so that of two lines for
// one key the later one, read last, wins), each that has a path handed to `visit` with its path and
// detect lines and all of its lines (`lines`[first, last)).
template <typename Visit>
void ForEachNumberedPlace(const IniFile& file, const std::wstring& section, Visit visit) {
    int header = file.FindSection(section);
    if (header < 0) return;
    std::vector<NumberedLine> numbered;
    int end = file.SectionEnd(header);
    numbered.reserve(static_cast<size_t>(end - header));
    std::wstring_view key, value;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(file.lines[i].text(), key, value)) continue;
        const std::wstring_view number = NumberOfKey(key);
        if (number.empty()) continue;
        const NumberedKind kind = number.size() == key.size() ? NumberedKind::Path
                                  : IsDetectKey(key)          ? NumberedKind::Detect
                                                              : NumberedKind::Other;
        numbered.push_back({NumberKey(number), kind, value, i});
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const NumberedLine& a, const NumberedLine& b) { return NumberLess(a.number, b.number); });
    for (size_t first = 0; first < numbered.size();) {
        size_t last = first;
        const NumberedLine* path = nullptr;
        const NumberedLine* detect = nullptr;
        for (; last < numbered.size() && numbered[last].number == numbered[first].number; ++last) {
            if (numbered[last].kind == NumberedKind::Path) path = &numbered[last];
            else if (numbered[last].kind == NumberedKind::Detect) detect = &numbered[last];
        }
        if (path && !path->value.empty()) visit(*path, detect, numbered, first, last);
        first = last;
    }
}

}  // namespace

std::vector<NumberedEntry> ReadNumberedEntries(const IniFile& file, const std::wstring& section) {
    std::vector<NumberedEntry> result;
    // A loaded line's text stays where it is as long as the file's content: the entry views it.
    auto text = [&](const NumberedLine* read) {
        if (!read) return NumberedText();
        if (file.lines[read->line].IsAsReadFrom(file.content.get())) return NumberedText::ViewOf(read->value);
        return NumberedText(std::wstring(read->value));
    };
    auto add = [&](const NumberedLine& path, const NumberedLine* detect, const std::vector<NumberedLine>& lines,
                   size_t first, size_t last) {
        NumberedEntry entry{text(&path), text(detect), {}};
        entry.lines.reserve(last - first);
        entry.lines.push_back(file.lines[path.line]);
        if (detect) entry.lines.push_back(file.lines[detect->line]);
        for (size_t k = first; k < last; ++k)
            if (lines[k].kind == NumberedKind::Other) entry.lines.push_back(file.lines[lines[k].line]);
        result.push_back(std::move(entry));
    };
    ForEachNumberedPlace(file, section, add);
    return result;
}

std::wstring_view PackerValuePathView(std::wstring_view value) {
    size_t comma = value.find(L',');
    if (comma != std::wstring_view::npos && IsAllDigits(TrimmedView(value.substr(0, comma))))
        return TrimmedView(value.substr(comma + 1));
    return TrimmedView(value);
}

std::wstring PackerValuePath(const std::wstring& value) { return std::wstring(PackerValuePathView(value)); }

void ForEachPackerLine(const IniFile& file,
                       const std::function<void(int, std::wstring_view, std::wstring_view)>& visit) {
    int header = file.FindSection(PluginSectionNames[Packer]);
    if (header < 0) return;
    int end = file.SectionEnd(header);
    std::wstring_view key, value;
    for (int i = header + 1; i < end; ++i)
        if (ReadPluginKeyLine(file.lines[i].text(), key, value)) visit(i, key, value);
}

std::vector<PackerLine> ReadPackerLines(const IniFile& file) {
    std::vector<PackerLine> result;
    ForEachPackerLine(file, [&](int line, std::wstring_view key, std::wstring_view value) {
        result.push_back({line, std::wstring(key), std::wstring(value)});
    });
    return result;
}

namespace {

// The inactive lines of one section of one file.
void ForEachInactiveLineIn(IniFile* file, const std::wstring& section,
                           const std::function<void(IniFile*, int, const InactiveLineView&)>& visit) {
    if (!file) return;
    int header = file->FindSection(section);
    if (header < 0) return;
    int end = file->SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const std::wstring_view line = file->lines[i].text();
        if (line.size() < 2) continue;
        size_t mark = line.find(L";=");
        if (mark == std::wstring_view::npos) continue;
        const std::wstring_view left = line.substr(0, mark);
        size_t first = left.find(L';');
        size_t last = left.rfind(L';');
        if (first == std::wstring_view::npos || first == last) continue;
        visit(file, i,
              InactiveLineView{left.substr(0, first), left.substr(first + 1, last - first - 1), left.substr(last + 1),
                               line.substr(mark + 2)});
    }
}

}  // namespace

InactiveEntry MakeInactiveEntry(IniFile* file, int line, const InactiveLineView& parts) {
    InactiveEntry entry;
    entry.file = file;
    entry.line = line;
    entry.section = parts.section;
    entry.value = parts.value;
    entry.key = parts.key;
    entry.extra = parts.extra;
    return entry;
}

void ReadInactiveSection(IniFile* file, const std::wstring& section, std::vector<InactiveEntry>& out) {
    ForEachInactiveLineIn(file, section, [&](IniFile* in, int line, const InactiveLineView& parts) {
        out.push_back(MakeInactiveEntry(in, line, parts));
    });
}

void ForEachInactiveLine(ConfigFiles& files, const std::function<void(IniFile*, int, const InactiveLineView&)>& visit) {
    IniFile* inactiveFile = files.OpenSectionFile(L"InactivePlugins");
    IniFile* main = files.Open(files.mainPath);
    ForEachInactiveLineIn(inactiveFile, L"InactivePlugins", visit);
    if (main != inactiveFile) ForEachInactiveLineIn(main, L"InactivePlugins", visit);
    ForEachInactiveLineIn(main, L"DisabledPlugins", visit);
    IniFile* disabledFile = files.OpenSectionFile(L"DisabledPlugins");
    if (disabledFile != main) ForEachInactiveLineIn(disabledFile, L"DisabledPlugins", visit);
}

std::vector<InactiveEntry> ReadInactiveEntries(ConfigFiles& files) {
    std::vector<InactiveEntry> result;
    ForEachInactiveLine(files, [&](IniFile* file, int line, const InactiveLineView& parts) {
        result.push_back(MakeInactiveEntry(file, line, parts));
    });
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

// The enabled plugins of a lister, content or file-system section in their order, each as views of
// the lines of the file: its stored path, its detect string as stored (lister and content) and its
// key (a file system's name).
template <typename Visit>
void ForEachActiveLine(PluginType type, const IniFile& sectionFile, Visit visit) {
    if (type == Lister || type == Content) {
        ForEachNumberedPlace(sectionFile, PluginSectionNames[type],
                             [&](const NumberedLine& path, const NumberedLine* detect, const std::vector<NumberedLine>&,
                                 size_t, size_t) {
                                 visit(path.value, detect ? detect->value : std::wstring_view(), std::wstring_view());
                             });
    } else if (type == FileSystem) {
        const int header = sectionFile.FindSection(PluginSectionNames[type]);
        if (header < 0) return;
        const int end = sectionFile.SectionEnd(header);
        std::wstring_view key, value;
        for (int i = header + 1; i < end; ++i)
            if (ReadPluginKeyLine(sectionFile.lines[i].text(), key, value)) visit(value, std::wstring_view(), key);
    }
}

}  // namespace

void ForEachActivePath(PluginType type, const IniFile& sectionFile,
                       const std::function<void(std::wstring_view)>& visit) {
    ForEachActiveLine(type, sectionFile, [&](std::wstring_view stored, std::wstring_view, std::wstring_view) {
        visit(TrimmedView(stored));
    });
}

std::vector<PluginEntry> ReadActiveEntries(const TcContext& context, PluginType type, const IniFile& sectionFile,
                                           bool resolvePaths) {
    std::vector<PluginEntry> result;
    ForEachActiveLine(type, sectionFile, [&](std::wstring_view stored, std::wstring_view detect, std::wstring_view key) {
        PluginEntry entry;
        if (resolvePaths) {
            entry = MakeEntry(context, type, true, TrimWhitespace(stored));
        } else {
            entry.type = type;
            entry.rawPath = TrimWhitespace(stored);
        }
        if (type == FileSystem) entry.name.assign(key);
        else entry.detect = UnquoteText(std::wstring(detect));
        entry.position = static_cast<int32_t>(result.size());
        result.push_back(std::move(entry));
    });
    return result;
}

namespace {

// What the plugin files said within one reading, by the path as registered (lower-cased): a file
// that many registrations name (a packer's extension lines, a lister switched off a hundred times)
// is looked at once.
struct FileFacts {
    unsigned short ownMachine = OwnMachineType;
    std::unordered_map<std::wstring, PluginEntry> files;  // only the fields ReadPluginFileInfo fills
    std::unordered_map<std::wstring, std::vector<std::wstring>> defaultExtensions;  // by plugin folder
};

void AddFileFacts(PluginEntry& entry, FileFacts& facts) {
    auto found = facts.files.find(ToLowerCase(entry.path));
    if (found == facts.files.end()) {
        PluginEntry probe;
        probe.path = entry.path;
        ReadPluginFileInfo(probe, facts.ownMachine);
        found = facts.files.emplace(ToLowerCase(entry.path), std::move(probe)).first;
    }
    const PluginEntry& known = found->second;
    if (known.path.size() > entry.path.size()) entry.path += known.path.substr(entry.path.size());  // the "64" twin
    entry.architecture = known.architecture;
    entry.version = known.version;
    entry.description = known.description;
    entry.missing = known.missing;
    entry.incompatible = known.incompatible;
}

void AddDefaultExtensions(PluginEntry& entry, FileFacts& facts) {
    const std::wstring folder = ToLowerCase(DirectoryPart(entry.path));
    auto found = facts.defaultExtensions.find(folder);
    if (found == facts.defaultExtensions.end()) {
        PluginEntry probe;
        probe.path = entry.path;
        ReadDefaultExtensions(probe);
        found = facts.defaultExtensions.emplace(folder, std::move(probe.defaultExtensions)).first;
    }
    entry.defaultExtensions = found->second;
}

// The records of one kind from files already read: `sectionFile` holds the kind's section,
// `inactive` every switched-off line (of all kinds). Without `facts` no plugin file is looked at. The
// records are made in the room of `room` when it is given (see LoadPluginEntries).
std::vector<PluginEntry> EntriesOfType(const TcContext& context, PluginType type, const IniFile& sectionFile,
                                       const std::vector<InactiveLineView>& allInactive, FileFacts* facts,
                                       std::vector<PluginEntry>* room = nullptr) {
    std::vector<PluginEntry> result;
    if (room) result = std::move(*room);
    result.clear();
    auto takeActive = [&] {
        std::vector<PluginEntry> active = ReadActiveEntries(context, type, sectionFile);
        result.reserve(active.size());
        for (PluginEntry& entry : active) result.push_back(std::move(entry));
    };
    const std::wstring sectionName = PluginSectionNames[type];
    std::vector<const InactiveLineView*> inactive;
    for (const InactiveLineView& entry : allInactive)
        if (EqualsIgnoreCase(entry.section, sectionName)) inactive.push_back(&entry);

    // Where a record's path is stored, told once per record made from the path.
    auto addPlace = [&](PluginEntry& entry) {
        entry.storedWithVariable = FindIgnoreCase(entry.rawPath, L"%commander_path%") != std::wstring::npos;
        // MakeEntry resolved the raw path
        entry.inCommanderFolder = entry.storedWithVariable || context.InCommanderFolder(entry.path);
    };
    if (type == Lister || type == Content) {
        takeActive();
        for (PluginEntry& entry : result) addPlace(entry);
        result.reserve(result.size() + inactive.size());
        // One plugin may be switched off by many lines: each path text is made into a record once.
        // The texts are views of the lines read, which stay as they are until the end.
        std::unordered_map<std::wstring_view, PluginEntry> made;
        const PluginEntry* last = nullptr;  // the lines of one plugin mostly follow each other
        std::wstring_view lastText;
        for (const InactiveLineView* line : inactive) {
            const std::wstring_view rawPath = TrimmedView(line->value);
            if (!last || rawPath != lastText) {
                auto found = made.find(rawPath);
                if (found == made.end()) {
                    found = made.emplace(rawPath, MakeEntry(context, type, false, std::wstring(rawPath))).first;
                    addPlace(found->second);
                }
                last = &found->second;
                lastText = rawPath;
            }
            PluginEntry& entry = result.emplace_back(*last);
            if (!line->extra.empty()) entry.detect = UnquoteText(std::wstring(line->extra));
            entry.position = ParseDecimalInt(std::wstring(line->key));
        }
    } else if (type == Packer) {
        std::unordered_map<std::wstring, size_t> groups;
        for (const PackerLine& line : ReadPackerLines(sectionFile)) {
            PluginEntry& entry = FindOrAddPackerEntry(context, result, groups, line.value);
            entry.extensions.push_back(line.extension);
            entry.extensionValues.push_back(line.value);
        }
        for (const InactiveLineView* line : inactive) {
            PluginEntry& entry = FindOrAddPackerEntry(context, result, groups, std::wstring(line->value));
            entry.disabledExtensions.emplace_back(line->key);
            entry.disabledExtensionValues.emplace_back(line->value);
        }
        for (PluginEntry& entry : result) {
            entry.enabled = !entry.extensions.empty();
            if (facts) AddDefaultExtensions(entry, *facts);
            addPlace(entry);
        }
    } else {
        takeActive();
        for (const InactiveLineView* line : inactive) {
            PluginEntry entry = MakeEntry(context, type, false, TrimWhitespace(line->value));
            entry.name = std::wstring(line->key);
            result.push_back(std::move(entry));
        }
        for (PluginEntry& entry : result) addPlace(entry);
    }

    if (facts)
        for (PluginEntry& entry : result) AddFileFacts(entry, *facts);
    return result;
}

}  // namespace

std::vector<PluginEntry> LoadPluginEntries(const TcContext& context, PluginType type, unsigned short ownMachine,
                                           RecordDetail detail, std::vector<PluginEntry>* room) {
    if (!IsPluginType(type)) return {};
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    IniFile* sectionFile = nullptr;
    std::vector<InactiveLineView> inactive;  // views of the lines of `files`, which live until the end
    ReadConfigurationAtRest(files, [&](ConfigFiles& reading) {
        sectionFile = reading.OpenSectionFile(PluginSectionNames[type]);
        inactive.clear();
        if (sectionFile)
            ForEachInactiveLine(reading,
                                [&](IniFile*, int, const InactiveLineView& line) { inactive.push_back(line); });
    });
    if (!sectionFile) return {};
    FileFacts facts;
    facts.ownMachine = ownMachine;
    return EntriesOfType(context, type, *sectionFile, inactive, detail == RecordDetail::WithFiles ? &facts : nullptr,
                         room);
}

AllPluginEntries LoadAllPluginEntries(const TcContext& context, unsigned short ownMachine, RecordDetail detail) {
    AllPluginEntries all;
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    IniFile* sectionFiles[4] = {};
    std::vector<InactiveLineView> inactive;  // views of the lines of `files`, which live until the end
    ReadConfigurationAtRest(files, [&](ConfigFiles& reading) {
        for (int type = 0; type < 4; ++type) sectionFiles[type] = reading.OpenSectionFile(PluginSectionNames[type]);
        inactive.clear();
        if (sectionFiles[0])
            ForEachInactiveLine(reading,
                                [&](IniFile*, int, const InactiveLineView& line) { inactive.push_back(line); });
    });
    if (!sectionFiles[0]) return all;  // wincmd.ini itself cannot be read
    FileFacts facts;
    facts.ownMachine = ownMachine;
    for (int type = 0; type < 4; ++type)
        all[type] = EntriesOfType(context, static_cast<PluginType>(type), *sectionFiles[type], inactive,
                                  detail == RecordDetail::WithFiles ? &facts : nullptr);
    return all;
}

void AddPluginFileDetails(PluginEntry& entry, unsigned short ownMachine) {
    FileFacts facts;
    facts.ownMachine = ownMachine;
    if (entry.type == Packer) AddDefaultExtensions(entry, facts);  // from the folder of the path as stored
    AddFileFacts(entry, facts);
}

int32_t FindNumberedIndex(const std::vector<NumberedEntry>& list, const PluginEntry& entry, const TcContext& context) {
    const std::wstring key = ToLowerCase(context.ResolvePluginPath(entry.rawPath));
    auto matches = [&](size_t i) { return ToLowerCase(context.ResolvePluginPath(list[i].path.str())) == key; };
    if (entry.position >= 0 && static_cast<size_t>(entry.position) < list.size() && matches(entry.position))
        return entry.position;
    for (size_t i = 0; i < list.size(); ++i)
        if (matches(i)) return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::vector<PluginEntry>> LoadActiveEntries(const TcContext& context, const std::vector<PluginType>& types) {
    std::vector<std::vector<PluginEntry>> result(types.size());
    ConfigFiles files;
    files.mainPath = context.wincmdIni;
    std::vector<const IniFile*> sectionFiles(types.size());
    ReadConfigurationAtRest(files, [&](ConfigFiles& reading) {
        for (size_t i = 0; i < types.size(); ++i)
            sectionFiles[i] = types[i] == Lister || types[i] == Content || types[i] == FileSystem
                                  ? reading.OpenSectionFile(PluginSectionNames[types[i]])
                                  : nullptr;
    });
    for (size_t i = 0; i < types.size(); ++i)
        if (sectionFiles[i]) result[i] = ReadActiveEntries(context, types[i], *sectionFiles[i]);
    return result;
}
