/*
 * Pins down how detect strings are read and written: character classes, splitting into
 * alternatives, whole EXT terms, and the rebuilt text. ParseDetectString sorts alternatives into
 * the two lists of a DetectModel, and BuildDetectString takes those lists back, so a parse
 * followed by a build normalizes the text. ExtensionsInDetectString answers a looser question: it
 * also finds extensions inside groups and '&' expressions, where the parser keeps the whole term
 * as text. The tests share no state, and most run a table that prints the failing input.
 */
#include "config/detect_string.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Texts = std::vector<std::wstring>;

TEST(DetectString, CharacterClasses) {
    for (wchar_t c : std::wstring(L"aZ09\u00E4\u00C4\u00DF\u4E2D\u0434"))
        EXPECT_TRUE(IsAlphanumericChar(c)) << std::hex << int(c);
    // The NUL is appended on its own because a wstring built from a literal stops at the first
    // NUL, so one inside the literal would never be tested.
    for (wchar_t c : std::wstring(L".*\"=!|&() \t\u00A0\u3000\u00BF\u2013\u00D7") + L'\0')
        EXPECT_FALSE(IsAlphanumericChar(c)) << std::hex << int(c);
    for (wchar_t c : std::wstring(L"+-_~a7\u00E4"))
        EXPECT_TRUE(IsExtensionChar(c)) << std::hex << int(c);
    // The dot is no extension character, which is why EXT=tar.gz is refused as a whole term
    // further down and yields only "tar" in the scan.
    for (wchar_t c : std::wstring(L".*?/\\ \""))
        EXPECT_FALSE(IsExtensionChar(c)) << std::hex << int(c);
}

// A '|' splits only outside quotes and at parenthesis depth 0. Terms come back trimmed, and empty
// ones are kept.
TEST(DetectString, SplitsAtTopLevelOnly) {
    struct Case { const wchar_t* text; Texts terms; bool hasAnd; };
    // " a | | b |" has three separators and so gives four terms, two of them empty. In "a)( | b"
    // the depth goes to -1 and back to 0, so the '|' splits again.
    const Case cases[] = {
        {L"", {L""}, false},
        {L" a | | b |", {L"a", L"", L"b", L""}, false},
        {L"EXT=\"a|b\" | c", {L"EXT=\"a|b\"", L"c"}, false},
        {L"FIND(\"x&y\")", {L"FIND(\"x&y\")"}, false},
        {L"(a | b) & c | d", {L"(a | b) & c", L"d"}, true},
        {L"(a & b) | c", {L"(a & b)", L"c"}, false},
        // A stray ')' leaves the depth below 0: nothing after it counts as top level.
        {L"a) | b & c", {L"a) | b & c"}, false},
        {L"a)( | b", {L"a)(", L"b"}, false},
        // Unbalanced quote or parenthesis: the rest is one term.
        {L"x | \"a | b & c", {L"x", L"\"a | b & c"}, false},
        {L"x | (a | b & c", {L"x", L"(a | b & c"}, false},
    };
    for (const Case& c : cases) {
        bool hasAnd = false;
        EXPECT_EQ(SplitDetectAlternatives(c.text, hasAnd), c.terms) << U8(c.text);
        EXPECT_EQ(hasAnd, c.hasAnd) << U8(c.text);
    }
    bool hasAnd = true;
    SplitDetectAlternatives(L"a | b", hasAnd);
    EXPECT_TRUE(hasAnd);  // only ever set, the caller clears it
}

// The name matches in any letter case and blanks may surround the '=', but the value must reach
// the end of the term. Blanks after an unquoted value are accepted, while a blank after the
// closing quote makes the term fail.
TEST(DetectString, RecognisesWholeExtTerms) {
    struct Case { const wchar_t* term; const wchar_t* value; };  // value nullptr: not an EXT term
    const Case cases[] = {
        {L"EXT=\"ZIP\"", L"ZIP"},
        {L"ext = \"7z\"", L"7z"},
        {L"EXT=zip", L"zip"},
        {L"Ext\t=\u00A0\"c++\"", L"c++"},
        {L"EXT=\" a~b_c-d \"", L"a~b_c-d"},
        {L"EXT=\"\u00E4\u4E2D\"", L"\u00E4\u4E2D"},
        {L"EXT=zip ", L"zip"},
        {L"EXT=tar.gz", nullptr},
        {L"EXT=\"ZIP\" x", nullptr},
        {L"EXT=\"ZIP\" ", nullptr},
        {L"EXT=\"*\"", nullptr},
        {L"EXT=\"\"", nullptr},
        {L"EXT=\"  \"", nullptr},
        {L"EXT=\"", nullptr},
        {L"EXT=\"a\"\"", nullptr},
        {L"EXT=\"a b\"", nullptr},
        {L"EXT=z\"ip", nullptr},
        {L"EXT=", nullptr},
        {L"EXT = ", nullptr},
        {L"EXT", nullptr},
        {L"EXTX=\"a\"", nullptr},
        {L" EXT=\"a\"", nullptr},
        {L"!EXT=\"a\"", nullptr},
        {L"EXT!=\"a\"", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        // The marker text shows that a refused term leaves the caller's value alone.
        std::wstring value = L"untouched";
        EXPECT_EQ(ParseExtTerm(c.term, value), c.value != nullptr) << U8(c.term);
        EXPECT_EQ(value, c.value ? c.value : L"untouched") << U8(c.term);
    }
}

// Only an '&' at depth 0 outside quotes calls for parentheses. In "a) & b" the depth is -1 at the
// '&', so the text stays as it is.
TEST(DetectString, ParenthesizesTopLevelAndOnly) {
    struct Case { const wchar_t* term; const wchar_t* result; };
    const Case cases[] = {
        {L"SIZE>0 & SIZE<1000", L"(SIZE>0 & SIZE<1000)"},
        {L"(SIZE>0 & SIZE<1000)", L"(SIZE>0 & SIZE<1000)"},
        {L"FIND(\"a&b\")", L"FIND(\"a&b\")"},
        {L"FORCE", L"FORCE"},
        {L"a) & b", L"a) & b"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParenthesizeIfAnd(c.term), c.result) << U8(c.term);
}

// A top-level '&' makes the whole text one other term and clears simple. Otherwise extensions lose
// duplicates regardless of case, the first spelling winning, while other terms keep theirs: FORCE
// stays twice.
TEST(DetectString, ParsesIntoExtensionsAndOtherTerms) {
    struct Case { const wchar_t* text; bool simple; Texts extensions; Texts others; };
    const Case cases[] = {
        {L"EXT=\"ZIP\" | EXT=\"zip\" | EXT=\"RAR\"", true, {L"ZIP", L"RAR"}, {}},
        {L"EXT=\"ZIP\" & SIZE>0", false, {}, {L"EXT=\"ZIP\" & SIZE>0"}},
        {L"  (EXT=\"ZIP\" & SIZE>0) | EXT=\"RAR\" ", true, {L"RAR"}, {L"(EXT=\"ZIP\" & SIZE>0)"}},
        {L" \t\u00A0 ", true, {}, {}},
        {L"", true, {}, {}},
        {L"EXT=\"A\" || EXT=\"B\" |", true, {L"A", L"B"}, {}},
        {L"ext=doc | FORCE | FORCE | EXT=\"DOC\"", true, {L"doc"}, {L"FORCE", L"FORCE"}},
        {L"!EXT=\"ZIP\" | EXT=\"RAR\"", true, {L"RAR"}, {L"!EXT=\"ZIP\""}},
        {L"EXT=\"a|b\" | EXT=\"c&d\"", true, {}, {L"EXT=\"a|b\"", L"EXT=\"c&d\""}},
        // Unbalanced input: everything after the fault stays one other term.
        {L"EXT=\"A\" | \"x | EXT=\"B\"", true, {L"A"}, {L"\"x | EXT=\"B\""}},
        {L"EXT=\"A\" | x) | EXT=\"B\" & y", true, {L"A"}, {L"x) | EXT=\"B\" & y"}},
        {L"EXT=\"A\" | (x & y | EXT=\"B\"", true, {L"A"}, {L"(x & y | EXT=\"B\""}},
        {L"(x | y)) & z", true, {}, {L"(x | y)) & z"}},
    };
    for (const Case& c : cases) {
        DetectModel model = ParseDetectString(c.text);
        EXPECT_EQ(model.simple, c.simple) << U8(c.text);
        EXPECT_EQ(model.extensions, c.extensions) << U8(c.text);
        EXPECT_EQ(model.otherTerms, c.others) << U8(c.text);
    }
}

TEST(DetectString, JoinsAndBuilds) {
    EXPECT_EQ(JoinDetectTerms({}), L"");
    EXPECT_EQ(JoinDetectTerms({L"", L"b"}), L"b");
    EXPECT_EQ(JoinDetectTerms({L"a", L"b"}), L"a | b");
    EXPECT_EQ(BuildDetectString({}, {}), L"");
    // The '&' term needs its parentheses: without them the '&' would be at top level, and parsing
    // the result would give one other term and no extensions.
    EXPECT_EQ(BuildDetectString({L"ZIP", L"7Z"}, {L"FORCE", L"SIZE>0 & SIZE<1000"}),
              L"EXT=\"ZIP\" | EXT=\"7Z\" | FORCE | (SIZE>0 & SIZE<1000)");
    EXPECT_EQ(BuildDetectString({}, {L"a & b"}), L"(a & b)");

    // Rewriting a parsed string quotes every extension and drops duplicates and empty alternatives.
    DetectModel model = ParseDetectString(L"ext=zip | EXT=\"ZIP\" |  | FORCE | EXT=\"rar\"");
    // Extensions are written before the other terms, so FORCE moves behind "rar" although it came
    // first in the input.
    EXPECT_EQ(BuildDetectString(model.extensions, model.otherTerms),
              L"EXT=\"zip\" | EXT=\"rar\" | FORCE");
}

// A letter directly before EXT makes it part of another name, but '_' does not, as it is no
// alphanumeric character. A '!' before a group covers nested groups too and ends with the outer
// one, so a later EXT="C" counts.
TEST(DetectString, FindsPositiveExtensionsAnywhere) {
    struct Case { const wchar_t* text; Texts extensions; };
    // Quotes pair up from left to right: in the last case "open EXT=" is a literal, which leaves B
    // as bare text before an unclosed quote, so only A is found.
    const Case cases[] = {
        {L"EXT=\"A\" | !EXT=\"B\" | !(EXT=\"C\" | EXT=\"D\") | (EXT=\"E\" & SIZE>0)", {L"A", L"E"}},
        {L"EXT!=\"ZIP\"", {}},
        {L"MYEXT=\"ZIP\"", {}},
        {L"\u00E4EXT=\"ZIP\"", {}},
        {L"_EXT=\"ZIP\"", {L"ZIP"}},
        {L"EXT=\"ZIP", {}},
        {L"EXT=\"A\" | EXT=\"B", {L"A"}},
        {L"ext = zip", {L"zip"}},
        {L"EXT=", {}},
        {L"EXT=\"ZIP\" | ext=\"zip\" | EXT=Rar | EXT=\"rar\"", {L"ZIP", L"Rar"}},
        // Unquoted values stop at the first non-extension character; quoted ones are taken whole.
        {L"EXT=tar.gz", {L"tar"}},
        {L"EXT=\"*.txt\" | EXT=\" a b \"", {L"*.txt", L"a b"}},
        // Negation: blanks, '&' and '|' keep a pending '!', anything else clears it.
        {L"! EXT=\"A\"", {}},
        {L"!\u3000EXT=\"A\"", {}},
        {L"!!EXT=\"A\"", {}},
        {L"!SIZE>0 | EXT=\"A\"", {L"A"}},
        {L"! | EXT=\"A\"", {}},
        {L"!\"lit\" EXT=\"A\"", {L"A"}},
        {L"(x !)EXT=\"A\"", {}},  // a ')' keeps the pending '!'
        {L"!(EXT=\"A\" | (EXT=\"B\")) | EXT=\"C\"", {L"C"}},
        {L"SIZE>0 & EXT=\"A\" & !EXT=\"B\"", {L"A"}},
        // EXT inside a quoted literal is not a term; a stray ')' pops nothing.
        {L"FINDI(\"EXT=X\") | EXT=\"Y\"", {L"Y"}},
        {L") ) EXT=\"A\"", {L"A"}},
        {L"\"lit\" EXT=\"A\" | \"open EXT=\"B\"", {L"A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionsInDetectString(c.text), c.extensions) << U8(c.text);
}
