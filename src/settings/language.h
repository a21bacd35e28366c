#pragma once
// The user-interface language: language files beside the module, Total Commander's own language,
// and the lookup of every composed text by its English form.

#include <string>
#include <vector>

// The text to show for a German/English pair: the current language file's translation of the English
// text, else the German text when the language is German, else the English text. The pointer stays
// valid until the module is unloaded. Takes no lock.
const wchar_t* UiText(const wchar_t* german, const wchar_t* english);

void EnsureLanguageLoaded();
std::wstring TotalCommanderLanguageCode();
std::wstring LanguageSettingForIndex(int index);
int LanguageIndexForSetting(const wchar_t* value);
std::vector<std::wstring> LanguageChoiceList();
std::wstring AppDataSettingsPath();
