#include "config/plugin_order.h"

#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/store_error.h"
#include "config/string_helpers.h"

#include <algorithm>
#include <numeric>

namespace {

// A change of the file-system order keeps [FileSystemPlugins64] in step.
AlsoReads OrderReads(PluginType type) { return type == FileSystem ? AlsoReads::FileSystem64 : AlsoReads::Nothing; }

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

bool MoveFileSystemPlugin(ConfigFiles& files, IniFile& sectionFile, const std::wstring& name, int32_t position,
                          std::wstring& error) {
    std::wstring previous, next;
    if (!MoveKeyedLine(sectionFile, L"FileSystemPlugins", name, position, L"", false, &previous, &next)) {
        error = L"not found";
        return false;
    }
    // The 64-bit list follows: the plugin goes right after its new predecessor, or right before its
    // new successor. When it or that neighbour has no line there, the list stays as it is.
    IniFile* file64 = files.OpenSectionFile(L"FileSystemPlugins64");
    if (file64 && file64->FindSection(L"FileSystemPlugins64") >= 0) {
        if (!previous.empty())
            MoveKeyedLine(*file64, L"FileSystemPlugins64", name, 0, previous, true);
        else if (!next.empty())
            MoveKeyedLine(*file64, L"FileSystemPlugins64", name, 0, next, false);
    }
    return true;
}

// Takes the plugin's numbered entry out and puts it in at `position`, clamped to the list. False when
// the plugin has none.
bool MoveNumberedEntry(std::vector<NumberedEntry>& list, int32_t index, int32_t position, int32_t& target) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
    const int32_t last = static_cast<int32_t>(list.size()) - 1;
    target = std::min(std::max(position, 0), last);
    NumberedEntry moving = std::move(list[index]);
    list.erase(list.begin() + index);
    list.insert(list.begin() + target, std::move(moving));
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
    auto edit = [&](RegistrationFrame& frame, std::wstring& editError) {
        if (entry.type == FileSystem)
            return MoveFileSystemPlugin(frame.files, *frame.sectionFile, entry.name, position, editError);
        std::vector<NumberedEntry> list = ReadNumberedEntries(*frame.sectionFile, frame.section);
        int32_t target = 0;
        if (!MoveNumberedEntry(list, FindNumberedIndex(list, entry, context), position, target)) {
            editError = L"not found";
            return false;
        }
        WriteNumberedEntries(*frame.sectionFile, frame.section, list);
        return true;
    };
    return RunRegistrationChange(context, entry.type, OrderReads(entry.type), &entry, error, edit);
}

namespace {

// The plugins of the edit as the section reads now, each in its place. A lister's or content
// plugin's are those of the numbered list, one for one (as ReadActiveEntries makes them).
void ReadEditPlugins(PluginOrderEdit& edit) {
    edit.plugins.clear();
    if (edit.type == FileSystem) {
        edit.fileSystemEntries = ReadActiveEntries(edit.context, edit.type, *edit.sectionFile, false);
        for (const PluginEntry& entry : edit.fileSystemEntries) edit.plugins.push_back({entry.rawPath, entry.name});
    } else {
        edit.plugins.reserve(edit.numbered.size());
        for (const NumberedEntry& numbered : edit.numbered) edit.plugins.push_back({TrimmedView(numbered.path), {}});
    }
    edit.placed.resize(edit.plugins.size());
    std::iota(edit.placed.begin(), edit.placed.end(), 0);
    edit.resolvedPaths.assign(edit.plugins.size(), std::wstring());
}

}  // namespace

bool OpenPluginOrder(PluginOrderEdit& edit, const TcContext& context, PluginType type, std::wstring& error) {
    if (type == Packer) {
        error = L"order";
        return false;
    }
    if (!OpenRegistrationFrame(edit.frame, context, type, OrderReads(type), error)) return false;
    edit.context = context;
    edit.type = type;
    edit.moved = false;
    edit.sectionFile = edit.frame.sectionFile;
    const std::wstring section = PluginSectionNames[type];
    if (type != FileSystem) edit.numbered = ReadNumberedEntries(*edit.sectionFile, section);
    ReadEditPlugins(edit);
    return true;
}

int32_t PluginCount(const PluginOrderEdit& edit) { return static_cast<int32_t>(edit.placed.size()); }

const OrderedPlugin& PluginAt(const PluginOrderEdit& edit, int32_t position) {
    return edit.plugins[static_cast<size_t>(edit.placed[static_cast<size_t>(position)])];
}

const std::wstring& ResolvedPathAt(PluginOrderEdit& edit, int32_t position) {
    const size_t plugin = static_cast<size_t>(edit.placed[static_cast<size_t>(position)]);
    std::wstring& path = edit.resolvedPaths[plugin];
    if (path.empty()) path = edit.context.ResolvePluginPath(std::wstring(edit.plugins[plugin].rawPath));
    return path;
}

bool MoveInPluginOrder(PluginOrderEdit& edit, int32_t from, int32_t position, std::wstring& error) {
    if (!edit.sectionFile || from < 0 || from >= PluginCount(edit)) {
        error = L"not found";
        return false;
    }
    if (edit.type == FileSystem) {
        const std::wstring name(PluginAt(edit, from).name);  // the move reads the plugins anew
        if (!MoveFileSystemPlugin(edit.frame.files, *edit.sectionFile, name, position, error))
            return false;
        // The reader's list and the keyed lines may differ (an indented comment with a '=' is listed
        // but never moved): the list is read again from the moved lines.
        ReadEditPlugins(edit);
    } else {
        // The numbered list holds one entry per plugin, in the same order: the plugin's entry takes
        // the move that MovePlugin makes, out at its place and in at the target.
        const int32_t to = std::min(std::max(position, 0), PluginCount(edit) - 1);
        const auto begin = edit.placed.begin();
        if (from < to) std::rotate(begin + from, begin + from + 1, begin + to + 1);
        else if (to < from) std::rotate(begin + to, begin + from, begin + from + 1);
    }
    edit.moved = true;
    return true;
}

bool EditPluginOrder(const TcContext& context, PluginType type,
                     const std::function<void(PluginOrderEdit&)>& edit, std::wstring& error, bool* saved) {
    if (saved) *saved = false;
    return RepeatWhileChangedElsewhere(error, [&] {
        PluginOrderEdit order;
        if (!OpenPluginOrder(order, context, type, error)) return false;
        edit(order);
        return SavePluginOrder(order, error, saved);
    });
}

bool SavePluginOrder(PluginOrderEdit& edit, std::wstring& error, bool* saved) {
    if (saved) *saved = false;
    bool changed = false, ok = true;
    if (edit.moved) {
        if (edit.type != FileSystem) {
            std::vector<NumberedEntry> list;
            list.reserve(edit.placed.size());
            for (int32_t plugin : edit.placed) list.push_back(std::move(edit.numbered[static_cast<size_t>(plugin)]));
            WriteNumberedEntries(*edit.sectionFile, PluginSectionNames[edit.type], list);
        }
        edit.moved = false;
        edit.sectionFile = nullptr;  // the edit is over: its entries have gone into the file
        for (const auto& file : edit.frame.files.files) changed = changed || file->dirty;
        ok = edit.frame.files.SaveAll(error);
    }
    edit.frame.lock.reset();  // the lock goes when the save is over
    if (saved) *saved = ok && changed;
    return ok;
}
