#pragma once
// Lines put together from parts of read lines: a plugin's line that moves between its section and
// [InactivePlugins] takes the bytes of its path, detect string, name or extension along as they
// were read, so that a code-page file keeps them, also bytes that the code page reads as no
// character or as a character with another code. Only the parts a change makes are encoded anew.

#include "config/ini_line.h"

#include <initializer_list>
#include <string>

// A part of a line: its text, and the bytes it was read with in the active code page, when they are
// known and read as that text on their own.
struct LinePart {
    std::wstring text;
    std::string bytes;
    bool kept = false;  // `bytes` hold the part as read

    LinePart() = default;
    LinePart(std::wstring partText) : text(std::move(partText)) {}
    LinePart(const wchar_t* partText) : text(partText) {}
};

// The key (trimmed) and the value (everything after the first '=') of a key line; false for a line
// without '='.
bool KeyLineParts(const IniLine& line, LinePart& key, LinePart& value);

// The parts of an inactive line section;value;key;=extra, split as its reader splits it; false for a
// line that is none.
struct InactiveLineParts {
    LinePart section, value, key, extra;
};
bool SplitInactiveLine(const IniLine& line, InactiveLineParts& parts);

// The part when it has that text, else the text as a new part: a part the change did not alter
// keeps its bytes.
LinePart PartWithText(const LinePart& part, const std::wstring& text);

// The line of the parts in order. It keeps the bytes of its kept parts when the whole, with the other
// parts in the code page, reads as its text; otherwise it is its text alone.
IniLine JoinLineParts(std::initializer_list<const LinePart*> parts);
