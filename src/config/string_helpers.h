#pragma once
// Small text functions on UTF-16 strings used everywhere the configuration is read or compared.
// Case folding is ASCII-only: A-Z become a-z, every other code unit stays as it is.

#include <string>
#include <vector>

std::wstring ToLowerCase(const std::wstring& text);
bool IsWhitespaceChar(wchar_t c);
std::wstring TrimWhitespace(const std::wstring& text);
bool IsAllDigits(const std::wstring& text);
std::wstring FileStem(const std::wstring& path);
std::wstring FileExtension(const std::wstring& path);
std::wstring QuoteText(const std::wstring& text);
std::wstring UnquoteText(const std::wstring& text);
std::wstring ReadEnvironmentVariable(const wchar_t* name);
std::wstring ExpandEnvironment(const std::wstring& text);
std::wstring DirectoryPart(const std::wstring& path);
std::wstring ReplaceAllIgnoreCase(const std::wstring& text, const std::wstring& pattern,
                                  const std::wstring& replacement);

// ASCII-folding comparisons (the only case-insensitive comparison the program uses).
wchar_t FoldAscii(wchar_t c);
bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);
bool StartsWithIgnoreCase(const std::wstring& text, const std::wstring& prefix);
bool EndsWithIgnoreCase(const std::wstring& text, const std::wstring& suffix);
// Three-way comparison with ASCII folding, ordered by folded code units (as _wcsicmp orders them).
int CompareIgnoreCase(const std::wstring& a, const std::wstring& b);

// The standard decimal conversion: leading white space, an optional sign, then the digits up to the
// first other character; no digits gives 0, values beyond the int range are clamped to it.
int ParseDecimalInt(const std::wstring& text);

// Text of a key line: the part before the first '=' (trimmed) and after it (untrimmed).
// False when the line holds no '='.
bool SplitKeyLine(const std::wstring& line, std::wstring& key, std::wstring& value);

// UTF-16 <-> narrow conversions used at the edges (active code page or UTF-8).
std::wstring WidenText(const std::string& text, unsigned codePage);
std::string NarrowText(const std::wstring& text, unsigned codePage);
