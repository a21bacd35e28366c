#pragma once
// The writers that every registration change shares: renumbering a lister or content section,
// building and appending a line of [InactivePlugins], and removing inactive lines. A line that moves
// between a plugin's section and [InactivePlugins] is built from the parts of the line it leaves, so
// that what does not change keeps its bytes (line_parts.h).

#include "config/ini_file.h"
#include "config/line_parts.h"
#include "config/plugin_records.h"

#include <string>
#include <vector>

// Replaces the numbered lines (N, N_detect and every other N_suffix) of a lister or content section
// by the list, numbered from 0: each plugin's N line, its N_detect line, then the other keys it was
// read with, so that every key travels with its plugin; numbered lines of no listed plugin go. A
// line carried along keeps its bytes, with the new number for the old (see NumberedEntry). The new
// block stands where the first numbered line stood (at the end of the body when there was none);
// every other line of the section keeps its order. The section is created when missing, and the
// file is marked changed every time, so that its save refreshes the backup.
void WriteNumberedEntries(IniFile& file, const std::wstring& section, const std::vector<NumberedEntry>& list);

// The stored form of a detect string: trimmed and in double quotes, "" for a blank text. A line break
// cannot stand inside an ini line (the next load would split it there), so each one becomes a blank,
// which separates the terms of a condition just the same.
std::wstring StoredDetectString(const std::wstring& detect);

// section;value;key;=extra, joined as they are.
std::wstring FormatInactiveLine(const std::wstring& section, const std::wstring& value, const std::wstring& key,
                                const std::wstring& extra);

// The same line made of parts: those read from a line keep their bytes (see JoinLineParts).
IniLine MakeInactiveLine(const LinePart& section, const LinePart& value, const LinePart& key, const LinePart& extra);

// The parts of a key line (key trimmed, value), and of an inactive entry's line, each with the text
// given (the entry's, as its reader gave them); a part keeps the bytes it was read with when they
// read as that text.
struct KeyLineTexts {
    LinePart key, value;
};
KeyLineTexts KeyLinePartsAs(const IniLine& line, const std::wstring& key, const std::wstring& value);
InactiveLineParts InactiveEntryParts(const InactiveEntry& entry);

// Puts the made line in place of `line`, which stays as it is (and keeps its bytes) when it already
// has the made line's text.
void ReplaceLine(IniLine& line, IniLine made);

// Inserts a line at the end of the file's [InactivePlugins], after its last non-blank line; the
// section is created when missing.
void AppendInactiveLine(IniFile& file, IniLine line);

// Appends an inactive line at the end of [InactivePlugins], in the file its RedirectSection names.
// Needs wincmd.ini already opened in the set.
void AddInactiveEntry(ConfigFiles& files, const std::wstring& section, const std::wstring& value,
                      const std::wstring& key, const std::wstring& extra);
void AddInactiveEntry(ConfigFiles& files, IniLine line);

// Removes the lines of the entries from their files. Their indices must still be current.
void RemoveInactiveEntries(const std::vector<InactiveEntry>& entries);

// Inserts the lines at the end of a section in one pass, where inserting them one at a time at the
// section's end would put each: after its last non-blank line, the section created when missing.
// A line that is blank or reads as a section header does not extend the section, so the lines after
// it come before it, as they would one at a time. Nothing happens for no lines.
void AppendSectionLines(IniFile& file, const std::wstring& section, std::vector<IniLine> lines);

// AddInactiveEntry for many lines (each built with FormatInactiveLine or MakeInactiveLine), in their
// order: the file of [InactivePlugins] is opened and its end found once.
void AddInactiveEntries(ConfigFiles& files, std::vector<IniLine> lines);
