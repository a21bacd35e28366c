// Pieces of the copy-out that the end-to-end tests cannot reach: the temporary-folder test in its
// short and long forms, and the page file's exact bytes.

#include "support/test_support.h"
#include "tree/info_page.h"

#include <gtest/gtest.h>

namespace {

// Changes only a to z, so the digits, the tilde and any other letters of a short name stay as they
// are.
std::wstring ToUpperAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

}  // namespace

TEST(InfoPage, TemporaryFolderInShortOrLongForm) {
    TempDir dir;
    std::wstring longFolder = dir.Path(L"A long temporary folder name");
    MakeDirs(longFolder);
    wchar_t shortForm[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(longFolder.c_str(), shortForm, MAX_PATH), 0u);
    // Needs a volume that makes short names: were both forms equal, the checks below would compare
    // the folder with itself.
    ASSERT_NE(std::wstring(shortForm), longFolder);

    ScopedEnv tmp(L"TMP", shortForm);
    ScopedEnv temp(L"TEMP", shortForm);
    EXPECT_TRUE(IsInTempFolder(longFolder + L"\\page.txt"));
    EXPECT_TRUE(IsInTempFolder(ToUpperAscii(std::wstring(shortForm)) + L"\\page.txt"));
    // The sibling's name begins with the temporary folder's whole name, so a bare prefix
    // comparison without the separator would accept it.
    EXPECT_FALSE(IsInTempFolder(longFolder + L"2\\page.txt"));
    EXPECT_FALSE(IsInTempFolder(dir.Path(L"page.txt")));
}

TEST(InfoPage, TextFilesAreUtf8WithAByteOrderMark) {
    TempDir dir;
    ASSERT_TRUE(WriteUtf8TextFile(dir.Path(L"empty.txt"), L""));
    // An empty text still gets the three bytes of the mark.
    EXPECT_EQ(ReadBytes(dir.Path(L"empty.txt")), "\xEF\xBB\xBF");
    ASSERT_TRUE(WriteUtf8TextFile(dir.Path(L"text.txt"), L"\u00C4\u4E2D\r\n"));
    EXPECT_EQ(ReadBytes(dir.Path(L"text.txt")), "\xEF\xBB\xBF\xC3\x84\xE4\xB8\xAD\r\n");
    EXPECT_FALSE(WriteUtf8TextFile(dir.Path(L"missing\\text.txt"), L"x"));

    std::wstring page;
    // An empty value adds nothing, not even its label, so the page gets no bare "Version: " row.
    AppendInfoRow(page, L"Version", L"");
    EXPECT_EQ(page, L"");
    AppendInfoRow(page, L"Version", L"1.0");
    EXPECT_EQ(page, L"Version: 1.0\r\n");
}
