// The choice of a language and the lookup in this process, where no language file lies beside the
// module (the test program's folder has no Languages folder).

#include "settings/language.h"
#include "settings/language_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::vector<LanguageFileInfo> SampleList() {
    return {
        {L"de", L"Deutsch", L"deutsch", L"C:\\L\\Deutsch.lng"},
        {L"french", L"french", L"french", L"C:\\L\\French.lng"},
        {L"pt", L"Portugu\u00eas", L"de", L"C:\\L\\de.lng"},  // a stem that is another file's code
        {L"fr", L"Fran\u00e7ais", L"fr", L"C:\\L\\fr.lng"},
    };
}

}  // namespace

TEST(LanguageChoice, PicksByCodeThenStemThenWindows) {
    TcFolder tc;  // for "tc": Total Commander's language from this wincmd.ini
    struct Case {
        const char* wincmd;  // nullptr: no wincmd.ini
        const wchar_t* value;
        const wchar_t* system;
        int entry;
        const wchar_t* code;
    } cases[] = {
        {nullptr, L"", L"en", -1, L"en"},
        {nullptr, L"auto", L"de", 0, L"de"},        // automatic follows Windows
        {nullptr, L"AUTO", L"fr", 3, L"fr"},
        {nullptr, L"DE", L"en", 0, L"de"},           // code before the stem of a later file
        {nullptr, L"Deutsch", L"en", 0, L"deutsch"},
        {nullptr, L"French", L"de", 1, L"french"},
        {nullptr, L"xx", L"en", -1, L"en"},          // named by no file: the Windows language
        {nullptr, L"xx", L"fr", 3, L"fr"},
        {nullptr, L"en", L"de", 0, L"de"},           // "en" without a file is no built-in choice
        {"[Configuration]\r\nLanguageIni=sub\\WCMD_DEU.LNG\r\n", L"tc", L"en", 0, L"de"},
        {"[Configuration]\r\nLanguageIni=wcmd_fra.lng\r\n", L"TC", L"en", 3, L"fr"},
        {"[Configuration]\r\nLanguageIni=\r\n", L"tc", L"fr", 3, L"fr"},  // "en" has no file
        {"[Configuration]\r\nLanguageIni=wcmd_xyz.lng\r\n", L"tc", L"de", 0, L"de"},
        {"[Configuration]\r\nLanguageIni=mylang.lng\r\n", L"tc", L"en", -1, L"en"},
        {nullptr, L"tc", L"fr", 3, L"fr"},
    };
    const std::vector<LanguageFileInfo> list = SampleList();
    for (const Case& c : cases) {
        if (c.wincmd) {
            tc.WriteIni(c.wincmd);
        } else {
            DeleteFileW(tc.Ini().c_str());
        }
        LanguagePick pick = PickLanguage(list, c.value, c.system);
        EXPECT_EQ(pick.entry, c.entry) << U8(c.value) << " on " << U8(c.system);
        EXPECT_EQ(pick.code, c.code) << U8(c.value) << " on " << U8(c.system);
    }
    EXPECT_EQ(PickLanguage({}, L"de", L"de").code, L"de");
    EXPECT_EQ(PickLanguage({}, L"de", L"en").code, L"en");
}

TEST(LanguageChoice, BuiltInTextsFollowTheWindowsLanguage) {
    TempDir appData;
    ScopedEnv env(L"APPDATA", appData.path().c_str());
    EXPECT_STREQ(UiText(L"Einstellungen", L"Settings"), L"Settings");  // Windows here speaks English
    EXPECT_EQ(WindowsUiLanguageCode(), L"en");

    // The module is the test program itself, and it has no language files.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(ModuleLanguage.moduleFolder + ModuleLanguage.moduleBaseName + L".exe", self);
    EXPECT_EQ(ModuleLanguage.moduleBaseName, L"settings_tests");
    EXPECT_EQ(AppDataSettingsPath(), appData.path() + L"\\TCPlugin-settings_tests.ini");
    const std::vector<std::wstring> choices = LanguageChoiceList();
    EXPECT_EQ(choices, (std::vector<std::wstring>{L"Automatic (like Windows)", L"Like Total Commander"}));

    const wchar_t* english = UiText(L"Einstellungen", L"Settings");
    {
        LanguageLock lock;
        SelectLanguage(L"auto", L"de");  // as on a German Windows
    }
    EXPECT_STREQ(UiText(L"Einstellungen", L"Settings"), L"Einstellungen");
    EXPECT_EQ(LanguageChoiceList()[0], L"Automatisch (wie Windows)");
    {
        LanguageLock lock;
        SelectLanguage(L"de", L"en");  // "de" without a file: English on an English Windows
    }
    EXPECT_STREQ(UiText(L"Einstellungen", L"Settings"), L"Settings");
    EXPECT_STREQ(english, L"Settings");
    EXPECT_EQ(ModuleLanguage.loadedTables.size(), 1u);  // the built-in texts: one empty table, chosen thrice

    EXPECT_STREQ(UiText(L"nur deutsch", nullptr), L"nur deutsch");
    ScopedEnv noAppData(L"APPDATA", nullptr);
    EXPECT_EQ(AppDataSettingsPath(), L"");
}

TEST(LanguageChoice, IndexAndSettingWithoutFiles) {
    const std::pair<int, const wchar_t*> forIndex[] = {{0, L"auto"}, {1, L"tc"}, {2, L"auto"}, {-1, L"auto"}};
    for (const auto& c : forIndex) EXPECT_EQ(LanguageSettingForIndex(c.first), c.second) << c.first;
    const std::pair<const wchar_t*, int> forSetting[] = {{L"tc", 1}, {L"Tc", 1}, {L"auto", 0},
                                                         {L"de", 0}, {L"", 0},   {nullptr, 0}};
    for (const auto& c : forSetting) EXPECT_EQ(LanguageIndexForSetting(c.first), c.second);
}
