// Text lookup and the language choices that the settings store and the settings dialog offers.

#include "settings/language.h"
#include "settings/language_state.h"

#include "config/string_helpers.h"

namespace {

// Until set-up succeeds this is an empty list, so LanguageChoiceList offers just its two fixed
// choices.
const std::vector<LanguageFileInfo>& ReadyLanguageList() {
    static const std::vector<LanguageFileInfo> none;
    return RunLanguageSetUp() ? ModuleLanguage.languageList : none;
}

}  // namespace

const wchar_t* UiText(const wchar_t* german, const wchar_t* english) {
    EnsureLanguageLoaded();
    if (english == nullptr) return german != nullptr ? german : L"";
    const LanguageStrings* table = ModuleLanguage.currentTable.load();
    if (table != nullptr && !table->empty()) {
        try {
            // The returned pointer leads into the table's own string, so it is good only while the
            // table keeps that entry.
            auto found = table->find(english);
            if (found != table->end()) return found->second.c_str();
        } catch (...) {  // out of memory for the key: show the built-in text
        }
    }
    if (ModuleLanguage.GermanFlag.load() && german != nullptr) return german;
    return english;
}

// Entry i of the list has index i + 2: index 3 gives list[1].code. Index 0, a negative index and
// one past the list give "auto".
std::wstring LanguageSettingForIndex(int index) {
    const std::vector<LanguageFileInfo>& list = ReadyLanguageList();
    if (index == 1) return L"tc";
    if (index >= 2 && static_cast<size_t>(index - 2) < list.size()) return list[index - 2].code;
    return L"auto";
}

// The reverse of LanguageSettingForIndex. A null value is read as empty text, and a value without
// a list entry gives 0, the automatic choice.
int LanguageIndexForSetting(const wchar_t* value) {
    const std::vector<LanguageFileInfo>& list = ReadyLanguageList();
    std::wstring wanted = ToLowerCase(value != nullptr ? value : L"");
    if (wanted == L"tc") return 1;
    int entry = FindLanguageEntry(list, wanted);
    return entry >= 0 ? entry + 2 : 0;
}

// The order must match the index mapping above: two fixed choices, then the list in its own order.
std::vector<std::wstring> LanguageChoiceList() {
    const std::vector<LanguageFileInfo>& list = ReadyLanguageList();
    std::vector<std::wstring> choices;
    choices.push_back(UiText(L"Automatisch (wie Windows)", L"Automatic (like Windows)"));
    choices.push_back(UiText(L"Wie Total Commander", L"Like Total Commander"));
    for (const LanguageFileInfo& entry : list) choices.push_back(entry.displayName);
    return choices;
}
