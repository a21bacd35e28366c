/*
 * Trims, splits, compares, searches and converts the short texts that configuration code works
 * with. The case-insensitive functions rest on FoldAscii, so equality, order, search and hash
 * agree on which texts are the same. Nothing here keeps state. The view-returning functions point
 * into the caller's text and are valid only as long as it is. The functions that call Windows
 * report failure through their result, as an empty or an unchanged text, so a caller cannot tell
 * an unset variable from an empty one.
 */
#include "config/string_helpers.h"

#include <windows.h>

#include <climits>
#include <cstdint>

std::wstring ToLowerCase(const std::wstring& text) {
    std::wstring result(text);
    for (wchar_t& c : result) c = FoldAscii(c);
    return result;
}

// The wide-character space class: tab to carriage return, blank, U+0085 and U+00A0 (which the C
// runtime does not always count), and whatever Windows marks as space above U+00FF.
bool IsWhitespaceChar(wchar_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
    if (c <= 0xFF) return false;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE) != 0;
}

bool IsControlChar(wchar_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c <= 0xFF) return false;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_CNTRL) != 0;
}

// Both loops stop where the ends meet, so a text of blanks only gives an empty view.
std::wstring_view TrimmedView(std::wstring_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhitespaceChar(text[begin])) ++begin;
    while (end > begin && IsWhitespaceChar(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::wstring TrimWhitespace(std::wstring_view text) { return std::wstring(TrimmedView(text)); }

// An empty text is not a number here, and neither is a signed one: only '0' to '9' count, not the
// digits of other scripts.
bool IsAllDigits(std::wstring_view text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

// Index of the first character after the last separator. A path that ends in a separator gives its
// own length, which substr accepts and turns into an empty name.
static size_t FileNameStart(const std::wstring& path) {
    size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? 0 : sep + 1;
}

std::wstring FileNamePart(const std::wstring& path) { return path.substr(FileNameStart(path)); }

// The dot is searched in the name alone, so a dot in a folder does not count: "C:\v1.2\readme"
// gives "readme". Only the last dot splits: "a.tar.gz" gives "a.tar", and ".ini" gives an empty
// stem.
std::wstring FileStem(const std::wstring& path) {
    std::wstring name = path.substr(FileNameStart(path));
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// The dot belongs to the result: "a.tar.gz" gives ".gz". With FileStem it splits the name without
// loss, so stem plus extension is the name again.
std::wstring FileExtension(const std::wstring& path) {
    std::wstring name = path.substr(FileNameStart(path));
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// An empty text stays empty rather than becoming a pair of quotes. Quotes inside the text are not
// escaped.
std::wstring QuoteText(const std::wstring& text) {
    return text.empty() ? text : L"\"" + text + L"\"";
}

// Takes off one pair at most. The size test keeps a lone quote from counting as both the opening
// and the closing one.
std::wstring UnquoteText(const std::wstring& text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return text.substr(1, text.size() - 2);
    return text;
}

std::wstring ReadEnvironmentVariable(const wchar_t* name) {
    wchar_t buffer[2048];
    DWORD length = GetEnvironmentVariableW(name, buffer, 2048);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed instead, and the buffer holds nothing usable. A value of 2047 characters is therefore
    // the longest that is returned.
    if (length == 0 || length >= 2048) return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring ExpandEnvironment(const std::wstring& text) {
    if (text.find(L'%') == std::wstring::npos) return text;
    std::wstring buffer(4096, L'\0');
    DWORD length = ExpandEnvironmentStringsW(text.c_str(), &buffer[0], 4096);
    // Here the returned length includes the terminator, so exactly 4096 still fits. A longer
    // result is dropped as a whole and the text comes back unexpanded, never cut off.
    if (length == 0 || length > 4096) return text;
    // Cuts the buffer at the terminator; without this the string would carry its unused zero
    // characters along.
    buffer.resize(wcsnlen(buffer.c_str(), 4096));
    return buffer;
}

// The separator itself is dropped, so "C:\file.txt" gives "C:" and callers add their own backslash
// when they join.
std::wstring DirectoryPart(const std::wstring& path) {
    size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
}

std::wstring ReplaceAllIgnoreCase(const std::wstring& text, const std::wstring& pattern,
                                  const std::wstring& replacement) {
    // Searching on after each replacement in the text as it was gives the same result as searching
    // the new text after the inserted replacement: nothing behind that point has changed.
    if (pattern.empty()) return text;
    // An empty pattern has to be gone by now: it would match without moving `position` on, and the
    // loop below would not end. This first search also spares texts without a match the building
    // of a new string.
    const size_t found = FindIgnoreCase(text, pattern);
    if (found == std::wstring::npos) return text;
    std::wstring result;
    result.reserve(text.size() + replacement.size());
    size_t position = 0;
    for (size_t at = found; at != std::wstring::npos; at = FindIgnoreCase(text, pattern, position)) {
        result.append(text, position, at - position).append(replacement);
        // Matches cannot overlap: replacing "aa" in "aaa" takes the first two characters, and the
        // last "a" is copied as the tail.
        position = at + pattern.size();
    }
    result.append(text, position, std::wstring::npos);
    return result;
}

// A `from` beyond the last place where the pattern fits gives npos. An empty pattern matches at
// `from` itself, as long as that is within the text or at its end.
size_t FindIgnoreCase(std::wstring_view text, std::wstring_view pattern, size_t from) {
    if (pattern.size() > text.size()) return std::wstring_view::npos;
    for (size_t at = from; at + pattern.size() <= text.size(); ++at)
        if (EqualsIgnoreCase(text.substr(at, pattern.size()), pattern)) return at;
    return std::wstring_view::npos;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Folds each unit just as EqualsIgnoreCase does, which the containers need: texts that compare
// equal must hash alike.
size_t FoldedTextHash::operator()(std::wstring_view text) const {
    // Four characters a step, each word mixed in with one multiplication.
    auto mix = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        // A multiplication carries only upward, so the high bits are brought down into the low
        // ones, which are all that remains where size_t has 32 bits.
        return hash ^ (hash >> 29);
    };
    // Starting from the length tells apart texts that differ only in zero characters at the end,
    // since the last word below is filled up with zeros.
    uint64_t hash = text.size();
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4)
        hash = mix(hash, FoldAscii(text[i]) | static_cast<uint64_t>(FoldAscii(text[i + 1])) << 16 |
                             static_cast<uint64_t>(FoldAscii(text[i + 2])) << 32 |
                             static_cast<uint64_t>(FoldAscii(text[i + 3])) << 48);
    // The zero to three units left over, packed like the full words. With none left a zero word is
    // still mixed in.
    uint64_t last = 0;
    for (size_t shift = 0; i < text.size(); ++i, shift += 16) last |= static_cast<uint64_t>(FoldAscii(text[i])) << shift;
    return static_cast<size_t>(mix(hash, last));
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix) {
    // The size test must come first: with a longer suffix the subtraction would wrap around and
    // substr would throw.
    return text.size() >= suffix.size() &&
           EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// When one text is the start of the other, the shorter comes first. Folding to lower case matters
// for the signs between 'Z' and 'a': '_' sorts before every letter, also before 'A'.
int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int ParseDecimalInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && IsWhitespaceChar(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Capping at INT_MAX + 1 in each round keeps the value from overflowing however many
        // digits follow, yet leaves room for INT_MIN: "-2147483648" reaches 2147483648 and is
        // negated exactly. "99999999999" stops at the same cap and ends as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Only the first '=' splits: "Key = a=b" gives the key "Key" and the value " a=b". A line that
// starts with '=' succeeds with an empty key. On false, `key` and `value` are left as they were.
bool SplitKeyLine(std::wstring_view line, std::wstring_view& key, std::wstring_view& value) {
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return false;
    key = TrimmedView(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

// Asks for the length first, then converts. As the size is passed explicitly, no terminator is
// counted and zero characters inside the text survive. Empty input returns early because Windows
// treats a size of 0 as an error.
std::wstring WidenText(const std::string& text, unsigned codePage) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], length);
    return result;
}

std::string NarrowText(const std::wstring& text, unsigned codePage) {
    if (text.empty()) return std::string();
    // Both default-character arguments stay null, as Windows demands for UTF-8.
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], length, nullptr,
                        nullptr);
    return result;
}
