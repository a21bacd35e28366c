#include "config/registration_changes.h"

#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

// The plugin's [PackerPlugins] lines: those whose value's path part names it.
std::vector<PackerLine> OwnPackerLines(const IniFile& file, const TcContext& context, const std::wstring& match) {
    std::vector<PackerLine> own;
    for (PackerLine& line : ReadPackerLines(file))
        if (PluginMatchPath(context, PackerValuePath(line.value)) == match) own.push_back(std::move(line));
    return own;
}

std::vector<InactiveEntry> OwnInactiveLines(ConfigFiles& files, const TcContext& context, const PluginEntry& entry,
                                            const std::wstring& match, bool pathPartOnly) {
    std::vector<InactiveEntry> own;
    for (InactiveEntry& line : ReadInactiveEntries(files))
        if (InactiveLineBelongs(context, line, entry, match, pathPartOnly)) own.push_back(std::move(line));
    return own;
}

void InsertAtSectionEnd(IniFile& file, const std::wstring& section, const std::wstring& line) {
    const int header = file.FindOrAddSection(section);
    file.lines.insert(file.lines.begin() + file.SectionEnd(header), line);
    file.dirty = true;
}

void RemoveLine(IniFile& file, int index) {
    std::vector<int> indices{index};
    file.RemoveLines(indices);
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
            NumberedEntry removed = list[index];
            list.erase(list.begin() + index);
            WriteNumberedEntries(*sectionFile, section, list);
            AddInactiveEntry(files, section, removed.path, std::to_wstring(index), removed.detect);
        } else {
            if (inactive.empty()) return true;
            const InactiveEntry& line = inactive.front();
            const int size = static_cast<int>(list.size());
            const int position = std::min(std::max(ParseDecimalInt(line.key), 0), size);
            list.insert(list.begin() + position, NumberedEntry{line.value, line.extra});
            RemoveInactiveEntries({line});
            WriteNumberedEntries(*sectionFile, section, list);
        }
    } else if (entry.type == Packer) {
        if (!enable) {
            std::vector<PackerLine> own = OwnPackerLines(*sectionFile, context, match);
            if (own.empty()) return true;
            std::vector<int> indices;
            for (const PackerLine& line : own) indices.push_back(line.line);
            sectionFile->RemoveLines(indices);
            std::vector<std::wstring> lines;
            lines.reserve(own.size());
            for (const PackerLine& line : own)
                lines.push_back(FormatInactiveLine(section, line.value, line.extension, L""));
            AddInactiveEntries(files, lines);
        } else {
            if (inactive.empty()) return true;
            RemoveInactiveEntries(inactive);
            std::vector<std::wstring> lines;
            lines.reserve(inactive.size());
            for (const InactiveEntry& line : inactive) lines.push_back(line.key + L"=" + line.value);
            AppendSectionLines(*sectionFile, section, lines);
        }
    } else {
        if (!enable) {
            std::wstring value;
            const int index = sectionFile->FindKey(section, entry.name, &value);
            if (index < 0) {
                error = L"not found";
                return false;
            }
            RemoveLine(*sectionFile, index);
            AddInactiveEntry(files, section, value, entry.name, L"");
        } else {
            if (inactive.empty()) return true;
            const InactiveEntry line = inactive.front();
            RemoveInactiveEntries({line});
            InsertAtSectionEnd(*sectionFile, section, line.key + L"=" + line.value);
        }
    }
    return SaveGainingFileFirst(files, gaining, error);
}

bool RemovePluginEntries(const TcContext& context, const PluginEntry& entry, std::wstring& error) {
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
    return files.SaveAll(error);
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

    for (const InactiveEntry& line : OwnInactiveLines(files, context, entry, match, true)) {
        line.file->lines[line.line] = FormatInactiveLine(line.section, convert(line.value), line.key, line.extra);
        line.file->dirty = true;
    }

    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index >= 0) {
            list[index].path = ConvertPathStyle(context, withVariable, list[index].path);
            WriteNumberedEntries(*sectionFile, section, list);
        }
    } else if (entry.type == Packer) {
        for (const PackerLine& line : OwnPackerLines(*sectionFile, context, match)) {
            sectionFile->lines[line.line] = line.extension + L"=" + convert(line.value);
            sectionFile->dirty = true;
        }
    } else {
        std::wstring value;
        const int index = sectionFile->FindKey(section, entry.name, &value);
        if (index >= 0) {
            sectionFile->lines[index] = entry.name + L"=" + ConvertPathStyle(context, withVariable, value);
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
            line.file->lines[line.line] = FormatInactiveLine(line.section, line.value, line.key, stored);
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
