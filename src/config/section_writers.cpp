#include "config/section_writers.h"

#include "config/string_helpers.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsNumberedLine(const std::wstring& line) {
    std::wstring key, value;
    return SplitKeyLine(line, key, value) && IsNumberedKey(key);
}

}  // namespace

void WriteNumberedEntries(IniFile& file, const std::wstring& section, const std::vector<NumberedEntry>& list) {
    const int header = file.FindOrAddSection(section);
    const int end = file.SectionEnd(header);

    std::vector<std::wstring> body;
    body.reserve(static_cast<size_t>(end - header - 1) + list.size() * 2);
    size_t insertAt = std::wstring::npos;
    for (int i = header + 1; i < end; ++i) {
        std::wstring& line = file.lines[i];
        if (IsNumberedLine(line)) {
            if (insertAt == std::wstring::npos) insertAt = body.size();
        } else {
            body.push_back(std::move(line));
        }
    }
    if (insertAt == std::wstring::npos) insertAt = body.size();

    std::vector<std::wstring> block;
    block.reserve(list.size() * 2);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::wstring number = std::to_wstring(i);
        block.push_back(number + L"=" + list[i].path);
        if (!list[i].detect.empty()) block.push_back(number + L"_detect=" + list[i].detect);
    }
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));

    auto first = file.lines.begin() + header + 1;
    file.lines.erase(first, file.lines.begin() + end);
    file.lines.insert(file.lines.begin() + header + 1, std::make_move_iterator(body.begin()),
                      std::make_move_iterator(body.end()));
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
