/*
 * Turns lists of plugins and inactive lines into changes of an IniFile's lines in memory, leaving
 * the save to the caller. A numbered section is rebuilt whole from its list, while an inactive
 * line is first made, from plain texts or from parts that keep their read bytes, and then inserted
 * at the end of [InactivePlugins], singly or in bulk. Inserting or removing shifts the lines
 * below, so line indices taken earlier may no longer fit.
 */
#include "config/section_writers.h"

#include "config/string_helpers.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsNumberedLine(std::wstring_view line) {
    std::wstring_view key, value;
    return SplitKeyLine(line, key, value) && IsNumberedKey(key);
}

// The line begins with these digits of a number: no blank before them, and no other digit after.
bool BeginsWithNumber(std::wstring_view line, std::wstring_view digits) {
    // The size test comes first so that line[digits.size()] is in range. With digits "1",
    // "1_detect=x" passes, while "12=x" fails on the digit after and "01=x" on the compare.
    return line.size() > digits.size() && line.compare(0, digits.size(), digits) == 0 &&
           !(line[digits.size()] >= L'0' && line[digits.size()] <= L'9');
}

}  // namespace

// Splits the body into numbered and other lines, builds the numbered ones anew as a block and puts
// it among the others. With a list of a and b, the body Sort=1, 0=a, 5=b, Last=2 becomes Sort=1,
// 0=a, 1=b, Last=2.
void WriteNumberedEntries(IniFile& file, const std::wstring& section, const std::vector<NumberedEntry>& list) {
    const int header = file.FindOrAddSection(section);
    const int end = file.SectionEnd(header);

    std::vector<IniLine> body;
    body.reserve(static_cast<size_t>(end - header - 1) + list.size() * 2);
    size_t insertAt = std::wstring::npos;
    for (int i = header + 1; i < end; ++i) {
        IniLine& line = file.lines[i];
        if (IsNumberedLine(line.text())) {
            // Counted in kept lines, not file lines: in that example Sort=1 is already kept, so
            // insertAt is 1.
            if (insertAt == std::wstring::npos) insertAt = body.size();
        } else {
            body.push_back(std::move(line));
        }
    }
    if (insertAt == std::wstring::npos) insertAt = body.size();

    // Each plugin's lines: N and N_detect, then its other keys in the order read. A line read for it
    // that still holds its path or detect string is that line with the plugin's new number, keeping
    // its bytes; a path or detect string the caller changed is written anew.
    std::vector<IniLine> block;
    block.reserve(list.size() * 2);
    std::wstring text;  // one buffer for every new line's text
    for (size_t i = 0; i < list.size(); ++i) {
        const NumberedEntry& entry = list[i];
        const uint32_t number = static_cast<uint32_t>(i);
        const IniLine* pathLine = nullptr;
        const IniLine* detectLine = nullptr;
        std::wstring_view key, value;
        // Lines are matched by value, as their old number may differ from the new one. When two
        // match, the later wins; the last loop skips path and detect keys, so the other is left
        // out.
        for (const IniLine& line : entry.lines) {
            if (!SplitKeyLine(line.text(), key, value)) continue;
            if (IsAllDigits(key) && value == entry.path.view()) pathLine = &line;
            else if (IsDetectKey(key) && value == entry.detect.view()) detectLine = &line;
        }
        const std::wstring digits = std::to_wstring(number);
        auto carry = [&](const IniLine& line) {
            block.push_back(line);
            // A line that already begins with its new number is not renumbered, so BuildSaveText
            // can write its bytes as they were read.
            if (!BeginsWithNumber(block.back().text(), digits)) block.back().Renumber(number);
        };
        if (pathLine) {
            carry(*pathLine);
        } else {
            text.assign(digits).append(L"=").append(entry.path.view());
            block.emplace_back(text);
        }
        if (detectLine) {
            carry(*detectLine);
        } else if (!entry.detect.empty()) {
            text.assign(digits).append(L"_detect=").append(entry.detect.view());
            block.emplace_back(text);
        }
        for (const IniLine& line : entry.lines)
            if (SplitKeyLine(line.text(), key, value) && !IsAllDigits(key) && !IsDetectKey(key)) carry(line);
    }
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));

    // The body takes the old body's place; only the difference in length shifts the lines after it.
    const size_t oldSize = static_cast<size_t>(end - header - 1);
    const auto first = file.lines.begin() + header + 1;
    // From 5 old lines to 3, the last 2 are erased; to 7, 2 empty ones are added at the end. Lines
    // kept above were moved out of here, so the whole body has to be overwritten next.
    if (body.size() < oldSize) file.lines.erase(first + body.size(), first + oldSize);
    else if (body.size() > oldSize) file.lines.insert(first + oldSize, body.size() - oldSize, IniLine());
    // The position is worked out again because the insert may have reallocated the vector and left
    // `first` dangling.
    std::move(body.begin(), body.end(), file.lines.begin() + header + 1);
    file.dirty = true;
}

std::wstring StoredDetectString(const std::wstring& detect) {
    std::wstring text = detect;
    std::replace(text.begin(), text.end(), L'\r', L' ');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    // Trimming after the replacement drops a line break at either end; one inside, as \r\n, leaves
    // two blanks.
    return QuoteText(TrimWhitespace(text));
}

std::wstring FormatInactiveLine(const std::wstring& section, const std::wstring& value, const std::wstring& key,
                                const std::wstring& extra) {
    return section + L";" + value + L";" + key + L";=" + extra;
}

// Gives the same text as FormatInactiveLine, so a change of the layout has to be made in both.
IniLine MakeInactiveLine(const LinePart& section, const LinePart& value, const LinePart& key, const LinePart& extra) {
    const LinePart separator(L";"), mark(L";=");
    return JoinLineParts({&section, &separator, &value, &separator, &key, &mark, &extra});
}

KeyLineTexts KeyLinePartsAs(const IniLine& line, const std::wstring& key, const std::wstring& value) {
    KeyLineTexts parts;
    KeyLineParts(line, parts.key, parts.value);
    return {PartWithText(parts.key, key), PartWithText(parts.value, value)};
}

InactiveLineParts InactiveEntryParts(const InactiveEntry& entry) {
    InactiveLineParts parts;
    // An entry without a file, or with an index outside it, leaves the parts empty. The texts come
    // from the entry either way; the line read only lends its bytes.
    if (entry.file && entry.line >= 0 && static_cast<size_t>(entry.line) < entry.file->lines.size())
        SplitInactiveLine(entry.file->lines[entry.line], parts);
    return {PartWithText(parts.section, entry.section), PartWithText(parts.value, entry.value),
            PartWithText(parts.key, entry.key), PartWithText(parts.extra, entry.extra)};
}

// Only the texts are compared. The file is not marked dirty here, as only the line is passed in.
void ReplaceLine(IniLine& line, IniLine made) {
    if (made.text() != line.text()) line = std::move(made);
}

void AppendInactiveLine(IniFile& file, IniLine line) {
    const int header = file.FindOrAddSection(L"InactivePlugins");
    file.lines.insert(file.lines.begin() + file.SectionEnd(header), std::move(line));
    file.dirty = true;
}

void AddInactiveEntry(ConfigFiles& files, const std::wstring& section, const std::wstring& value,
                      const std::wstring& key, const std::wstring& extra) {
    AddInactiveEntry(files, FormatInactiveLine(section, value, key, extra));
}

void AddInactiveEntry(ConfigFiles& files, IniLine line) {
    if (IniFile* file = files.OpenSectionFile(L"InactivePlugins")) AppendInactiveLine(*file, std::move(line));
}

void RemoveInactiveEntries(const std::vector<InactiveEntry>& entries) {
    std::vector<IniFile*> order;
    for (const InactiveEntry& entry : entries)
        if (entry.file && std::find(order.begin(), order.end(), entry.file) == order.end()) order.push_back(entry.file);
    // One RemoveLines call takes all of a file's indices, as a call for each entry would shift the
    // lines still to be removed. Indices 7, 3, 7 reach it as 3, 7.
    for (IniFile* file : order) {
        std::vector<int> indices;
        for (const InactiveEntry& entry : entries)
            if (entry.file == file) indices.push_back(entry.line);
        std::sort(indices.begin(), indices.end());  // one line listed twice must not cost a second line
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        file->RemoveLines(indices);
    }
}

// For A, blank, B, [x], C the result is A, B, C, [x], blank: lines that extend the section keep
// their order, and the others follow in reverse.
void AppendSectionLines(IniFile& file, const std::wstring& section, std::vector<IniLine> lines) {
    if (lines.empty()) return;
    // One at a time, a line that extends the section goes after the ones before it; one that does
    // not goes to the same place as the next, so it ends up behind every later line.
    std::vector<IniLine> extending, behind;
    extending.reserve(lines.size());
    for (IniLine& line : lines) {
        const wchar_t first = line.FirstNonBlank();
        const bool extends = first != 0 && !(first == L'[' && IsSectionHeader(line.text()));
        (extends ? extending : behind).push_back(std::move(line));
    }
    const int header = file.FindOrAddSection(section);
    const auto at = file.lines.begin() + file.SectionEnd(header);
    // The insert invalidates `at`. Its result points at the first line of `behind`, or at the same
    // place when there is none, so the extending lines land before them.
    const auto after = file.lines.insert(at, std::make_move_iterator(behind.rbegin()),
                                         std::make_move_iterator(behind.rend()));
    file.lines.insert(after, std::make_move_iterator(extending.begin()), std::make_move_iterator(extending.end()));
    file.dirty = true;
}

void AddInactiveEntries(ConfigFiles& files, std::vector<IniLine> lines) {
    if (lines.empty()) return;
    if (IniFile* file = files.OpenSectionFile(L"InactivePlugins"))
        AppendSectionLines(*file, L"InactivePlugins", std::move(lines));
}
