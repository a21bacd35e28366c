// Language files beside the module, the language-only ini files and the language setting of
// fsplugin.ini, run in a copy of this test program that has its own Languages folder.

#include "settings/language.h"
#include "settings/language_state.h"
#include "settings/manager_settings.h"
#include "config/ini_file.h"
#include "support/test_support.h"
#include "module_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

const wchar_t kGermanFileText[] = L"Einstellungen (Datei)";
const wchar_t kFrenchFileText[] = L"Param\u00e8tres";

// A module folder with language files, a Total Commander folder and an %APPDATA% folder, and the
// environment of the child runs pointing at them.
struct ModuleFixture {
    TempDir module;
    TempDir tc;
    TempDir appData;
    ChildEnvironment env{appData.path(), tc.path(), tc.Path(L"wincmd.ini")};

    ModuleFixture() {
        WriteBytes(tc.Path(L"wincmd.ini"), "[Configuration]\r\n");
        WriteLanguage(L"Deutsch.lng",
                      "\xEF\xBB\xBF[info]\r\ncode=DE\r\nlanguage=Deutsch\r\n[strings]\r\n"
                      "Settings=Einstellungen (Datei)\r\nLine\\none=Zeile\\neins\r\n");
        WriteLanguage(L"French.lng", "[strings]\nSettings=Param\xC3\xA8tres\n");
        WriteLanguage(L"template.lng", "[info]\ncode=tpl\n[strings]\nSettings=Vorlage\n");
        WriteLanguage(L"Empty.lng", "");
        WriteLanguage(L"Broken.lng", "[info]\nlanguage=Kaputt \xFF\n" + std::string(1024 * 1024, '\xC3') + "\n");
    }
    void WriteLanguage(const std::wstring& name, const std::string& bytes) const {
        WriteBytes(module.Path(L"Languages\\" + name), bytes);
    }
    int Run(const char* childCase) const {
        return RunChildCase(module.path(), std::string("ModuleChild.DISABLED_") + childCase);
    }
};

void SelectIndex(int index) {
    UpdateSettings([&](ManagerSettings& s) { s.languageIndex = index; });
    ApplyLanguage();
}

std::wstring SettingsText() { return UiText(L"Einstellungen", L"Settings"); }

}  // namespace

// ---- parent cases ----

TEST(ModuleLanguages, GermanAndCustomFilesBesideTheModule) {
    ModuleFixture fixture;
    EXPECT_EQ(fixture.Run("LanguageFilesBesideTheModule"), 0);
}

TEST(ModuleLanguages, FirstTextsFollowTheLanguageOnlyIniUntilSettingsLoad) {
    ModuleFixture fixture;
    struct Case {
        const char* besideModule;  // Tovrel.ini beside the module; nullptr: none
        const char* inAppData;     // TCPlugin-Tovrel.ini in %APPDATA%; nullptr: none
        const char* fsplugin;      // fsplugin.ini beside wincmd.ini; nullptr: none
        const wchar_t* first;
        const wchar_t* afterLoad;
    } cases[] = {
        {"[Tovrel]\r\nLanguage=deutsch\r\n", nullptr, "[Tovrel]\r\nTheme=1\r\n", kGermanFileText, L"Settings"},
        {nullptr, "[Tovrel]\r\nLanguage=French\r\n", "[Tovrel]\r\nLanguage=de\r\n", kFrenchFileText,
         kGermanFileText},
        {"[Tovrel]\r\nLanguage=french\r\n", "[Tovrel]\r\nLanguage=deutsch\r\n", nullptr, kFrenchFileText,
         L"Settings"},
        {"[Tovrel]\r\nLanguage=\r\n", "[Tovrel]\r\nLanguage=DE\r\n", "[Tovrel]\r\nLanguage=1\r\n", kGermanFileText,
         kGermanFileText},
        {"[Other]\r\nLanguage=deutsch\r\n", nullptr, "[Tovrel]\r\nLanguage=tc\r\n", L"Settings", kGermanFileText},
    };
    WriteBytes(fixture.tc.Path(L"wincmd.ini"), "[Configuration]\r\nLanguageIni=Language\\WCMD_DEU.LNG\r\n");
    for (const Case& c : cases) {
        const std::pair<std::wstring, const char*> files[] = {
            {fixture.module.Path(L"Tovrel.ini"), c.besideModule},
            {fixture.appData.Path(L"TCPlugin-Tovrel.ini"), c.inAppData},
            {fixture.tc.Path(L"fsplugin.ini"), c.fsplugin},
        };
        for (const auto& file : files) {
            if (file.second) {
                WriteBytes(file.first, file.second);
            } else {
                DeleteFileW(file.first.c_str());
            }
        }
        ScopedEnv first(L"TOVREL_EXPECT_FIRST", c.first);
        ScopedEnv after(L"TOVREL_EXPECT_AFTER_LOAD", c.afterLoad);
        EXPECT_EQ(fixture.Run("FirstTextsFollowTheLanguageOnlyIni"), 0) << U8(c.first) << " / " << U8(c.afterLoad);
    }
}

TEST(ModuleLanguages, TwoFilesWithTheSameCode) {
    TempDir module;
    TempDir tc;
    TempDir appData;
    ChildEnvironment env(appData.path(), tc.path(), tc.Path(L"wincmd.ini"));
    WriteBytes(tc.Path(L"wincmd.ini"), "[Configuration]\r\n");
    WriteBytes(module.Path(L"Languages\\One.lng"), "[info]\ncode=de\n[strings]\nSettings=Eins\n");
    WriteBytes(module.Path(L"Languages\\Two.lng"), "[info]\ncode=DE\nlanguage=Deutsch 2\n[strings]\nSettings=Zwei\n");
    EXPECT_EQ(RunChildCase(module.path(), "ModuleChild.DISABLED_TwoFilesWithTheSameCode"), 0);
}

TEST(ModuleLanguages, LanguageSwitchWhileTextsAreLookedUp) {
    ModuleFixture fixture;
    WriteBytes(fixture.tc.Path(L"wincmd.ini"), "[Configuration]\r\nLanguageIni=wcmd_deu.lng\r\n");
    EXPECT_EQ(fixture.Run("LanguageSwitchWhileTextsAreLookedUp"), 0);
}

// ---- child cases, run only by the cases above ----

TEST(ModuleChild, DISABLED_LanguageFilesBesideTheModule) {
    EXPECT_EQ(ModuleLanguage.moduleBaseName, L"");  // nothing is read before the first lookup
    std::vector<std::wstring> choices = LanguageChoiceList();
    EXPECT_EQ(ModuleLanguage.moduleBaseName, L"Tovrel");
    ASSERT_EQ(choices.size(), 6u);
    EXPECT_EQ(choices[0], L"Automatic (like Windows)");
    EXPECT_EQ(choices[1], L"Like Total Commander");
    std::sort(choices.begin() + 2, choices.end());
    EXPECT_EQ(std::vector<std::wstring>(choices.begin() + 2, choices.end()),
              (std::vector<std::wstring>{L"Deutsch", L"Kaputt \uFFFD", L"empty", L"french"}));

    const int german = LanguageIndexForSetting(L"DE");
    EXPECT_GE(german, 2);
    EXPECT_EQ(LanguageIndexForSetting(L"deutsch"), german);
    EXPECT_EQ(LanguageSettingForIndex(german), L"de");
    const int french = LanguageIndexForSetting(L"French");
    EXPECT_GE(french, 2);
    EXPECT_EQ(LanguageSettingForIndex(french), L"french");
    EXPECT_EQ(LanguageIndexForSetting(L"template"), 0);
    EXPECT_EQ(LanguageSettingForIndex(6), L"auto");

    EXPECT_EQ(SettingsText(), L"Settings");  // automatic on an English Windows, no en file
    SelectIndex(german);
    const wchar_t* fromGerman = UiText(L"Einstellungen", L"Settings");
    EXPECT_STREQ(fromGerman, kGermanFileText);
    EXPECT_STREQ(UiText(L"Zeile eins", L"Line\none"), L"Zeile\neins");
    EXPECT_STREQ(UiText(L"Nur deutsch", L"Only English"), L"Nur deutsch");  // untranslated: German

    SelectIndex(french);
    EXPECT_EQ(SettingsText(), kFrenchFileText);
    EXPECT_STREQ(UiText(L"Nur deutsch", L"Only English"), L"Only English");  // untranslated: English
    EXPECT_STREQ(fromGerman, kGermanFileText);  // texts handed out earlier stay valid

    for (const wchar_t* builtIn : {L"empty", L"broken"}) {
        SelectIndex(LanguageIndexForSetting(builtIn));
        EXPECT_EQ(SettingsText(), L"Settings") << U8(builtIn);
    }

    // Like Total Commander: its language file names German; French (fr) has no file here, and
    // then the Windows language decides.
    const std::wstring wincmd = EnvText(L"COMMANDER_INI");
    WriteBytes(wincmd, "[Configuration]\r\nLanguageIni=%COMMANDER_PATH%\\Language\\WCMD_DEU.LNG\r\n");
    SelectIndex(1);
    EXPECT_EQ(SettingsText(), kGermanFileText);
    WriteBytes(wincmd, "[Configuration]\r\nLanguageIni=wcmd_fra.lng\r\n");
    SelectIndex(1);
    EXPECT_EQ(SettingsText(), L"Settings");

    {
        LanguageLock lock;
        SelectLanguage(L"xx", L"de");  // a German Windows: its language file is taken
    }
    EXPECT_EQ(SettingsText(), kGermanFileText);

    // The chosen file vanished since the scan: the built-in texts, German for the code "de".
    DeleteFileW((ModuleLanguage.moduleFolder + L"Languages\\Deutsch.lng").c_str());
    SelectIndex(german);
    EXPECT_EQ(SettingsText(), L"Einstellungen");
}

TEST(ModuleChild, DISABLED_FirstTextsFollowTheLanguageOnlyIni) {
    EXPECT_EQ(SettingsText(), EnvText(L"TOVREL_EXPECT_FIRST"));
    LoadSettings();
    EXPECT_EQ(SettingsText(), EnvText(L"TOVREL_EXPECT_AFTER_LOAD"));
}

TEST(ModuleChild, DISABLED_TwoFilesWithTheSameCode) {
    EnsureLanguageLoaded();
    const std::vector<LanguageFileInfo>& list = ModuleLanguage.languageList;
    ASSERT_EQ(list.size(), 2u);
    const bool oneFirst = list[0].stem == L"one";
    const int one = oneFirst ? 2 : 3, two = oneFirst ? 3 : 2;
    const int first = std::min(one, two), second = std::max(one, two);

    UpdateSettings([&](ManagerSettings& s) { s.languageIndex = second; });  // chosen in the dialog
    ApplyLanguage();  // the setting is the code, and the code names the first file
    EXPECT_EQ(SettingsText(), first == one ? L"Eins" : L"Zwei");
    std::wstring error;
    ASSERT_TRUE(SaveSettings(error)) << U8(error);
    std::wstring saved;
    EXPECT_TRUE(ReadIniValue(SettingsIniPath(), L"Tovrel", L"Language", saved));
    EXPECT_EQ(saved, L"de");
    LoadSettings();  // saved as the code "de", which loads as the first file of that code
    EXPECT_EQ(CurrentSettings().languageIndex, first);
    EXPECT_EQ(SettingsText(), first == one ? L"Eins" : L"Zwei");

    const std::pair<const char*, int> values[] = {{"1", first}, {"2", 0}, {"tc", 1}};
    for (const auto& v : values) {
        WriteBytes(SettingsIniPath(), std::string("[Tovrel]\r\nLanguage=") + v.first + "\r\n");
        LoadSettings();
        EXPECT_EQ(CurrentSettings().languageIndex, v.second) << v.first;
    }
}

TEST(ModuleChild, DISABLED_LanguageSwitchWhileTextsAreLookedUp) {
    const std::vector<std::wstring> allowed = {L"Settings", L"Einstellungen", kGermanFileText, kFrenchFileText};
    auto isAllowed = [&allowed](const wchar_t* text) {
        return text && std::find(allowed.begin(), allowed.end(), text) != allowed.end();
    };
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> wrong{0};
    std::atomic<long> lookups{0};
    std::vector<std::vector<const wchar_t*>> kept(8);
    std::vector<std::thread> readers;
    for (auto& mine : kept) {
        readers.emplace_back([&, &mine = mine] {
            while (!go) std::this_thread::yield();
            // The first lookups of all threads race into the one-time set-up.
            while (!stop) {
                const wchar_t* text = UiText(L"Einstellungen", L"Settings");
                if (!isAllowed(text)) ++wrong;
                if (mine.size() < 5000) mine.push_back(text);
                if (LanguageChoiceList().size() != 6) ++wrong;
                ++lookups;
            }
        });
    }
    go = true;
    while (lookups < 100) std::this_thread::yield();
    const int german = LanguageIndexForSetting(L"de"), french = LanguageIndexForSetting(L"french");
    const int cycle[] = {german, french, 0, 1};
    for (int i = 0; i < 400; ++i) SelectIndex(cycle[i % 4]);
    stop = true;
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(wrong.load(), 0);
    // One table per language (the built-in texts, German, French), however often it was chosen, and
    // loading the settings again adds none.
    EXPECT_EQ(ModuleLanguage.loadedTables.size(), 3u);
    for (int i = 0; i < 5; ++i) LoadSettings();
    EXPECT_EQ(ModuleLanguage.loadedTables.size(), 3u);
    for (const auto& mine : kept) {
        for (const wchar_t* text : mine) ASSERT_TRUE(isAllowed(text));
    }
}
