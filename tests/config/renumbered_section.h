#pragma once
// The bytes a change should leave in a file whose numbered section it renumbered, built from the
// file's own lines: for tests that compare a whole real configuration after a change.

#include <map>
#include <sstream>
#include <string>
#include <vector>

// `bytes` with the body of [section] replaced. `mapping` lists the new body's lines as "new<old"
// items, separated by blanks: the line whose key was `old` in that body, with `new` in place of that
// key and every byte after it as it was. The lines end as the file's lines end ("\n", the "\r" of a
// CR LF staying inside each line).
inline std::string WithSectionRenumbered(const std::string& bytes, const std::string& section,
                                         const std::string& mapping) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    auto isHeader = [](const std::string& line) { return !line.empty() && line[0] == '['; };
    size_t header = 0;
    while (header < lines.size() && lines[header].compare(0, section.size() + 2, "[" + section + "]") != 0) ++header;
    size_t end = header + 1;
    while (end < lines.size() && !isHeader(lines[end])) ++end;
    std::map<std::string, std::string> byKey;
    for (size_t i = header + 1; i < end; ++i) {
        const size_t equals = lines[i].find('=');
        if (equals != std::string::npos) byKey[lines[i].substr(0, equals)] = lines[i].substr(equals);
    }
    std::vector<std::string> body;
    std::istringstream items(mapping);
    std::string item;
    while (items >> item) {
        const size_t arrow = item.find('<');
        const auto old = byKey.find(item.substr(arrow + 1));
        body.push_back(item.substr(0, arrow) + (old == byKey.end() ? "<missing " + item + ">" : old->second));
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, body.begin(), body.end());
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() || bytes.back() == '\n' ? "\n" : "");
    return text;
}
