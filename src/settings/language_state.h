#pragma once
// The module's language state: the language files found beside the module, every translation
// table built so far, the current table and the German flag, and the choice of a language.
//
// Lock order: the one-time set-up (EnsureLanguageLoaded) takes the language mutex itself, so the
// mutex is never held while calling EnsureLanguageLoaded, and nothing run under the mutex or
// inside the set-up calls UiText.

#include "config/win_handles.h"
#include "settings/language.h"
#include "settings/language_files.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// One entry of the language list.
struct LanguageFileInfo {
    std::wstring code;         // the file's code, or its stem when it has none
    std::wstring displayName;  // the file's language name, or its stem when it has none
    std::wstring stem;         // lower-cased file name without ".lng"
    std::wstring path;         // full path of the file
};

struct LanguageState {
    std::wstring moduleFolder;    // with its trailing separator
    std::wstring moduleBaseName;  // module file name without its last extension
    std::vector<LanguageFileInfo> languageList;  // filled once by the set-up, read without a lock
    std::vector<std::unique_ptr<LanguageStrings>> loadedTables;  // every distinct table built; kept until unload
    std::atomic<const LanguageStrings*> currentTable{nullptr};
    std::atomic<bool> GermanFlag{false};
    SRWLOCK languageMutex = SRWLOCK_INIT;  // non-recursive
    INIT_ONCE languageOnce = INIT_ONCE_STATIC_INIT;
};

extern LanguageState ModuleLanguage;

// Holds the language mutex for a scope.
class LanguageLock : public SrwLockHold {
public:
    LanguageLock() : SrwLockHold(ModuleLanguage.languageMutex, LockMode::Exclusive) {}
};

// The one-time set-up, run by EnsureLanguageLoaded: scans the language files and selects the
// language named by the language-only ini files (beside the module, then in %APPDATA%).
void LoadLanguageOnce();

// EnsureLanguageLoaded with its outcome: true once the set-up has run to its end. Until then the
// language list must not be read (a failed set-up is run again by the next caller).
bool RunLanguageSetUp();

// Fills moduleFolder, moduleBaseName and languageList from the module that holds this code.
void ScanLanguageFiles();

// The language files in folder + "Languages\", in the order the file system lists them;
// template.lng and files that cannot be read are left out. The folder ends with a separator.
std::vector<LanguageFileInfo> ScanLanguageFolder(const std::wstring& folder);

// The two-letter ISO 639 code of the Windows user-interface language, lower-cased; "en" when the
// locale cannot be queried.
std::wstring WindowsUiLanguageCode();

// Which language a setting value ("auto", "tc", a code or a file stem, any case) chooses: the
// index of the language file to load (-1 for none) and the language code.
struct LanguagePick {
    int entry = -1;
    std::wstring code;
};
LanguagePick PickLanguage(const std::vector<LanguageFileInfo>& list, const std::wstring& value,
                          const std::wstring& systemCode);

// First entry whose code, or else whose stem, equals the lower-case code; -1 when none does.
int FindLanguageEntry(const std::vector<LanguageFileInfo>& list, const std::wstring& code);

// Builds and publishes the table of the chosen language (or the equal one built before) and sets
// the German flag. The caller holds the language mutex. The second form takes the Windows language
// code instead of asking.
void SelectLanguage(const std::wstring& value);
void SelectLanguage(const std::wstring& value, const std::wstring& systemCode);
