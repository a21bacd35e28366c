#pragma once
// Language files (Languages\*.lng beside the module): UTF-8 text with an [info] section naming the
// language and a [strings] section mapping each English text to its translation.

#include <string>
#include <unordered_map>

// One translation table: the exact English text (case, punctuation, placeholders and line breaks
// included) -> the text to show instead. A value is never empty.
using LanguageStrings = std::unordered_map<std::wstring, std::wstring>;

struct LanguageFile {
    std::wstring code;         // [info] code, lower-cased; "" when the file has none
    std::wstring displayName;  // [info] language, as written; "" when the file has none
    LanguageStrings strings;   // [strings]; filled only by a full read
};

// Files of this size or larger are not read at all.
constexpr unsigned long long kMaxLanguageFileBytes = 64ull * 1024 * 1024;

// Reads a language file. With headerOnly it stops at the [strings] header, leaving `strings` empty.
// False only when the file cannot be opened or read completely or is too large; malformed contents
// are skipped line by line and never make it fail.
bool ReadLanguageFile(const std::wstring& path, LanguageFile& file, bool headerOnly);

// The same reading on bytes already in memory.
void ParseLanguageBytes(const std::string& bytes, LanguageFile& file, bool headerOnly);

// Resolves the escapes of a key or value: \n, \r, \t, \s (blank); a backslash before any other
// character stands for that character; a backslash at the very end stays.
std::wstring UnescapeLanguageText(const std::wstring& text);
