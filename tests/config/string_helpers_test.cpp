/*
 * Pins down the string helpers with literal inputs and expected results, from case folding and
 * trimming through number parsing, path splitting and quoting to environment lookup, search and
 * hashing. Case is folded for ASCII letters alone, and comparison, search, replacement and hash
 * are held to that same folding, so that they agree on which texts are equal. The tests share no
 * state but the process environment, which one of them changes through ScopedEnv objects.
 */
#include "config/string_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(StringHelpers, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(ToLowerCase(L"AbC\u00C4\u00D6_Z"), L"abc\u00C4\u00D6_z");
    EXPECT_FALSE(EqualsIgnoreCase(L"\u00C4", L"\u00E4"));
    EXPECT_TRUE(EqualsIgnoreCase(L"ListerPlugins", L"LISTERplugins"));
    // The order also tells which way case is folded: '_' is 0x5F, below 'a' (0x61) but above 'A'
    // (0x41), so folding to upper case would reverse the result.
    EXPECT_LT(CompareIgnoreCase(L"a_b", L"aab"), 0);  // '_' sorts before the letters
}

TEST(StringHelpers, TrimsThePlatformSpaceClass) {
    EXPECT_EQ(TrimWhitespace(L"\t value x\r\n"), L"value x");
    EXPECT_EQ(TrimWhitespace(L" \u00A0 \u00A0"), L"");
    EXPECT_EQ(TrimWhitespace(L"\u0085a\u0085"), L"a");  // U+0085 counts even where the C runtime says no
    EXPECT_EQ(TrimWhitespace(L"\u3000a b\u3000"), L"a b");
    EXPECT_EQ(TrimWhitespace(L"\u00C4"), L"\u00C4");
}

TEST(StringHelpers, DigitsAndDecimalConversion) {
    EXPECT_FALSE(IsAllDigits(L""));
    EXPECT_FALSE(IsAllDigits(L" 1"));
    EXPECT_FALSE(IsAllDigits(L"-1"));
    EXPECT_TRUE(IsAllDigits(L"007"));
    // Parsing is lenient where IsAllDigits is strict: leading blanks and a sign are taken, reading
    // stops at the first non-digit, and text without a number gives 0.
    EXPECT_EQ(ParseDecimalInt(L"  -12abc"), -12);
    EXPECT_EQ(ParseDecimalInt(L"abc"), 0);
    EXPECT_EQ(ParseDecimalInt(L"+7"), 7);
    // Values outside the range of int stop at its limits instead of wrapping round.
    EXPECT_EQ(ParseDecimalInt(L"99999999999"), 2147483647);
    EXPECT_EQ(ParseDecimalInt(L"-99999999999"), -2147483647 - 1);
}

TEST(StringHelpers, FileNameParts) {
    struct Case { const wchar_t* path; const wchar_t* stem; const wchar_t* extension; const wchar_t* directory; };
    // Only a dot in the last component starts an extension, and the last such dot counts: the dots
    // in the first row belong to folders. A name whose only dot comes first, like .ini, has an
    // empty stem.
    const Case cases[] = {
        {L"C:\\a.b\\c.d/file", L"file", L"", L"C:\\a.b\\c.d"},
        {L"c.tar.gz", L"c.tar", L".gz", L""},
        {L"C:\\p\\a.b.wcx64", L"a.b", L".wcx64", L"C:\\p"},
        {L"D:\\x\\.ini", L"", L".ini", L"D:\\x"},
        {L"C:\\x", L"x", L"", L"C:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileStem(c.path), c.stem) << U8(c.path);
        EXPECT_EQ(FileExtension(c.path), c.extension) << U8(c.path);
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << U8(c.path);
    }
}

TEST(StringHelpers, QuotesOnePair) {
    EXPECT_EQ(QuoteText(L""), L"");
    // Inner quotes are not escaped, so UnquoteText must take off just the outer pair to get the
    // same text back.
    EXPECT_EQ(QuoteText(L"a\"b"), L"\"a\"b\"");
    // A single quote mark is both first and last character, but it is no pair and stays.
    EXPECT_EQ(UnquoteText(L"\""), L"\"");
    EXPECT_EQ(UnquoteText(L"\"\""), L"");
    EXPECT_EQ(UnquoteText(L"\"\"x\"\""), L"\"x\"");
    EXPECT_EQ(UnquoteText(L" \"x\""), L" \"x\"");
}

TEST(StringHelpers, EnvironmentVariables) {
    ScopedEnv shortValue(L"TOVREL_TEST_VAR", L"value");
    EXPECT_EQ(ReadEnvironmentVariable(L"TOVREL_TEST_VAR"), L"value");
    EXPECT_EQ(ExpandEnvironment(L"%TOVREL_TEST_VAR%\\x"), L"value\\x");
    EXPECT_EQ(ExpandEnvironment(L"%TOVREL_NOT_SET_VAR%\\x"), L"%TOVREL_NOT_SET_VAR%\\x");
    EXPECT_EQ(ExpandEnvironment(L"no percent"), L"no percent");

    std::wstring longValue(2048, L'x');
    ScopedEnv tooLong(L"TOVREL_TEST_LONG", longValue.c_str());
    // A value that is too long reads as empty, like an unset variable, and is not cut short; 2047
    // characters is the longest that comes through.
    EXPECT_EQ(ReadEnvironmentVariable(L"TOVREL_TEST_LONG"), L"");
    longValue.pop_back();
    ScopedEnv justFits(L"TOVREL_TEST_LONG", longValue.c_str());
    EXPECT_EQ(ReadEnvironmentVariable(L"TOVREL_TEST_LONG").size(), 2047u);
    EXPECT_EQ(ReadEnvironmentVariable(L"TOVREL_NOT_SET_VAR"), L"");
}

TEST(StringHelpers, ReplacesEveryCaseAndNeverRescansTheReplacement) {
    EXPECT_EQ(ReplaceAllIgnoreCase(L"%commander_path%\\a;%COMMANDER_PATH%\\b", L"%COMMANDER_PATH%", L"C:\\TC"),
              L"C:\\TC\\a;C:\\TC\\b");
    // The replacement holds the pattern itself, so scanning it again would match without end.
    EXPECT_EQ(ReplaceAllIgnoreCase(L"%X%", L"%X%", L"%X%%X%"), L"%X%%X%");
    EXPECT_EQ(ReplaceAllIgnoreCase(L"a%X", L"%X%", L"y"), L"a%X");
    // Text that the replacement forms with its neighbour is not matched across the insertion point.
    EXPECT_EQ(ReplaceAllIgnoreCase(L"%X%X%", L"%X%", L"%"), L"%X%");
}

TEST(StringHelpers, FindsAndHashesWithAsciiCaseFolded) {
    struct FindCase {
        const wchar_t* text;
        const wchar_t* pattern;
        size_t from;
        size_t found;
    };
    // The result counts from the start of the whole text, not from the search position: in %X%%x%
    // a search from 1 passes over the match at 0 and reports 3.
    for (const FindCase& c : {FindCase{L"%commander_path%\\a", L"%COMMANDER_PATH%", 0, 0},
                              FindCase{L"x%Commander_Path%", L"%COMMANDER_PATH%", 0, 1},
                              FindCase{L"%X%%x%", L"%x%", 1, 3}, FindCase{L"%X", L"%X%", 0, std::wstring::npos},
                              FindCase{L"\u00C4b", L"\u00E4b", 0, std::wstring::npos},  // only ASCII letters fold
                              FindCase{L"ab", L"", 1, 1}})
        EXPECT_EQ(FindIgnoreCase(c.text, c.pattern, c.from), c.found) << U8(c.text) << " " << U8(c.pattern);

    // A hashed container needs both to agree: texts that are equal must have the same hash.
    const FoldedTextHash hash;
    const FoldedTextEqual equal;
    EXPECT_EQ(hash(L"C:\\Plugins\\Viewer.WLX64"), hash(L"c:\\plugins\\viewer.wlx64"));
    EXPECT_TRUE(equal(L"C:\\Plugins\\Viewer.WLX64", L"c:\\plugins\\viewer.wlx64"));
    EXPECT_FALSE(equal(L"viewer.wlx", L"viewer.wlx64"));
    // Texts that differ in any one place, or only in length, hash apart (each step mixes four
    // characters: a change in any of them counts).
    const std::wstring base = L"c:\\plugins\\wlx\\viewer\\viewer.wlx";
    for (size_t i = 0; i < base.size(); ++i) {
        std::wstring changed = base;
        changed[i] = L'#';
        EXPECT_NE(hash(changed), hash(base)) << i;
    }
    // A null character has the value zero, yet adding one must still change the hash.
    EXPECT_NE(hash(base), hash(base + L'\0'));
}
