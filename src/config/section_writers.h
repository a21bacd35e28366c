#pragma once
// The writers that every registration change shares: renumbering a lister or content section,
// building and appending a line of [InactivePlugins], and removing inactive lines.

#include "config/ini_file.h"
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

// Inserts a line at the end of the file's [InactivePlugins], after its last non-blank line; the
// section is created when missing.
void AppendInactiveLine(IniFile& file, const std::wstring& line);

// Appends an inactive line at the end of [InactivePlugins], in the file its RedirectSection names.
// Needs wincmd.ini already opened in the set.
void AddInactiveEntry(ConfigFiles& files, const std::wstring& section, const std::wstring& value,
                      const std::wstring& key, const std::wstring& extra);

// Removes the lines of the entries from their files. Their indices must still be current.
void RemoveInactiveEntries(const std::vector<InactiveEntry>& entries);
