#pragma once
// The lines of an IniFile as plain texts, for files built in memory and for comparing them.

#include "config/ini_file.h"

#include <string>
#include <vector>

inline std::vector<std::wstring> LineTexts(const IniFile& file) {
    std::vector<std::wstring> texts;
    for (const IniLine& line : file.lines) texts.emplace_back(line.text());
    return texts;
}

inline void SetLineTexts(IniFile& file, const std::vector<std::wstring>& texts) {
    file.lines.assign(texts.begin(), texts.end());
}
