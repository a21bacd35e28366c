// Randomized hostile input for the detect-string functions: a fixed seed and a bounded number of
// rounds, so every run checks the same strings. Nothing may throw or crash, and the properties that
// the properties dialog and the listings rely on must hold for every input.

#include "config/detect_string.h"
#include "config/string_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::wstring>;

// Pieces that hostile detect strings are made of: the syntax characters, EXT words in many forms,
// white space of several kinds, NUL, a lone surrogate and letters outside ASCII.
const std::vector<std::wstring>& Pieces() {
    // The quote, both parentheses, the bar and the space are listed twice, so the uniform pick
    // draws them twice as often as a piece listed once. NUL needs the counted constructor, because
    // a string built from a plain literal would end before it.
    static const std::vector<std::wstring> pieces = {
        L"EXT", L"ext", L"Ext", L"EXT=", L"EXT=\"", L"EXT=\"ZIP\"", L"ext=zip", L"EXT = \"7z\"", L"=",
        L"\"", L"\"", L"(", L"(", L")", L")", L"!", L"!!", L"|", L"|", L"&", L"||", L" ", L" ", L"\t",
        L"\u00A0", L"\u0085", L"\u3000", L"\r\n", std::wstring(1, L'\0'), L"\u00E4", L"\u00C4",
        L"\u4E2D", L"\xD800", L"\uFFFF", L"a", L"Z", L"7", L".", L"*", L"+", L"~", L"_", L"-",
        L"SIZE>0", L"FORCE", L"FIND(\"", L"MYEXT=\"a\"", L"EXT!=\"b\"",
    };
    return pieces;
}

// Pieces are joined with nothing between them, so neighbours can form new syntax: "EXT", "=" and a
// quote give the start of a quoted term. The count may be 0, which makes the empty text one of the
// inputs.
std::wstring RandomDetectText(std::mt19937& random, size_t maxPieces) {
    const std::vector<std::wstring>& pieces = Pieces();
    std::uniform_int_distribution<size_t> count(0, maxPieces);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::wstring text;
    for (size_t n = count(random); n > 0; --n) text += pieces[pick(random)];
    return text;
}

// A valid extension: only extension characters, some outside ASCII, in mixed case.
std::wstring RandomExtension(std::mt19937& random) {
    static const std::wstring chars = L"abcXYZ0189+-_~\u00E4\u00C4\u4E2D";
    std::uniform_int_distribution<size_t> length(1, 6);
    std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
    std::wstring value;
    for (size_t n = length(random); n > 0; --n) value += chars[pick(random)];
    return value;
}

// Input shown with every character outside printable ASCII as \uXXXX, so a failure can be replayed.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Seven bytes are needed for a 16-bit wchar_t: the backslash, the u, four hex digits
            // and the terminator.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

bool UniqueIgnoringCase(const Texts& values) {
    std::set<std::wstring> folded;
    for (const std::wstring& value : values)
        if (!folded.insert(ToLowerCase(value)).second) return false;
    return true;
}

// Keeps the first spelling and the order of first appearance: "Abc", "x", "ABC" gives "Abc", "x".
// The search is quadratic, which is fine for the at most 8 values its caller passes.
Texts DistinctIgnoringCase(const Texts& values) {
    Texts result;
    for (const std::wstring& value : values) {
        bool seen = false;
        for (const std::wstring& kept : result) seen = seen || EqualsIgnoreCase(kept, value);
        if (!seen) result.push_back(value);
    }
    return result;
}

// Every property that holds for any input text; returns the first one broken, or "".
std::string CheckText(const std::wstring& text) {
    bool hasAnd = false;
    const Texts terms = SplitDetectAlternatives(text, hasAnd);
    // Even an empty text has to give one term.
    if (terms.empty()) return "split gave no term";
    for (const std::wstring& term : terms)
        if (term != TrimWhitespace(term)) return "split term not trimmed";
    // Checked in one direction only, since an '&' inside quotes or parentheses leaves hasAnd
    // false.
    if (hasAnd && text.find(L'&') == std::wstring::npos) return "hasAnd without '&'";

    const std::wstring wrapped = ParenthesizeIfAnd(text);
    if (wrapped != text && wrapped != L"(" + text + L")") return "ParenthesizeIfAnd changed the term";

    const DetectModel model = ParseDetectString(text);
    if (!model.simple) {
        if (!model.extensions.empty() || model.otherTerms != Texts{TrimWhitespace(text)})
            return "not simple, but not the whole text as the one other term";
    } else {
        if (!UniqueIgnoringCase(model.extensions)) return "model extensions not unique";
        for (const std::wstring& extension : model.extensions) {
            std::wstring value;
            // The value must come back unchanged, spelling included, because the model is written
            // out again in this quoted form.
            if (!ParseExtTerm(L"EXT=\"" + extension + L"\"", value) || value != extension)
                return "model extension not accepted as EXT=\"x\"";
        }
        for (const std::wstring& term : model.otherTerms) {
            std::wstring value;
            if (term.empty() || term != TrimWhitespace(term)) return "other term empty or untrimmed";
            if (ParseExtTerm(term, value)) return "EXT term kept as other term";
            // ParenthesizeIfAnd serves as the detector here: it changes a term only to wrap it for
            // a top-level '&', so an unchanged term has none.
            if (ParenthesizeIfAnd(term) != term) return "other term of a simple model holds a top-level '&'";
        }
        // Vectors compare element by element, so the order and spelling of both lists must survive
        // the round trip too, not just their contents.
        const DetectModel again = ParseDetectString(BuildDetectString(model.extensions, model.otherTerms));
        if (!again.simple || again.extensions != model.extensions || again.otherTerms != model.otherTerms)
            return "built string does not parse back to the same model";
    }

    const Texts found = ExtensionsInDetectString(text);
    if (!UniqueIgnoringCase(found)) return "ExtensionsInDetectString not unique";
    for (const std::wstring& extension : found)
        if (extension.empty() || extension != TrimWhitespace(extension))
            return "ExtensionsInDetectString gave an empty or untrimmed value";
    return "";
}

// Works on its own copy, as the text is passed by value. The set of characters ends at its
// terminator, so NULs in the text are left in place.
std::wstring Without(std::wstring text, const wchar_t* characters) {
    size_t at;
    while ((at = text.find_first_of(characters)) != std::wstring::npos) text.erase(at, 1);
    return text;
}

// What a balanced quoted literal or parenthesis holds never splits the text or counts as a term.
std::string CheckEnclosed(const std::wstring& text) {
    // With its quotes removed, the inner text cannot close the literal early. For example a|b
    // gives FIND("a|b") | EXT="a|b", which must split into two terms and yield the single
    // extension a|b.
    const std::wstring inner = Without(text, L"\"");
    const std::wstring literal = L"FIND(\"" + inner + L"\") | " + L"EXT=\"" + inner + L"\"";
    bool hasAnd = false;
    const Texts terms = SplitDetectAlternatives(literal, hasAnd);
    if (hasAnd || terms.size() != 2) return "quoted literal split or marked";
    const std::wstring value = TrimWhitespace(inner);
    // The value is expected trimmed, and an inner text of white space alone yields no extension.
    // If the inner text is EXT=zip, the one value is EXT=zip itself; a further zip would mean that
    // the FIND literal had been searched.
    if (ExtensionsInDetectString(literal) != (value.empty() ? Texts{} : Texts{value}))
        return "quoted EXT value not taken whole, or EXT found inside a literal";

    // Quotes are already gone from the inner text, and dropping its parentheses leaves the outer
    // pair as the only one, so the single top-level bar is the one before x.
    const std::wstring group = L"(" + Without(inner, L"()") + L") | x";
    hasAnd = false;
    if (SplitDetectAlternatives(group, hasAnd).size() != 2 || hasAnd) return "parenthesis split or marked";
    return "";
}

}  // namespace

TEST(DetectStringFuzz, HostileTextsKeepTheInvariants) {
    std::mt19937 random(20240611u);
    for (int round = 0; round < 20000; ++round) {
        // Rounds 99, 199 and so on, 200 of the 20000, may use up to 2000 pieces; the others stay
        // at 24 or fewer, which keeps the run short and a failing text readable.
        const std::wstring text = RandomDetectText(random, round % 100 == 99 ? 2000 : 24);
        std::string broken;
        try {
            broken = CheckText(text);
            if (broken.empty()) broken = CheckEnclosed(text);
        } catch (...) {
            broken = "exception";
        }
        ASSERT_EQ(broken, "") << "round " << round << ": " << Escaped(text);
    }
}

TEST(DetectStringFuzz, BuiltExtensionListsAreFoundAgain) {
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> count(1, 8);
    for (int round = 0; round < 3000; ++round) {
        Texts extensions;
        for (int n = count(random); n > 0; --n) extensions.push_back(RandomExtension(random));
        const Texts distinct = DistinctIgnoringCase(extensions);
        // The list goes in with its duplicates, while both readings below must give the distinct
        // one.
        const std::wstring built = BuildDetectString(extensions, {});
        ASSERT_EQ(ExtensionsInDetectString(built), distinct) << Escaped(built);
        const DetectModel model = ParseDetectString(built);
        ASSERT_TRUE(model.simple) << Escaped(built);
        ASSERT_EQ(model.extensions, distinct) << Escaped(built);
        ASSERT_TRUE(model.otherTerms.empty()) << Escaped(built);
    }
}

TEST(DetectStringFuzz, LongDegenerateTexts) {
    const size_t n = 200000;
    std::wstring manyValues;
    // The last separator leaves an empty alternative at the end, which must add no extension to
    // the counts below.
    for (int i = 0; i < 20000; ++i) manyValues += L"EXT=\"e" + std::to_wstring(i) + L"\" | ";
    const std::wstring texts[] = {
        std::wstring(n, L'('), std::wstring(n, L')'), std::wstring(n, L'!'), std::wstring(n, L'"'),
        std::wstring(n, L'|'), std::wstring(n, L'\0'), std::wstring(n, L'\u00A0'),
        std::wstring(n, L'(') + L"EXT=\"A\"" + std::wstring(n, L')'),
        [] { std::wstring t; for (int i = 0; i < 40000; ++i) t += L"EXT="; return t; }(),
        manyValues,
    };
    for (const std::wstring& text : texts) {
        std::string broken;
        try {
            broken = CheckText(text);
        } catch (...) {
            broken = "exception";
        }
        // An expectation rather than an assertion, so the remaining texts are still checked; only
        // the first 40 characters are printed.
        EXPECT_EQ(broken, "") << Escaped(text.substr(0, 40)) << "... (" << text.size() << " characters)";
    }
    EXPECT_EQ(ExtensionsInDetectString(manyValues).size(), 20000u);
    // The parentheses are not closed here, and the term behind them must still be found.
    EXPECT_EQ(ExtensionsInDetectString(std::wstring(n, L'(') + L"EXT=\"A\""), Texts{L"A"});
    // A model that is not simple has no extensions, so this count also requires the long list to
    // parse as simple.
    EXPECT_EQ(ParseDetectString(manyValues).extensions.size(), 20000u);
}
