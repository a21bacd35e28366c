#pragma once
// The user-interface language: language files beside the module, Total Commander's own language,
// and the lookup of every composed text by its English form.

#include <string>
#include <vector>

// The text to show for a German/English pair: the current language file's translation of the English
// text, else the German text when the language is German, else the English text. The pointer stays
// valid until the module is unloaded. Takes no lock.
const wchar_t* UiText(const wchar_t* german, const wchar_t* english);

// Scans the language files and selects the language of the language-only ini files, once per
// module; callers on other threads wait for the first run.
void EnsureLanguageLoaded();

// Total Commander's interface language from wincmd.ini's LanguageIni: a two-letter code, "en" for
// its built-in English, "" when it cannot be told.
std::wstring TotalCommanderLanguageCode();

// Language index <-> the value stored in fsplugin.ini: 0 "auto", 1 "tc", 2 + i the code of
// language file i. Unknown values and indexes mean automatic.
std::wstring LanguageSettingForIndex(int index);
int LanguageIndexForSetting(const wchar_t* value);

// The names offered in the settings dialog; a name's position is its language index.
std::vector<std::wstring> LanguageChoiceList();

// %APPDATA%\TCPlugin-<module base name>.ini, which may name the language used before the
// settings are loaded; "" without APPDATA.
std::wstring AppDataSettingsPath();
