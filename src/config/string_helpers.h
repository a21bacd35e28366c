#pragma once
// Small text functions on UTF-16 strings used everywhere the configuration is read or compared.
// Case folding is ASCII-only: A-Z become a-z, every other code unit stays as it is.

#include <string>
#include <string_view>
#include <vector>

std::wstring ToLowerCase(const std::wstring& text);
bool IsWhitespaceChar(wchar_t c);
// Control characters: U+0000 to U+001F, U+007F to U+009F, and whatever Windows marks as control above.
bool IsControlChar(wchar_t c);
std::wstring TrimWhitespace(std::wstring_view text);
// The same as a view into the text.
std::wstring_view TrimmedView(std::wstring_view text);
bool IsAllDigits(std::wstring_view text);
std::wstring FileStem(const std::wstring& path);
// The last part of a path: the name after its last '\\' or '/' (the whole path when it has none).
std::wstring FileNamePart(const std::wstring& path);
std::wstring FileExtension(const std::wstring& path);
std::wstring QuoteText(const std::wstring& text);
std::wstring UnquoteText(const std::wstring& text);
std::wstring ReadEnvironmentVariable(const wchar_t* name);
std::wstring ExpandEnvironment(const std::wstring& text);
std::wstring DirectoryPart(const std::wstring& path);
// Every case-insensitive occurrence of the pattern replaced, left to right in one pass; a replacement
// is never searched again, nor is text that it forms with its neighbours.
std::wstring ReplaceAllIgnoreCase(const std::wstring& text, const std::wstring& pattern,
                                  const std::wstring& replacement);
// The first case-insensitive occurrence of the pattern at or after `from`; npos when there is none.
size_t FindIgnoreCase(std::wstring_view text, std::wstring_view pattern, size_t from = 0);

// ASCII-folding comparisons (the only case-insensitive comparison the program uses).
inline wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
// Hash and equality of texts told apart as EqualsIgnoreCase tells them, for sets and maps keyed by
// such texts without a folded copy of each.
struct FoldedTextHash {
    size_t operator()(std::wstring_view text) const;
};
struct FoldedTextEqual {
    bool operator()(std::wstring_view a, std::wstring_view b) const { return EqualsIgnoreCase(a, b); }
};
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix);
// Three-way comparison with ASCII folding, ordered by folded code units (as _wcsicmp orders them).
int CompareIgnoreCase(const std::wstring& a, const std::wstring& b);

// The standard decimal conversion: leading white space, an optional sign, then the digits up to the
// first other character; no digits gives 0, values beyond the int range are clamped to it.
int ParseDecimalInt(const std::wstring& text);

// Text of a key line: the part before the first '=' (trimmed) and after it (untrimmed), as views
// into the line. False when the line holds no '='.
bool SplitKeyLine(std::wstring_view line, std::wstring_view& key, std::wstring_view& value);

// UTF-16 <-> narrow conversions used at the edges (active code page or UTF-8).
std::wstring WidenText(const std::string& text, unsigned codePage);
std::string NarrowText(const std::wstring& text, unsigned codePage);
