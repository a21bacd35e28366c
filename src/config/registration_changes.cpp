#include "config/registration_changes.h"

#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

// The plugin's [PackerPlugins] lines: those whose value's path part names it.
std::vector<PackerLine> OwnPackerLines(const IniFile& file, const TcContext& context, const std::wstring& match) {
    std::vector<PackerLine> own;
    PathMatch paths{match};
    ForEachPackerLine(file, [&](int line, std::wstring_view key, std::wstring_view value) {
        if (NamesPlugin(context, paths, PackerValuePathView(value)))
            own.push_back({line, std::wstring(key), std::wstring(value)});
    });
    return own;
}

std::vector<InactiveEntry> OwnInactiveLines(ConfigFiles& files, const TcContext& context, const PluginEntry& entry,
                                            const std::wstring& match, bool pathPartOnly) {
    std::vector<InactiveEntry> own;
    PathMatch paths{match};
    ForEachInactiveLine(files, [&](IniFile* file, int line, const InactiveLineView& parts) {
        if (InactiveLineBelongs(context, parts, entry, paths, pathPartOnly))
            own.push_back(MakeInactiveEntry(file, line, parts));
    });
    return own;
}

void InsertAtSectionEnd(IniFile& file, const std::wstring& section, IniLine line) {
    const int header = file.FindOrAddSection(section);
    file.lines.insert(file.lines.begin() + file.SectionEnd(header), std::move(line));
    file.dirty = true;
}

void RemoveLine(IniFile& file, int index) {
    std::vector<int> indices{index};
    file.RemoveLines(indices);
}

// The part of a lister's or content plugin's lines that holds its path (`detect` false) or its
// detect string after the key.
LinePart NumberedValuePart(const NumberedEntry& plugin, bool detect) {
    const std::wstring text = detect ? plugin.detect.str() : plugin.path.str();
    std::wstring_view key, value;
    for (const IniLine& line : plugin.lines)
        if (SplitKeyLine(line.text(), key, value) && (detect ? IsDetectKey(key) : IsAllDigits(key)) && value == text)
            return KeyLinePartsAs(line, std::wstring(key), text).value;
    return LinePart(text);
}

// key=value of a plugin switched on again, from the parts of its inactive line.
IniLine ActiveLine(const LinePart& key, const LinePart& value) {
    const LinePart equals(L"=");
    return JoinLineParts({&key, &equals, &value});
}

}  // namespace

bool SetPluginEnabled(const TcContext& context, const PluginEntry& entry, bool enable, std::wstring& error) {
    RegistrationFrame frame;
    if (!OpenRegistrationFrame(frame, context, entry.type, AlsoReads::InactiveLines, error)) return false;
    ConfigFiles& files = frame.files;
    IniFile* sectionFile = frame.sectionFile;
    const std::wstring section = PluginSectionNames[entry.type];
    const std::wstring match = PluginMatchPath(context, entry.rawPath);
    const bool pathPartOnly = entry.type == Packer;
    std::vector<InactiveEntry> inactive = OwnInactiveLines(files, context, entry, match, pathPartOnly);

    // The file that receives the moved lines is saved first (see SaveGainingFileFirst).
    IniFile* gaining = enable ? sectionFile : files.OpenSectionFile(L"InactivePlugins");

    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        if (!enable) {
            const int32_t index = FindNumberedIndex(list, entry, context);
            if (index < 0) {
                error = L"not found";
                return false;
            }
            // The inactive line takes the path and detect string with the bytes they were read with.
            IniLine moved = MakeInactiveLine(section, NumberedValuePart(list[index], false), std::to_wstring(index),
                                             NumberedValuePart(list[index], true));
            list.erase(list.begin() + index);
            WriteNumberedEntries(*sectionFile, section, list);
            AddInactiveEntry(files, std::move(moved));
        } else {
            if (inactive.empty()) return true;
            const InactiveEntry& line = inactive.front();
            const int size = static_cast<int>(list.size());
            const int position = std::min(std::max(ParseDecimalInt(line.key), 0), size);
            // Its lines are made with their new number, and the path and detect string as read.
            const InactiveLineParts parts = InactiveEntryParts(line);
            const std::wstring number = std::to_wstring(position);
            NumberedEntry moved{line.value, line.extra};
            moved.lines.push_back(ActiveLine(number, parts.value));
            if (!line.extra.empty()) moved.lines.push_back(ActiveLine(number + L"_detect", parts.extra));
            list.insert(list.begin() + position, std::move(moved));
            RemoveInactiveEntries({line});
            WriteNumberedEntries(*sectionFile, section, list);
        }
    } else if (entry.type == Packer) {
        if (!enable) {
            std::vector<PackerLine> own = OwnPackerLines(*sectionFile, context, match);
            if (own.empty()) return true;
            std::vector<int> indices;
            std::vector<IniLine> lines;
            lines.reserve(own.size());
            for (const PackerLine& line : own) {
                indices.push_back(line.line);
                const KeyLineTexts parts = KeyLinePartsAs(sectionFile->lines[line.line], line.extension, line.value);
                lines.push_back(MakeInactiveLine(section, parts.value, parts.key, L""));
            }
            sectionFile->RemoveLines(indices);
            AddInactiveEntries(files, std::move(lines));
        } else {
            if (inactive.empty()) return true;
            std::vector<IniLine> lines;
            lines.reserve(inactive.size());
            for (const InactiveEntry& line : inactive) {
                const InactiveLineParts parts = InactiveEntryParts(line);
                lines.push_back(ActiveLine(parts.key, parts.value));
            }
            RemoveInactiveEntries(inactive);
            AppendSectionLines(*sectionFile, section, std::move(lines));
        }
    } else {
        if (!enable) {
            std::wstring value;
            const int index = sectionFile->FindKey(section, entry.name, &value);
            if (index < 0) {
                error = L"not found";
                return false;
            }
            const KeyLineTexts parts = KeyLinePartsAs(sectionFile->lines[index], entry.name, value);
            IniLine moved = MakeInactiveLine(section, parts.value, parts.key, L"");
            RemoveLine(*sectionFile, index);
            AddInactiveEntry(files, std::move(moved));
        } else {
            if (inactive.empty()) return true;
            const InactiveEntry line = inactive.front();
            const InactiveLineParts parts = InactiveEntryParts(line);
            RemoveInactiveEntries({line});
            InsertAtSectionEnd(*sectionFile, section, ActiveLine(parts.key, parts.value));
        }
    }
    return SaveGainingFileFirst(files, gaining, error);
}

bool RemovePluginEntries(const TcContext& context, const PluginEntry& entry, std::wstring& error,
                         const std::function<void(ConfigFiles&)>& saved) {
    RegistrationFrame frame;
    if (!OpenRegistrationFrame(frame, context, entry.type, AlsoReads::InactiveLines, error)) return false;
    ConfigFiles& files = frame.files;
    IniFile* sectionFile = frame.sectionFile;
    const std::wstring section = PluginSectionNames[entry.type];
    const std::wstring match = PluginMatchPath(context, entry.rawPath);

    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index >= 0) {
            list.erase(list.begin() + index);
            WriteNumberedEntries(*sectionFile, section, list);
        }
    } else if (entry.type == Packer) {
        std::vector<int> indices;
        for (const PackerLine& line : OwnPackerLines(*sectionFile, context, match)) indices.push_back(line.line);
        sectionFile->RemoveLines(indices);
    } else {
        const int index = sectionFile->FindKey(section, entry.name);
        if (index >= 0) RemoveLine(*sectionFile, index);
    }

    // Read only now, so that the line indices reflect the removals above.
    RemoveInactiveEntries(OwnInactiveLines(files, context, entry, match, true));
    if (!files.SaveAll(error)) return false;
    if (saved) saved(files);
    return true;
}

bool SetPathStyle(const TcContext& context, const PluginEntry& entry, bool withVariable, std::wstring& error) {
    RegistrationFrame frame;
    if (!OpenRegistrationFrame(frame, context, entry.type, AlsoReads::InactiveLines, error)) return false;
    ConfigFiles& files = frame.files;
    IniFile* sectionFile = frame.sectionFile;
    const std::wstring section = PluginSectionNames[entry.type];
    const std::wstring match = PluginMatchPath(context, entry.rawPath);
    auto convert = [&](const std::wstring& value) {
        return ReplacePackerPath(value, ConvertPathStyle(context, withVariable, value));
    };

    // Only the paths change: the other parts of each line keep the bytes they were read with.
    for (const InactiveEntry& line : OwnInactiveLines(files, context, entry, match, true)) {
        const InactiveLineParts parts = InactiveEntryParts(line);
        const LinePart value = PartWithText(parts.value, convert(line.value));
        ReplaceLine(line.file->lines[line.line], MakeInactiveLine(parts.section, value, parts.key, parts.extra));
        line.file->dirty = true;
    }

    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index >= 0) {
            list[index].path = ConvertPathStyle(context, withVariable, list[index].path.str());
            WriteNumberedEntries(*sectionFile, section, list);
        }
    } else if (entry.type == Packer) {
        for (const PackerLine& line : OwnPackerLines(*sectionFile, context, match)) {
            const KeyLineTexts parts = KeyLinePartsAs(sectionFile->lines[line.line], line.extension, line.value);
            const LinePart value = PartWithText(parts.value, convert(line.value));
            ReplaceLine(sectionFile->lines[line.line], ActiveLine(parts.key, value));
            sectionFile->dirty = true;
        }
    } else {
        std::wstring value;
        const int index = sectionFile->FindKey(section, entry.name, &value);
        if (index >= 0) {
            const KeyLineTexts parts = KeyLinePartsAs(sectionFile->lines[index], entry.name, value);
            const LinePart path = PartWithText(parts.value, ConvertPathStyle(context, withVariable, value));
            ReplaceLine(sectionFile->lines[index], ActiveLine(parts.key, path));
            sectionFile->dirty = true;
        }
    }
    return files.SaveAll(error);
}

bool SetDetectString(const TcContext& context, const PluginEntry& entry, const std::wstring& detect,
                     std::wstring& error) {
    if (entry.type == Packer || entry.type == FileSystem) {
        error = L"detect";
        return false;
    }
    RegistrationFrame frame;
    const AlsoReads also = entry.enabled ? AlsoReads::Nothing : AlsoReads::InactiveLines;
    if (!OpenRegistrationFrame(frame, context, entry.type, also, error)) return false;
    ConfigFiles& files = frame.files;
    IniFile* sectionFile = frame.sectionFile;
    const std::wstring section = PluginSectionNames[entry.type];
    const std::wstring stored = StoredDetectString(detect);

    if (entry.enabled) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index < 0) {
            error = L"not found";
            return false;
        }
        list[index].detect = stored;
        WriteNumberedEntries(*sectionFile, section, list);
    } else {
        const std::wstring match = PluginMatchPath(context, entry.rawPath);
        std::vector<InactiveEntry> inactive = OwnInactiveLines(files, context, entry, match, false);
        if (!inactive.empty()) {
            const InactiveEntry& line = inactive.front();
            const InactiveLineParts parts = InactiveEntryParts(line);
            ReplaceLine(line.file->lines[line.line],
                        MakeInactiveLine(parts.section, parts.value, parts.key, PartWithText(parts.extra, stored)));
            line.file->dirty = true;
        }
    }
    return files.SaveAll(error);
}

std::wstring ConvertPathStyle(const TcContext& context, bool withVariable, const std::wstring& stored) {
    std::wstring resolved = context.ResolvePluginPath(PackerValuePath(stored));
    return withVariable ? context.ToCommanderPathForm(resolved) : resolved;
}

std::wstring ReplacePackerPath(const std::wstring& value, const std::wstring& newPath) {
    const size_t comma = value.find(L',');
    if (comma != std::wstring::npos && IsAllDigits(TrimWhitespace(value.substr(0, comma))))
        return value.substr(0, comma + 1) + newPath;
    return newPath;
}
