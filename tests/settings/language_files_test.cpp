/*
 * Checks the reading of .lng files from single texts up to whole folders. Parser cases hand bytes
 * straight from memory to Parse and compare the code, display name and string table that come out.
 * The cases for reading and scanning write real files into a temporary folder, because refusal,
 * file names and folder entries count there. A header-only parse and a full parse of the same
 * bytes can give different results.
 */
#include "settings/language_files.h"
#include "settings/language_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Starts from a fresh record on each call, so a field that the bytes do not set stays empty and no
// string of an earlier parse remains.
LanguageFile Parse(const std::string& bytes, bool headerOnly = false) {
    LanguageFile file;
    ParseLanguageBytes(bytes, file, headerOnly);
    return file;
}

}  // namespace

TEST(LanguageFiles, UnescapesLeftToRight) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"a\\nb", L"a\nb"},     {L"\\r\\t\\s", L"\r\t "},   {L"a\\\\n", L"a\\n"},
        {L"x\\=y", L"x=y"},      {L"\\[Head", L"[Head"},     {L"\\;c", L";c"},
        {L"\\q\\\u00e4", L"q\u00e4"}, {L"end\\", L"end\\"},  {L"plain", L"plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnescapeLanguageText(c.text), c.expected) << U8(c.text);
}

TEST(LanguageFiles, ReadsInfoAndStrings) {
    // Section names match in any case, and text after the closing bracket is ignored. Lines before
    // the first header or in [Other] must leave no string.
    LanguageFile file = Parse(
        "\xEF\xBB\xBF"
        "ignored=before any header\r\n"
        "[Info] trailing text\r\n"
        "Code=DE\r\n"
        "language=Deutsch (Schweiz)\r\n"
        "code =xx\r\n"  // a blank before '=' matches no info key
        "; comment\r\n"
        "[Other]\r\n"
        "Settings=not from here\r\n"
        "[STRINGS]\r\n"
        "Settings=Einstellungen\r\n"
        "Line\\none=Zeile\\neins\r\n"
        "a\\=b=c\\=d\r\n"
        "\\[x]=\\;y\r\n"
        "Empty=\r\n"
        " spaced = value \r\n"
        "Twice=first\r\n"
        "Twice=second\r\n"
        "Cr=x\r\r\n"
        "no equals sign\r\n"
        "Last=without newline");
    // The code is lowered from DE. The later "code =xx" would show here if its blank were trimmed.
    EXPECT_EQ(file.code, L"de");
    EXPECT_EQ(file.displayName, L"Deutsch (Schweiz)");
    // The first unescaped '=' splits a line, then both sides are unescaped: a\=b=c\=d gives "a=b"
    // and "c=d". Blanks are kept, a repeated key takes its last value, and an empty value leaves
    // no entry.
    LanguageStrings expected = {
        {L"Settings", L"Einstellungen"}, {L"Line\none", L"Zeile\neins"}, {L"a=b", L"c=d"},
        {L"[x]", L";y"},                 {L" spaced ", L" value "},      {L"Twice", L"second"},
        {L"Cr", L"x\r"},                 {L"Last", L"without newline"},
    };
    EXPECT_EQ(file.strings, expected);
}

TEST(LanguageFiles, HeaderOnlyStopsAtStrings) {
    // The second [info] lies behind [strings], so a header-only parse ends with "fr" while a full
    // one goes on and ends with "it".
    const std::string bytes = "[info]\ncode=fr\n[strings]\nA=B\n[info]\ncode=it\nlanguage=Italiano\n";
    LanguageFile header = Parse(bytes, true);
    EXPECT_EQ(header.code, L"fr");
    EXPECT_EQ(header.displayName, L"");
    EXPECT_TRUE(header.strings.empty());
    LanguageFile full = Parse(bytes);
    EXPECT_EQ(full.code, L"it");
    EXPECT_EQ(full.displayName, L"Italiano");
    EXPECT_EQ(full.strings.size(), 1u);
}

TEST(LanguageFiles, BadInputLoadsWhatItCan) {
    const std::string longValue(1024 * 1024, 'v');
    LanguageFile file = Parse(
        "[info]\nlanguage=Fran\xE7" "ais\n"       // Latin-1 byte: not UTF-8
        "[strings]\n"
        "Bad=\xC3\x28 and \xFF\xFE\n"
        "Long=" + longValue + "\n"
        "Unknown=\\q\\z\\\n"
        "After=still read\n");
    EXPECT_EQ(file.displayName, L"Fran\uFFFDais");
    // \xC3 opens a two-byte sequence that '(' cannot continue: one replacement character stands
    // for it, and the '(' survives.
    EXPECT_EQ(file.strings[L"Bad"], L"\uFFFD( and \uFFFD\uFFFD");
    EXPECT_EQ(file.strings[L"Long"].size(), longValue.size());
    EXPECT_EQ(file.strings[L"Unknown"], L"qz\\");
    EXPECT_EQ(file.strings[L"After"], L"still read");

    LanguageFile noStrings = Parse("[info]\ncode=nl\nHello=Hallo\n");
    EXPECT_EQ(noStrings.code, L"nl");
    EXPECT_TRUE(noStrings.strings.empty());
    // The length is given because the bytes begin with zeros, which would end a C string at once.
    EXPECT_TRUE(Parse(std::string("\0\0\n\xEF\xBB", 5)).strings.empty());
}

TEST(LanguageFiles, ReadFailsOnlyForFilesItCannotRead) {
    TempDir dir;
    LanguageFile file;
    EXPECT_FALSE(ReadLanguageFile(dir.Path(L"missing.lng"), file, false));
    EXPECT_FALSE(ReadLanguageFile(dir.path(), file, false));  // a folder

    WriteBytes(dir.Path(L"empty.lng"), "");
    // An empty file counts as read, unlike a missing one.
    EXPECT_TRUE(ReadLanguageFile(dir.Path(L"empty.lng"), file, false));

    // 64 MiB is too large: the file is refused before anything is read.
    const std::wstring huge = dir.Path(L"huge.lng");
    HANDLE handle = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(kMaxLanguageFileBytes);
    // Moving the end of the file sets its length without writing data. A file of exactly the limit
    // is already refused, even when just its header is wanted.
    SetFilePointerEx(handle, size, nullptr, FILE_BEGIN);
    SetEndOfFile(handle);
    CloseHandle(handle);
    EXPECT_FALSE(ReadLanguageFile(huge, file, true));
}

TEST(LanguageFiles, ScanListsEveryReadableFileButTheTemplate) {
    TempDir dir;
    WriteBytes(dir.Path(L"Languages\\Deutsch.lng"), "[info]\r\ncode=DE\r\nlanguage=Deutsch\r\n[strings]\r\nA=B\r\n");
    WriteBytes(dir.Path(L"Languages\\French.lng"), "[strings]\r\nSettings=Param\xC3\xA8tres\r\n");
    WriteBytes(dir.Path(L"Languages\\Empty.lng"), "");
    WriteBytes(dir.Path(L"Languages\\TEMPLATE.LNG"), "[info]\r\ncode=tpl\r\n");
    WriteBytes(dir.Path(L"Languages\\readme.txt"), "[info]\r\ncode=txt\r\n");
    // A folder whose name ends in .lng must not be listed.
    MakeDirs(dir.Path(L"Languages\\Folder.lng"));

    std::vector<LanguageFileInfo> list = ScanLanguageFolder(dir.path() + L"\\");
    // The order in which a folder's files are found is not fixed, so the list is sorted before it
    // is compared by index.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.stem < b.stem; });
    ASSERT_EQ(list.size(), 3u);
    // Without an [info] section the lowered stem serves as code and as display name: French.lng
    // gives "french" for both.
    const wchar_t* expected[][3] = {{L"de", L"Deutsch", L"deutsch"}, {L"empty", L"empty", L"empty"},
                                    {L"french", L"french", L"french"}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].code, expected[i][0]);
        EXPECT_EQ(list[i].displayName, expected[i][1]);
        EXPECT_EQ(list[i].stem, expected[i][2]);
    }
    EXPECT_EQ(list[0].path, dir.Path(L"Languages\\Deutsch.lng"));

    TempDir none;
    EXPECT_TRUE(ScanLanguageFolder(none.path() + L"\\").empty());
}
