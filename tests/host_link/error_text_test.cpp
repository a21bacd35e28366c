// The codes by which configuration changes fail become sentences where the user reads them; any
// other text (a file's own message) is shown as it is.

#include "host_link/error_text.h"

#include "config/store_error.h"
#include "settings/language_state.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

// Compares the sentences that ConfigErrorText makes with expected tables. The first test hands it
// bare codes together with a subject, while the second lets StoreErrorToken pack a failure, a
// path, a system code and a further path into one token and has that turned into text. Both tables
// expect English, so they depend on the selected language, which is state shared beyond a single
// test. The second test therefore switches to German only after its English rows and selects
// English again at its end.
TEST(ConfigErrorText, EachCodeIsASentenceThatNamesWhatItConcerns) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    struct Case {
        const wchar_t* code;
        const wchar_t* subject;
        std::wstring sentence;
    };
    // A subject shows up only where the sentence has a place for it: "Foo" follows "not found"
    // after a blank line, but "Zip" is dropped for "order". The first row passes no subject and
    // still expects the path of the ini file that the fixture wrote.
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
        {L"C:\\tc\\wincmd.ini: something", L"Foo", L"C:\\tc\\wincmd.ini: something"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigErrorText(c.code, c.subject), c.sentence) << U8(c.code);
}

// A failure of a file of the configuration is a sentence that names the file (made plain) and the
// system's reason, in English and in German, and says whether the file was changed.
TEST(ConfigErrorText, EachFailureOfAFileIsASentenceWithTheSystemsReason) {
    // The token gets the path with its detour and the sentences must show the short one: "ini\.."
    // cancels out, which leaves C:\tc\wincmd.ini.
    const std::wstring ini = L"C:\\tc\\ini\\..\\wincmd.ini", plain = L"C:\\tc\\wincmd.ini";
    // Fetched instead of spelled out, so the rows below match whatever wording the system uses for
    // code 5.
    const std::wstring denied = SystemReasonText(ERROR_ACCESS_DENIED);
    // The ending is five characters long; a text shorter than that would make the subtraction wrap
    // and substr throw.
    EXPECT_EQ(denied.substr(denied.size() - 5), L". (5)") << U8(denied);
    // A text of just ". (5)" would pass the check above without giving a reason.
    EXPECT_GT(denied.size(), 5u) << "the system's own text comes first";
    struct Case {
        StoreFailure failure;
        unsigned long code;
        // Path of the kept copy of the old text; when it is empty, the Damaged sentence ends
        // without mentioning a copy.
        const wchar_t* other;
        std::wstring english;
    };
    const Case cases[] = {
        {StoreFailure::NotLocated, 0, L"",
         L"Total Commander's configuration file was not found. Its settings name this file: " + plain},
        {StoreFailure::CannotRead, 5, L"", plain + L" could not be read: " + denied + L" Nothing was changed."},
        {StoreFailure::CannotWrite, 5, L"",
         plain + L" could not be opened for writing: " + denied + L" Nothing was changed."},
        {StoreFailure::WriteFailed, 5, L"",
         L"Writing " + plain + L" failed: " + denied + L" The file is as it was again; nothing was changed."},
        {StoreFailure::Damaged, 5, L"C:\\tc\\wincmd.ini.tovrel-bak",
         L"Writing " + plain + L" failed: " + denied +
             L" Its old text could not be put back, so the file may be damaged. Its text from before the change is "
             L"in C:\\tc\\wincmd.ini.tovrel-bak."},
        {StoreFailure::Damaged, 5, L"",  // a file saved without a copy of its old text
         L"Writing " + plain + L" failed: " + denied +
             L" Its old text could not be put back, so the file may be damaged."},
        {StoreFailure::ChangedElsewhere, 0, L"",
         L"Another program is changing " + plain +
             L" right now (Total Commander itself, an editor or a second Total Commander). Nothing was changed; "
             L"please try again in a moment."},
        {StoreFailure::Interrupted, 0, L"C:\\tc\\wincmd.ini.tovrel-bak.cut-off-20261218-101010",
         L"An earlier change of " + plain +
             L" was cut off in the middle (Total Commander or Windows stopped), so the file may be damaged. Its text "
             L"from before that change is kept in C:\\tc\\wincmd.ini.tovrel-bak.cut-off-20261218-101010. Nothing was "
             L"changed now: compare the two files, put the copy in place of " +
             plain + L" if it is damaged, and then try again."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigErrorText(StoreErrorToken({c.failure, ini, c.code, c.other})), c.english)
            << static_cast<int>(c.failure);

    // Every failure has a German sentence of its own, which names the file too.
    {
        // The block releases the lock right after the switch, so it is not held while the
        // sentences are made.
        LanguageLock lock;
        SelectLanguage(L"auto", L"de");  // as on a German Windows
    }
    // Counts by number from 0 through Interrupted, so a failure numbered after Interrupted is not
    // covered unless this bound moves.
    for (int failure = 0; failure <= static_cast<int>(StoreFailure::Interrupted); ++failure) {
        const std::wstring german =
            ConfigErrorText(StoreErrorToken({static_cast<StoreFailure>(failure), ini, 5, L"C:\\x"}));
        EXPECT_NE(german.find(plain), std::wstring::npos) << U8(german);
        EXPECT_EQ(german.find(L"\x1F"), std::wstring::npos) << failure;
        // Neither word occurs in the English sentences, so a failure left untranslated is caught
        // here even though it names the file.
        EXPECT_TRUE(german.find(L"Datei") != std::wstring::npos || german.find(L"geändert") != std::wstring::npos)
            << U8(german);
    }
    {
        LanguageLock lock;
        // Failed EXPECT checks do not leave the test, so English is selected again even after a
        // mismatch in the loop.
        SelectLanguage(L"auto", L"en");
    }
}
