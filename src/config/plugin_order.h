#pragma once
// The order of enabled lister, content and file-system plugins: the numbered list of their section,
// or the order of the plugin lines in [FileSystemPlugins] (kept in step in [FileSystemPlugins64]).

#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <cstdint>
#include <string>
#include <vector>

// Indices, ascending, of the section's keyed lines: lines with a '=' that are no comment (';' first
// once trimmed) and whose key is not empty, does not begin with '$' and is not RedirectSection.
std::vector<int> KeyedLineIndices(const IniFile& file, const std::wstring& section);

// Moves the (last) keyed line of `name` to `position` among the keyed lines, or, with an anchor,
// directly before or `after` the anchor's keyed line. Only the keyed lines' slots are permuted;
// every other line keeps its place. Reports the keys of the new neighbours ("" at either end).
// False, with the file untouched, when the name, the anchor or any keyed line is missing.
bool MoveKeyedLine(IniFile& file, const std::wstring& section, const std::wstring& name, int32_t position,
                   const std::wstring& anchor, bool after, std::wstring* previous = nullptr,
                   std::wstring* next = nullptr);

// Gives an enabled lister, content or file-system plugin a new 0-based position; out-of-range
// positions mean first or last. Errors: "order" (a packer), "wincmd.ini", "not found", or a file's
// save message.
bool MovePlugin(const TcContext& context, const PluginEntry& entry, int32_t position, std::wstring& error);
