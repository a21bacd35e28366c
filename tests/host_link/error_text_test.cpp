// The codes by which configuration changes fail become sentences where the user reads them; any
// other text (a file's own message) is shown as it is.

#include "host_link/error_text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(ConfigErrorText, EachCodeIsASentenceThatNamesWhatItConcerns) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    struct Case {
        const wchar_t* code;
        const wchar_t* subject;
        std::wstring sentence;
    };
    const Case cases[] = {
        {L"wincmd.ini", L"",
         L"Total Commander's configuration file could not be read; another program may hold it open. Nothing was "
         L"changed.\r\n\r\n" + tc.Ini()},
        {L"not found", L"Foo",
         L"This plugin's line was not found in wincmd.ini; the file may have been changed meanwhile. Nothing was "
         L"changed.\r\n\r\nFoo"},
        {L"order", L"Zip", L"Packer plugins have no order: Total Commander picks them by the file extension."},
        {L"detect", L"", L"Only lister and content plugins have a detect string."},
        {L"packer", L"", L"Only packer plugins have file extensions."},
        {L"no extension", L"", L"No file extension given."},
        {L"code page", L"C:\\p\\x.wlx64",
         L"wincmd.ini is stored in a code page that cannot hold the plugin's path, so Total Commander could not load "
         L"it from there:\r\n\r\nC:\\p\\x.wlx64"},
        {L"fsplugin.ini", L"",
         L"Total Commander did not say where its file fsplugin.ini lies, in which these settings are kept."},
        {L"C:\\tc\\wincmd.ini: cannot write (32)", L"Foo", L"C:\\tc\\wincmd.ini: cannot write (32)"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigErrorText(c.code, c.subject), c.sentence) << U8(c.code);
}
