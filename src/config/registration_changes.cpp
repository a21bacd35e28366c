/*
 * Edits one plugin's registration lines in wincmd.ini and the files its sections are redirected
 * to, moving, removing or rewriting them in memory. Each public change puts its edit in a lambda
 * and hands it to RunRegistrationChange, which locks and reads the files into a frame, runs the
 * edit and saves only when the edit returned true. The edit may run again on a fresh frame, so it
 * takes lines and indices from that frame alone and keeps none between runs. The plugin's lines
 * are found by line index, and both sections may share one file, so the parts of a line are taken
 * before anything is removed or inserted there.
 */
#include "config/registration_changes.h"

#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

// The plugin's [PackerPlugins] lines: those whose value's path part names it.
std::vector<PackerLine> OwnPackerLines(RegistrationFrame& frame, const TcContext& context) {
    // The comparison skips a flags prefix, but the value is kept whole, prefix included, for
    // callers that write it back. The indices hold only until a line is inserted into or removed
    // from the section file.
    std::vector<PackerLine> own;
    ForEachPackerLine(*frame.sectionFile, [&](int line, std::wstring_view key, std::wstring_view value) {
        if (NamesPlugin(context, frame.match, PackerValuePathView(value)))
            own.push_back({line, std::wstring(key), std::wstring(value)});
    });
    return own;
}

// The inactive lines of the plugin, in the order ForEachInactiveLine reads them.
std::vector<InactiveEntry> OwnInactiveLines(RegistrationFrame& frame, const TcContext& context,
                                            const PluginEntry& entry) {
    // Lines from both inactive sections come together here, and these may lie in different files,
    // which is why each entry carries its file beside its line index.
    std::vector<InactiveEntry> own;
    ForEachInactiveLine(frame.files, [&](IniFile* file, int line, const InactiveLineView& parts) {
        if (InactiveLineBelongs(context, parts, entry, frame.match)) own.push_back(MakeInactiveEntry(file, line, parts));
    });
    return own;
}

// The plugin's line of [FileSystemPlugins]: the first key line of its name whose value names its
// file, so that another file-system plugin under the same name is never taken for it. -1 when there
// is none; `value` gets the line's value.
int OwnFileSystemLine(RegistrationFrame& frame, const TcContext& context, const PluginEntry& entry,
                      std::wstring& value) {
    // Without the section, `header` and `end` are both -1, so the loop from 0 does not run and the
    // result is -1.
    const IniFile& file = *frame.sectionFile;
    const int header = file.FindSection(frame.section);
    const int end = header < 0 ? header : file.SectionEnd(header);
    std::wstring_view key, lineValue;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(file.lines[i].text(), key, lineValue) || !EqualsIgnoreCase(key, entry.name)) continue;
        if (!NamesPlugin(context, frame.match, lineValue)) continue;
        // A copy is needed: `lineValue` is a view of the line's text, and callers go on to remove
        // or replace that line.
        value.assign(lineValue);
        return i;
    }
    return -1;
}

// Adds `line` as the last one of the section, which is made first when it is missing. The
// insertion goes straight into the vector, so the file is marked dirty here by hand. Later lines
// of the file move down by one.
void InsertAtSectionEnd(IniFile& file, const std::wstring& section, IniLine line) {
    const int header = file.FindOrAddSection(section);
    file.lines.insert(file.lines.begin() + file.SectionEnd(header), std::move(line));
    file.dirty = true;
}

// Lines after `index` move up by one, so indices into this file that were read earlier no longer
// fit.
void RemoveLine(IniFile& file, int index) {
    std::vector<int> indices{index};
    file.RemoveLines(indices);
}

// The part of a lister's or content plugin's lines that holds its path (`detect` false) or its
// detect string after the key.
LinePart NumberedValuePart(const NumberedEntry& plugin, bool detect) {
    // The entry's own lines are searched for the one that holds this text, for example 3=path or
    // its detect line, so that the part comes from the line as read. When none matches, the part
    // is made from the text alone.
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

// Moves the active lines to the inactive section. A lister, content or file-system plugin without
// an active line fails with "not found", which ends the change before any save; a packer without
// lines succeeds unchanged.
bool Disable(RegistrationFrame& frame, const TcContext& context, const PluginEntry& entry, std::wstring& error) {
    IniFile& sectionFile = *frame.sectionFile;
    const std::wstring& section = frame.section;
    // The file that receives the moved lines is saved first: should putting back a failed change
    // fail too, the plugin is registered twice rather than nowhere.
    frame.gaining = frame.files.OpenSectionFile(L"InactivePlugins");
    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(sectionFile, section);
        // The position in the list becomes the key of the inactive line, from which Enable
        // restores the place: the third plugin has index 2 and is stored under "2". It must be
        // taken before the erase below.
        const int32_t index = FindNumberedIndex(list, entry, context);
        if (index < 0) {
            error = L"not found";
            return false;
        }
        // The inactive line takes the path and detect string with the bytes they were read with.
        IniLine moved = MakeInactiveLine(section, NumberedValuePart(list[index], false), std::to_wstring(index),
                                         NumberedValuePart(list[index], true));
        list.erase(list.begin() + index);
        WriteNumberedEntries(sectionFile, section, list);
        AddInactiveEntry(frame.files, std::move(moved));
    } else if (entry.type == Packer) {
        std::vector<PackerLine> own = OwnPackerLines(frame, context);
        if (own.empty()) return true;  // a packer without lines stays as it is
        std::vector<int> indices;
        std::vector<IniLine> lines;
        // One inactive line per extension, with the extension as its key, so that Enable can
        // rebuild each line. All are made while the indices in `own` still fit.
        lines.reserve(own.size());
        for (const PackerLine& line : own) {
            indices.push_back(line.line);
            const KeyLineTexts parts = KeyLinePartsAs(sectionFile.lines[line.line], line.extension, line.value);
            lines.push_back(MakeInactiveLine(section, parts.value, parts.key, L""));
        }
        // Removal comes before the addition: [InactivePlugins] may stand in the same file, and
        // lines added above the packer section would shift `indices`.
        sectionFile.RemoveLines(indices);
        AddInactiveEntries(frame.files, std::move(lines));
    } else {
        std::wstring value;
        const int index = OwnFileSystemLine(frame, context, entry, value);
        if (index < 0) {
            error = L"not found";
            return false;
        }
        const KeyLineTexts parts = KeyLinePartsAs(sectionFile.lines[index], entry.name, value);
        // Made before the removal, after which `index` stands for another line.
        IniLine moved = MakeInactiveLine(section, parts.value, parts.key, L"");
        RemoveLine(sectionFile, index);
        AddInactiveEntry(frame.files, std::move(moved));
    }
    return true;
}

// The reverse of Disable. The plugin's own section now gains lines, so its file is the one named
// to be saved first, for the same reason as there. Without an inactive line no file is touched and
// the change still succeeds.
void Enable(RegistrationFrame& frame, const TcContext& context, const PluginEntry& entry) {
    IniFile& sectionFile = *frame.sectionFile;
    const std::wstring& section = frame.section;
    frame.gaining = frame.sectionFile;
    std::vector<InactiveEntry> inactive = OwnInactiveLines(frame, context, entry);
    if (inactive.empty()) return;
    if (entry.type == Lister || entry.type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(sectionFile, section);
        // Only the first inactive line is moved for these kinds; further ones of the same plugin
        // stay where they are.
        const InactiveEntry& line = inactive.front();
        const int size = static_cast<int>(list.size());
        // The old position is limited to the present list, which may have shrunk: with three
        // plugins left, key "5" gives 3, the end, and key "1" puts the plugin between the first
        // and the second.
        const int position = std::min(std::max(ParseDecimalInt(line.key), 0), size);
        // Its lines are made with their new number, and the path and detect string as read.
        const InactiveLineParts parts = InactiveEntryParts(line);
        const std::wstring number = std::to_wstring(position);
        NumberedEntry moved{line.value, line.extra};
        moved.lines.push_back(ActiveLine(number, parts.value));
        if (!line.extra.empty()) moved.lines.push_back(ActiveLine(number + L"_detect", parts.extra));
        list.insert(list.begin() + position, std::move(moved));
        // Must precede the rewriting of the numbered section, which may change the number of lines
        // in a shared file and leave the entry's index pointing elsewhere.
        RemoveInactiveEntries({line});
        WriteNumberedEntries(sectionFile, section, list);
    } else if (entry.type == Packer) {
        // A packer has one inactive line per extension, and all of them go back together. They are
        // made first, while the entries still point at their lines.
        std::vector<IniLine> lines;
        lines.reserve(inactive.size());
        for (const InactiveEntry& line : inactive) {
            const InactiveLineParts parts = InactiveEntryParts(line);
            lines.push_back(ActiveLine(parts.key, parts.value));
        }
        RemoveInactiveEntries(inactive);
        AppendSectionLines(sectionFile, section, std::move(lines));
    } else {
        const InactiveEntry line = inactive.front();
        const InactiveLineParts parts = InactiveEntryParts(line);
        RemoveInactiveEntries({line});
        InsertAtSectionEnd(sectionFile, section, ActiveLine(parts.key, parts.value));
    }
}

}  // namespace

// Both directions need the inactive sections, one to add to and one to take from, so their files
// are locked and read either way.
bool SetPluginEnabled(const TcContext& context, const PluginEntry& entry, bool enable, std::wstring& error) {
    return RunRegistrationChange(context, entry.type, AlsoReads::InactiveLines, &entry, error,
                                 [&](RegistrationFrame& frame, std::wstring& editError) {
                                     if (!enable) return Disable(frame, context, entry, editError);
                                     Enable(frame, context, entry);
                                     return true;
                                 });
}

// A missing active line is no error here, since the plugin may be registered by inactive lines
// alone. Nothing is moved, so no gaining file is named.
bool RemovePluginEntries(const TcContext& context, const PluginEntry& entry, std::wstring& error,
                         const std::function<void(ConfigFiles&)>& saved) {
    auto edit = [&](RegistrationFrame& frame, std::wstring&) {
        IniFile& sectionFile = *frame.sectionFile;
        if (entry.type == Lister || entry.type == Content) {
            std::vector<NumberedEntry> list = ReadNumberedEntries(sectionFile, frame.section);
            const int32_t index = FindNumberedIndex(list, entry, context);
            if (index >= 0) {
                list.erase(list.begin() + index);
                WriteNumberedEntries(sectionFile, frame.section, list);
            }
        } else if (entry.type == Packer) {
            std::vector<int> indices;
            for (const PackerLine& line : OwnPackerLines(frame, context)) indices.push_back(line.line);
            sectionFile.RemoveLines(indices);
        } else {
            std::wstring value;
            const int index = OwnFileSystemLine(frame, context, entry, value);
            if (index >= 0) RemoveLine(sectionFile, index);
        }
        // Read only now, so that the line indices reflect the removals above.
        RemoveInactiveEntries(OwnInactiveLines(frame, context, entry));
        return true;
    };
    return RunRegistrationChange(context, entry.type, AlsoReads::InactiveLines, &entry, error, edit, saved);
}

bool SetPathStyle(const TcContext& context, const PluginEntry& entry, bool withVariable, std::wstring& error) {
    // Keeps a packer's flags while its path changes: with Total Commander in C:\tc,
    // "64,%COMMANDER_PATH%\p.wcx" becomes "64,C:\tc\p.wcx" in the absolute form. Used for inactive
    // lines of every kind, as a value without such a prefix is simply replaced whole.
    auto convert = [&](const std::wstring& value) {
        return ReplacePackerPath(value, ConvertPathStyle(context, withVariable, value));
    };
    auto edit = [&](RegistrationFrame& frame, std::wstring&) {
        IniFile& sectionFile = *frame.sectionFile;
        // Only the paths change: the other parts of each line keep the bytes they were read with.
        for (const InactiveEntry& line : OwnInactiveLines(frame, context, entry)) {
            const InactiveLineParts parts = InactiveEntryParts(line);
            const LinePart value = PartWithText(parts.value, convert(line.value));
            // Replaced in place, so the line count stays the same and the indices of the entries
            // still to come remain right.
            ReplaceLine(line.file->lines[line.line], MakeInactiveLine(parts.section, value, parts.key, parts.extra));
            line.file->dirty = true;
        }
        if (entry.type == Lister || entry.type == Content) {
            std::vector<NumberedEntry> list = ReadNumberedEntries(sectionFile, frame.section);
            const int32_t index = FindNumberedIndex(list, entry, context);
            if (index >= 0) {
                list[index].path = ConvertPathStyle(context, withVariable, list[index].path.str());
                WriteNumberedEntries(sectionFile, frame.section, list);
            }
        } else if (entry.type == Packer) {
            // Each extension line is converted by itself, because each carries its own flags
            // prefix.
            for (const PackerLine& line : OwnPackerLines(frame, context)) {
                const KeyLineTexts parts = KeyLinePartsAs(sectionFile.lines[line.line], line.extension, line.value);
                const LinePart value = PartWithText(parts.value, convert(line.value));
                ReplaceLine(sectionFile.lines[line.line], ActiveLine(parts.key, value));
                sectionFile.dirty = true;
            }
        } else {
            std::wstring value;
            const int index = OwnFileSystemLine(frame, context, entry, value);
            if (index >= 0) {
                const KeyLineTexts parts = KeyLinePartsAs(sectionFile.lines[index], entry.name, value);
                const LinePart path = PartWithText(parts.value, ConvertPathStyle(context, withVariable, value));
                ReplaceLine(sectionFile.lines[index], ActiveLine(parts.key, path));
                sectionFile.dirty = true;
            }
        }
        return true;
    };
    return RunRegistrationChange(context, entry.type, AlsoReads::InactiveLines, &entry, error, edit);
}

bool SetDetectString(const TcContext& context, const PluginEntry& entry, const std::wstring& detect,
                     std::wstring& error) {
    // Refused before any file is locked or read: only lister and content plugins have a detect
    // string.
    if (entry.type == Packer || entry.type == FileSystem) {
        error = L"detect";
        return false;
    }
    // Depends on the given text alone, so it is worked out once and serves every repeat of the
    // edit.
    const std::wstring stored = StoredDetectString(detect);
    auto edit = [&](RegistrationFrame& frame, std::wstring& editError) {
        // The record's state decides where to look. An enabled plugin that is no longer in its
        // section gives "not found"; a disabled one without an inactive line succeeds with nothing
        // changed.
        if (entry.enabled) {
            std::vector<NumberedEntry> list = ReadNumberedEntries(*frame.sectionFile, frame.section);
            const int32_t index = FindNumberedIndex(list, entry, context);
            if (index < 0) {
                editError = L"not found";
                return false;
            }
            list[index].detect = stored;
            WriteNumberedEntries(*frame.sectionFile, frame.section, list);
            return true;
        }
        std::vector<InactiveEntry> inactive = OwnInactiveLines(frame, context, entry);
        if (!inactive.empty()) {
            // The first inactive line is also the one that Enable would move back, so the new
            // detect string comes along with it.
            const InactiveEntry& line = inactive.front();
            const InactiveLineParts parts = InactiveEntryParts(line);
            ReplaceLine(line.file->lines[line.line],
                        MakeInactiveLine(parts.section, parts.value, parts.key, PartWithText(parts.extra, stored)));
            line.file->dirty = true;
        }
        return true;
    };
    // An active plugin needs its own section only, so an unreadable file that holds an inactive
    // section does not stop this change.
    const AlsoReads also = entry.enabled ? AlsoReads::Nothing : AlsoReads::InactiveLines;
    return RunRegistrationChange(context, entry.type, also, &entry, error, edit);
}

// Resolving first lets the stored text be in either form. It also expands environment variables,
// so these do not survive a conversion. A flags prefix is dropped from the result;
// ReplacePackerPath puts it back.
std::wstring ConvertPathStyle(const TcContext& context, bool withVariable, const std::wstring& stored) {
    std::wstring resolved = context.ResolvePluginPath(PackerValuePath(stored));
    return withVariable ? context.ToCommanderPathForm(resolved) : resolved;
}

std::wstring ReplacePackerPath(const std::wstring& value, const std::wstring& newPath) {
    // Only the first comma counts, and only after digits: in "C:\a,b\p.wcx" the text before it is
    // "C:\a", so the comma belongs to the path and the whole value is replaced. Spaces before the
    // comma are kept, those after it go with the old path.
    const size_t comma = value.find(L',');
    if (comma != std::wstring::npos && IsAllDigits(TrimWhitespace(value.substr(0, comma))))
        return value.substr(0, comma + 1) + newPath;
    return newPath;
}
