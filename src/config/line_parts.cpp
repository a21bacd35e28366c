#include "config/line_parts.h"

#include "config/string_helpers.h"
#include "config/text_codec.h"

#include <windows.h>

namespace {

bool IsAsciiBlank(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::string_view TrimAsciiBlanks(std::string_view bytes) {
    while (!bytes.empty() && IsAsciiBlank(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && IsAsciiBlank(bytes.back())) bytes.remove_suffix(1);
    return bytes;
}

// The part of that text, with the bytes it came from when they read as that text on their own.
LinePart ReadPart(std::wstring_view text, std::string_view bytes, bool bytesKnown) {
    LinePart part{std::wstring(text)};
    if (bytesKnown && WidenText(std::string(bytes), CP_ACP) == part.text) {
        part.bytes.assign(bytes);
        part.kept = true;
    }
    return part;
}

}  // namespace

bool KeyLineParts(const IniLine& line, LinePart& key, LinePart& value) {
    std::wstring_view keyText, valueText;
    if (!SplitKeyLine(line.text(), keyText, valueText)) return false;
    // A line of ASCII alone encodes back to its bytes from its text: nothing needs keeping.
    std::string bytes;
    bool known = line.CodePageBytes(bytes) && !IsAsciiBytes(bytes.data(), bytes.size());
    // '=' is never part of a double-byte character in a code page that Windows runs with; should the
    // decoder have taken one into one all the same, the parts do not read as their texts and are not
    // kept.
    const size_t eq = known ? bytes.find('=') : std::string::npos;
    known = eq != std::string::npos;
    const std::string_view all(bytes);
    key = ReadPart(keyText, known ? TrimAsciiBlanks(all.substr(0, eq)) : all, known);
    value = ReadPart(valueText, known ? all.substr(eq + 1) : all, known);
    return true;
}

bool SplitInactiveLine(const IniLine& line, InactiveLineParts& parts) {
    // The reader's split (ReadInactiveSection), once on the text and once on the bytes.
    const std::wstring_view text = line.text();
    if (text.size() < 2) return false;
    const size_t mark = text.find(L";=");
    if (mark == std::wstring_view::npos) return false;
    const size_t first = text.substr(0, mark).find(L';');
    const size_t last = text.substr(0, mark).rfind(L';');
    if (first == std::wstring_view::npos || first == last) return false;

    std::string bytes;
    bool known = line.CodePageBytes(bytes) && !IsAsciiBytes(bytes.data(), bytes.size());
    const std::string_view b(bytes);
    const size_t byteMark = known ? b.find(";=") : std::string_view::npos;
    const size_t byteFirst = byteMark == std::string_view::npos ? byteMark : b.substr(0, byteMark).find(';');
    const size_t byteLast = byteMark == std::string_view::npos ? byteMark : b.substr(0, byteMark).rfind(';');
    known = known && byteFirst != std::string_view::npos && byteFirst != byteLast;
    auto bytesOf = [&](size_t from, size_t to) {
        return known ? b.substr(from, to - from) : std::string_view();
    };
    parts.section = ReadPart(text.substr(0, first), bytesOf(0, byteFirst), known);
    parts.value = ReadPart(text.substr(first + 1, last - first - 1), bytesOf(byteFirst + 1, byteLast), known);
    parts.key = ReadPart(text.substr(last + 1, mark - last - 1), bytesOf(byteLast + 1, byteMark), known);
    parts.extra = ReadPart(text.substr(mark + 2), known ? b.substr(byteMark + 2) : std::string_view(), known);
    return true;
}

LinePart PartWithText(const LinePart& part, const std::wstring& text) {
    return part.text == text ? part : LinePart(text);
}

IniLine JoinLineParts(std::initializer_list<const LinePart*> parts) {
    std::wstring text;
    bool anyKept = false;
    for (const LinePart* part : parts) {
        text += part->text;
        anyKept = anyKept || part->kept;
    }
    if (!anyKept) return IniLine(text);
    std::string bytes;
    for (const LinePart* part : parts) {
        if (part->kept) {
            bytes += part->bytes;
            continue;
        }
        const CodePageText made = EncodeInCodePage(part->text, CP_ACP);
        if (!made.complete) return IniLine(text);
        bytes += made.bytes;
    }
    // A kept part that ends in a lead byte would take the next part's first byte into a character.
    if (WidenText(bytes, CP_ACP) != text) return IniLine(text);
    return IniLine(text, bytes);
}
