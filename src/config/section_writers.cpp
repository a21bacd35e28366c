#include "config/section_writers.h"

#include "config/string_helpers.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsNumberedLine(std::wstring_view line) {
    std::wstring_view key, value;
    return SplitKeyLine(line, key, value) && IsNumberedKey(key);
}

}  // namespace

void WriteNumberedEntries(IniFile& file, const std::wstring& section, const std::vector<NumberedEntry>& list) {
    const int header = file.FindOrAddSection(section);
    const int end = file.SectionEnd(header);

    // A new numbered line with the text of the old one in its place (or one or two places on) is that
    // old line, unchanged: it keeps the bytes it was read from.
    std::vector<IniLine> body, numbered;
    body.reserve(static_cast<size_t>(end - header - 1) + list.size() * 2);
    size_t insertAt = std::wstring::npos;
    for (int i = header + 1; i < end; ++i) {
        IniLine& line = file.lines[i];
        if (IsNumberedLine(line.text())) {
            if (insertAt == std::wstring::npos) insertAt = body.size();
            numbered.push_back(std::move(line));
        } else {
            body.push_back(std::move(line));
        }
    }
    if (insertAt == std::wstring::npos) insertAt = body.size();

    size_t next = 0;  // old numbered lines before this one are taken or passed over
    auto lineFor = [&](std::wstring_view text) {
        for (size_t k = next; k < numbered.size() && k < next + 3; ++k)
            if (numbered[k] == text) {
                next = k + 1;
                return std::move(numbered[k]);
            }
        return IniLine(text);
    };
    std::vector<IniLine> block;
    block.reserve(list.size() * 2);
    std::wstring text;  // one buffer for every new line's text
    for (size_t i = 0; i < list.size(); ++i) {
        const std::wstring number = std::to_wstring(i);
        text.assign(number).append(L"=").append(list[i].path);
        block.push_back(lineFor(text));
        if (list[i].detect.empty()) continue;
        text.assign(number).append(L"_detect=").append(list[i].detect);
        block.push_back(lineFor(text));
    }
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));

    // The body takes the old body's place; only the difference in length shifts the lines after it.
    const size_t oldSize = static_cast<size_t>(end - header - 1);
    const auto first = file.lines.begin() + header + 1;
    if (body.size() < oldSize) file.lines.erase(first + body.size(), first + oldSize);
    else if (body.size() > oldSize) file.lines.insert(first + oldSize, body.size() - oldSize, IniLine());
    std::move(body.begin(), body.end(), file.lines.begin() + header + 1);
    file.dirty = true;
}

std::wstring StoredDetectString(const std::wstring& detect) {
    std::wstring text = detect;
    std::replace(text.begin(), text.end(), L'\r', L' ');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return QuoteText(TrimWhitespace(text));
}

std::wstring FormatInactiveLine(const std::wstring& section, const std::wstring& value, const std::wstring& key,
                                const std::wstring& extra) {
    return section + L";" + value + L";" + key + L";=" + extra;
}

void AppendInactiveLine(IniFile& file, const std::wstring& line) {
    const int header = file.FindOrAddSection(L"InactivePlugins");
    file.lines.insert(file.lines.begin() + file.SectionEnd(header), line);
    file.dirty = true;
}

void AddInactiveEntry(ConfigFiles& files, const std::wstring& section, const std::wstring& value,
                      const std::wstring& key, const std::wstring& extra) {
    if (IniFile* file = files.OpenSectionFile(L"InactivePlugins"))
        AppendInactiveLine(*file, FormatInactiveLine(section, value, key, extra));
}

void RemoveInactiveEntries(const std::vector<InactiveEntry>& entries) {
    std::vector<IniFile*> order;
    for (const InactiveEntry& entry : entries)
        if (entry.file && std::find(order.begin(), order.end(), entry.file) == order.end()) order.push_back(entry.file);
    for (IniFile* file : order) {
        std::vector<int> indices;
        for (const InactiveEntry& entry : entries)
            if (entry.file == file) indices.push_back(entry.line);
        std::sort(indices.begin(), indices.end());  // one line listed twice must not cost a second line
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        file->RemoveLines(indices);
    }
}

void AppendSectionLines(IniFile& file, const std::wstring& section, const std::vector<std::wstring>& lines) {
    if (lines.empty()) return;
    // One at a time, a line that extends the section goes after the ones before it; one that does
    // not goes to the same place as the next, so it ends up behind every later line.
    std::vector<IniLine> extending, behind;
    extending.reserve(lines.size());
    for (const std::wstring& text : lines) {
        IniLine line(text);
        const wchar_t first = line.FirstNonBlank();
        const bool extends = first != 0 && !(first == L'[' && IsSectionHeader(line.text()));
        (extends ? extending : behind).push_back(std::move(line));
    }
    const int header = file.FindOrAddSection(section);
    const auto at = file.lines.begin() + file.SectionEnd(header);
    const auto after = file.lines.insert(at, std::make_move_iterator(behind.rbegin()),
                                         std::make_move_iterator(behind.rend()));
    file.lines.insert(after, std::make_move_iterator(extending.begin()), std::make_move_iterator(extending.end()));
    file.dirty = true;
}

void AddInactiveEntries(ConfigFiles& files, const std::vector<std::wstring>& lines) {
    if (lines.empty()) return;
    if (IniFile* file = files.OpenSectionFile(L"InactivePlugins")) AppendSectionLines(*file, L"InactivePlugins", lines);
}
