/*
 * Cuts a detect string into alternatives, writes one back from lists, and scans one for
 * extensions. ParseDetectString trims the text, lets SplitDetectAlternatives cut it at each
 * top-level '|', and sorts the pieces through ParseExtTerm; BuildDetectString goes the other way.
 * ExtensionsInDetectString does not use that splitter: it walks the text itself, so it also finds
 * terms inside parentheses and beside '&'. No state outlives a call.
 */
#include "config/detect_string.h"

#include "config/string_helpers.h"

#include <windows.h>

#include <cstddef>
#include <unordered_set>

namespace {

// Keeps values in order of first appearance, dropping later ones that are equal case-insensitively
// (ASCII folding). A set of folded values keeps long hostile strings linear.
class UniqueList {
public:
    // Holds a reference, so the target must outlive this object. Values already in the target are
    // not known to seen_.
    explicit UniqueList(std::vector<std::wstring>& target) : target_(target) {}
    void Add(const std::wstring& value) {
        // "ZIP" then "zip" both fold to "zip": the second insert fails and "ZIP" stays.
        if (seen_.insert(ToLowerCase(value)).second) target_.push_back(value);
    }

private:
    std::vector<std::wstring>& target_;
    std::unordered_set<std::wstring> seen_;
};

size_t SkipWhitespace(const std::wstring& text, size_t i) {
    while (i < text.size() && IsWhitespaceChar(text[i])) ++i;
    return i;
}

bool IsExtWordAt(const std::wstring& text, size_t i) {
    return i + 3 <= text.size() && FoldAscii(text[i]) == L'e' && FoldAscii(text[i + 1]) == L'x' &&
           FoldAscii(text[i + 2]) == L't';
}

bool AllExtensionChars(const std::wstring& text) {
    for (wchar_t c : text)
        if (!IsExtensionChar(c)) return false;
    return true;
}

// At text[i] an EXT term begins: "EXT" in any case, not glued to a preceding letter or digit,
// then optional white space, '=', optional white space. valueStart receives where its value begins.
bool StartsExtTerm(const std::wstring& text, size_t i, size_t& valueStart) {
    if (!IsExtWordAt(text, i)) return false;
    // In TEXT="a" the E follows a letter, so no term starts there.
    if (i > 0 && IsAlphanumericChar(text[i - 1])) return false;
    size_t j = SkipWhitespace(text, i + 3);
    if (j >= text.size() || text[j] != L'=') return false;
    // May equal text.size() when nothing follows the '='; callers must test it before reading.
    valueStart = SkipWhitespace(text, j + 1);
    return true;
}

}  // namespace

bool IsAlphanumericChar(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return true;
    // ASCII is settled without a system call; only the rest is asked of Windows, and a failed
    // query counts as not alphanumeric.
    if (c < 0x80) return false;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

bool IsExtensionChar(wchar_t c) {
    return c == L'+' || c == L'-' || c == L'_' || c == L'~' || IsAlphanumericChar(c);
}

std::vector<std::wstring> SplitDetectAlternatives(const std::wstring& text, bool& hasAnd) {
    std::vector<std::wstring> result;
    std::wstring term;
    bool inQuotes = false;
    std::ptrdiff_t depth = 0;  // a stray ')' takes it below 0; nothing after that is top level
    for (wchar_t c : text) {
        // The quote still goes into the term. One that is never closed keeps the rest of the text
        // in a single term.
        if (c == L'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == L'(') {
                ++depth;
            } else if (c == L')') {
                --depth;
            } else if (depth == 0 && c == L'&') {
                hasAnd = true;
            } else if (depth == 0 && c == L'|') {
                result.push_back(TrimWhitespace(term));
                term.clear();
                // Skips the append below, so the '|' itself is dropped, while '&' and parentheses
                // stay in their term.
                continue;
            }
        }
        term += c;
    }
    // The last term is added even when empty: "a|" gives "a" and "".
    result.push_back(TrimWhitespace(term));
    return result;
}

bool ParseExtTerm(const std::wstring& term, std::wstring& value) {
    if (term.size() < 4 || !IsExtWordAt(term, 0)) return false;
    size_t i = SkipWhitespace(term, 3);
    if (i >= term.size() || term[i] != L'=') return false;
    i = SkipWhitespace(term, i + 1);
    if (i >= term.size()) return false;

    std::wstring raw;
    if (term[i] == L'"') {
        size_t close = term.find(L'"', i + 1);
        // In EXT="ZIP" the value's quote is at 4 and the closing one at 8, the last of 9
        // characters, so 3 characters from 5 are taken. A missing quote gives npos, which never
        // equals the last index.
        if (close != term.size() - 1) return false;  // no closing quote, or text after it
        raw = term.substr(i + 1, close - i - 1);
    } else {
        raw = term.substr(i);
    }
    raw = TrimWhitespace(raw);
    // EXT="tar.gz" fails here because of the dot, so ParseDetectString keeps it among the other
    // terms. `value` is untouched on failure.
    if (raw.empty() || !AllExtensionChars(raw)) return false;
    value = raw;
    return true;
}

// Without the parentheses, joining such a term to others would put its '&' at the top level, and
// ParseDetectString would then read the whole string as one other term.
std::wstring ParenthesizeIfAnd(const std::wstring& term) {
    bool hasAnd = false;
    SplitDetectAlternatives(term, hasAnd);
    return hasAnd ? L"(" + term + L")" : term;
}

DetectModel ParseDetectString(const std::wstring& text) {
    DetectModel model;
    const std::wstring trimmed = TrimWhitespace(text);
    if (trimmed.empty()) return model;

    bool hasAnd = false;
    const std::vector<std::wstring> terms = SplitDetectAlternatives(trimmed, hasAnd);
    // The cut pieces are ignored here: EXT="A" | EXT="B" & SIZE>0 yields no extensions, just the
    // whole text as one term.
    if (hasAnd) {
        model.simple = false;
        model.otherTerms.push_back(trimmed);
        return model;
    }
    UniqueList extensions(model.extensions);
    for (const std::wstring& term : terms) {
        if (term.empty()) continue;
        std::wstring value;
        if (ParseExtTerm(term, value))
            extensions.Add(value);
        else
            model.otherTerms.push_back(term);
    }
    return model;
}

std::wstring JoinDetectTerms(const std::vector<std::wstring>& terms) {
    std::wstring result;
    for (const std::wstring& term : terms) {
        if (!result.empty()) result += L" | ";
        result += term;
    }
    return result;
}

// Extension "ZIP" with other term SIZE>0 & SIZE<9 gives EXT="ZIP" | (SIZE>0 & SIZE<9).
std::wstring BuildDetectString(const std::vector<std::wstring>& extensions,
                               const std::vector<std::wstring>& otherTerms) {
    std::vector<std::wstring> terms;
    terms.reserve(extensions.size() + otherTerms.size());
    for (const std::wstring& extension : extensions) terms.push_back(L"EXT=\"" + extension + L"\"");
    for (const std::wstring& term : otherTerms) terms.push_back(ParenthesizeIfAnd(term));
    return JoinDetectTerms(terms);
}

std::vector<std::wstring> ExtensionsInDetectString(const std::wstring& text) {
    std::vector<std::wstring> result;
    UniqueList unique(result);
    bool pendingNot = false;           // a '!' waits for the term or parenthesis it negates
    std::vector<bool> negatedGroups;   // one per open parenthesis: whether it is negated
    // Negation is inherited and never cancelled out: in !(!EXT="A") the term still counts as
    // negated.
    auto negatedHere = [&] { return pendingNot || (!negatedGroups.empty() && negatedGroups.back()); };

    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const wchar_t c = text[i];
        size_t valueStart = 0;
        if (c == L'!') {
            pendingNot = true;
            ++i;
        } else if (c == L'(') {
            // Must be worked out before pendingNot is cleared, since the '!' in front now belongs
            // to the whole group.
            negatedGroups.push_back(negatedHere());
            pendingNot = false;
            ++i;
        } else if (c == L')') {
            if (!negatedGroups.empty()) negatedGroups.pop_back();
            ++i;
        } else if ((c == L'E' || c == L'e') && StartsExtTerm(text, i, valueStart)) {
            const bool negated = negatedHere();
            pendingNot = false;
            std::wstring value;
            if (valueStart < n && text[valueStart] == L'"') {
                size_t close = text.find(L'"', valueStart + 1);
                // Extensions found before this point are still returned.
                if (close == std::wstring::npos) break;  // unterminated value: nothing more to find
                value = text.substr(valueStart + 1, close - valueStart - 1);
                i = close + 1;
            } else {
                size_t end = valueStart;
                while (end < n && IsExtensionChar(text[end])) ++end;
                value = text.substr(valueStart, end - valueStart);
                // Even with an empty value this is past the '=', so the loop moves on.
                i = end;
            }
            value = TrimWhitespace(value);
            if (!value.empty() && !negated) unique.Add(value);
        } else if (c == L'"') {
            // A literal that is no EXT value is skipped whole, so EXT= written inside it is not
            // taken for a term.
            size_t close = text.find(L'"', i + 1);
            i = close == std::wstring::npos ? n : close + 1;
            pendingNot = false;
        } else {
            // White space, '&' and '|' leave a '!' waiting, so ! EXT="A" is negated; other
            // characters use it up, as the S in !SIZE>0 does.
            if (!IsWhitespaceChar(c) && c != L'&' && c != L'|') pendingNot = false;
            ++i;
        }
    }
    return result;
}
