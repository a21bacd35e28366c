#include "config/plugin_order.h"

#include "config/config_lock.h"
#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

std::wstring KeyOf(const IniLine& line) {
    const std::wstring_view text = line.text();
    return TrimWhitespace(text.substr(0, text.find(L'=')));
}

// The index of the last line in `lines` whose key is `name`; -1 when none.
int LastWithKey(const std::vector<IniLine>& lines, const std::wstring& name) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (EqualsIgnoreCase(KeyOf(lines[i]), name)) return i;
    return -1;
}

bool MoveFileSystemPlugin(ConfigFiles& files, IniFile& sectionFile, const PluginEntry& entry, int32_t position,
                          std::wstring& error) {
    std::wstring previous, next;
    if (!MoveKeyedLine(sectionFile, L"FileSystemPlugins", entry.name, position, L"", false, &previous, &next)) {
        error = L"not found";
        return false;
    }
    // The 64-bit list follows: the plugin goes right after its new predecessor, or right before its
    // new successor. When it or that neighbour has no line there, the list stays as it is.
    IniFile* file64 = files.OpenSectionFile(L"FileSystemPlugins64");
    if (file64 && file64->FindSection(L"FileSystemPlugins64") >= 0) {
        if (!previous.empty())
            MoveKeyedLine(*file64, L"FileSystemPlugins64", entry.name, 0, previous, true);
        else if (!next.empty())
            MoveKeyedLine(*file64, L"FileSystemPlugins64", entry.name, 0, next, false);
    }
    return true;
}

}  // namespace

std::vector<int> KeyedLineIndices(const IniFile& file, const std::wstring& section) {
    std::vector<int> result;
    const int header = file.FindSection(section);
    if (header < 0) return result;
    const int end = file.SectionEnd(header);
    std::wstring_view key, value;
    for (int i = header + 1; i < end; ++i) {
        const std::wstring_view line = file.lines[i].text();
        if (!SplitKeyLine(line, key, value)) continue;
        if (file.lines[i].FirstNonBlank() == L';') continue;
        if (key.empty() || key[0] == L'$' || EqualsIgnoreCase(key, L"RedirectSection")) continue;
        result.push_back(i);
    }
    return result;
}

bool MoveKeyedLine(IniFile& file, const std::wstring& section, const std::wstring& name, int32_t position,
                   const std::wstring& anchor, bool after, std::wstring* previous, std::wstring* next) {
    const std::vector<int> slots = KeyedLineIndices(file, section);
    if (slots.empty()) return false;
    // The lines themselves move, so that each keeps what it was read as.
    std::vector<IniLine> working;
    working.reserve(slots.size());
    for (int slot : slots) working.push_back(file.lines[slot]);

    const int current = LastWithKey(working, name);
    if (current < 0) return false;
    IniLine moving = std::move(working[current]);
    working.erase(working.begin() + current);

    int target;
    if (!anchor.empty()) {
        if (working.empty()) return false;
        const int at = LastWithKey(working, anchor);
        if (at < 0) return false;
        target = after ? at + 1 : at;
    } else {
        target = std::min(std::max(position, 0), static_cast<int32_t>(working.size()));
    }
    working.insert(working.begin() + target, std::move(moving));

    for (size_t j = 0; j < slots.size(); ++j) file.lines[slots[j]] = working[j];
    file.dirty = true;

    if (previous) *previous = target >= 1 ? KeyOf(working[target - 1]) : std::wstring();
    if (next) *next = static_cast<size_t>(target) + 1 < working.size() ? KeyOf(working[target + 1]) : std::wstring();
    return true;
}

bool MovePlugin(const TcContext& context, const PluginEntry& entry, int32_t position, std::wstring& error) {
    if (entry.type == Packer) {
        error = L"order";
        return false;
    }
    if (!IsPluginType(entry.type)) {
        error = L"not found";
        return false;
    }
    const std::wstring section = PluginSectionNames[entry.type];
    ConfigLock lock(context.wincmdIni);
    if (!lock.Held(error)) return false;
    ConfigFiles files;
    IniFile* sectionFile = OpenPluginSectionFile(files, context, section, error);
    if (!sectionFile) return false;

    if (entry.type == FileSystem) {
        if (!MoveFileSystemPlugin(files, *sectionFile, entry, position, error)) return false;
    } else {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index < 0) {
            error = L"not found";
            return false;
        }
        const int32_t last = static_cast<int32_t>(list.size()) - 1;
        const int32_t target = std::min(std::max(position, 0), last);
        NumberedEntry moving = std::move(list[index]);
        list.erase(list.begin() + index);
        list.insert(list.begin() + target, std::move(moving));
        WriteNumberedEntries(*sectionFile, section, list);
    }
    return files.SaveAll(error);
}
