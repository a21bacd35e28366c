// Text into a code page: the system's own, UTF-8 (which Windows can take as the system's code page)
// and UTF-7, which refuse the flag against look-alikes and the report of the default character.

#include "config/text_codec.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

TEST(CodePageText, EveryCodePageGivesItsBytesAndSaysWhatDidNotComeThrough) {
    struct Case {
        unsigned codePage;
        std::wstring text;
        std::string bytes;
        bool complete;
    };
    const Case cases[] = {
        {1252, L"Viewer", "Viewer", true},
        {1252, L"Registriert f\u00FCr", "Registriert f\xFCr", true},
        {1252, L"\u03A9mega", "?mega", false},  // the default character, not the look-alike "O"
        {1252, L"", "", true},
        {65001, L"Viewer", "Viewer", true},
        {65001, W("\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC f\xC3\xBCr \xF0\x9F\x98\x80"),
         "\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC f\xC3\xBCr \xF0\x9F\x98\x80", true},
        {65001, std::wstring(L"a\xD800" L"b"), "a\xEF\xBF\xBD" "b", false},  // a lone surrogate has no bytes
        {65000, L"Viewer", "Viewer", true},
        {65000, L"f\u00FCr", "f+APw-r", true},
    };
    for (const Case& c : cases) {
        const CodePageText narrow = EncodeInCodePage(c.text, c.codePage);
        EXPECT_EQ(narrow.bytes, c.bytes) << c.codePage << " " << U8(c.text);
        EXPECT_EQ(narrow.complete, c.complete) << c.codePage << " " << U8(c.text);
    }
    // The system's code page of this run (1252, or a double-byte one in the code-page runs).
    EXPECT_EQ(EncodeInCodePage(L"Viewer", CP_ACP).bytes, "Viewer");
    EXPECT_EQ(EncodeAnsiText(L"Viewer"), "Viewer");
}
