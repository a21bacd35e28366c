/*
 * Finds the language files beside the module and keeps the current translation table in the global
 * ModuleLanguage. The one-time set-up runs LoadLanguageOnce under the language mutex: it learns
 * the module's folder and name, scans the file headers into languageList, reads a setting from an
 * ini file and passes it to SelectLanguage. PickLanguage turns such a value into a list entry and
 * a code; SelectLanguage then reads that file in full and publishes its table. A later change of
 * language calls SelectLanguage again under the same mutex, without a new scan.
 */
#include "settings/language_state.h"

#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "settings/tc_language.h"

LanguageState ModuleLanguage;

namespace {

constexpr DWORD kModulePathChars = 520;

struct ModuleName {
    std::wstring folder;    // with its trailing separator
    std::wstring baseName;  // file name without its last extension
};

// The module that holds this code: the plugin DLL inside Total Commander, not the host's program.
ModuleName OwnModuleName() {
    HMODULE module = nullptr;
    // The address of a function in this module identifies the module. The reference count is left
    // alone, so no FreeLibrary is owed for the handle.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModuleName), &module);
    wchar_t buffer[kModulePathChars] = {};
    DWORD length = module ? GetModuleFileNameW(module, buffer, kModulePathChars) : 0;
    // A path that does not fit makes the call return the full buffer size, 520; the string then
    // takes the 519 characters before the terminator. Without a module the length is 0, and folder
    // and base name end up empty.
    std::wstring path(buffer, length < kModulePathChars ? length : kModulePathChars - 1);

    ModuleName name;
    size_t separator = path.find_last_of(L"\\/");
    name.folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
    std::wstring file = separator == std::wstring::npos ? path : path.substr(separator + 1);
    size_t dot = file.rfind(L'.');
    // Only the last extension goes: "a.b.wfx" gives "a.b".
    name.baseName = dot == std::wstring::npos ? file : file.substr(0, dot);
    return name;
}

// Reads [moduleBaseName] Language from one of the language-only ini files (at most 63 characters).
std::wstring ReadLanguageOnlySetting(const std::wstring& iniPath) {
    if (iniPath.empty()) return std::wstring();
    wchar_t value[64] = {};
    GetPrivateProfileStringW(ModuleLanguage.moduleBaseName.c_str(), L"Language", L"", value, 64, iniPath.c_str());
    return value;
}

}  // namespace

std::vector<LanguageFileInfo> ScanLanguageFolder(const std::wstring& folder) {
    std::vector<LanguageFileInfo> list;
    const std::wstring languages = folder + L"Languages\\";
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((languages + L"*.lng").c_str(), &data));
    if (!find) return list;
    do {
        std::wstring name = data.cFileName;
        std::wstring stem = ToLowerCase(name);
        // Cuts the four characters of ".lng".
        stem = stem.size() >= 4 ? stem.substr(0, stem.size() - 4) : std::wstring();
        // In a do loop, continue jumps to the FindNextFileW condition, so the scan still moves on
        // to the next file.
        if (stem == L"template") continue;

        LanguageFileInfo info;
        info.path = languages + name;
        LanguageFile file;
        // Only the header is read here; the translations are loaded when SelectLanguage picks the
        // file.
        if (!ReadLanguageFile(info.path, file, true)) continue;
        // Both sources are already lower-cased, which the exact comparisons in FindLanguageEntry
        // rely on.
        info.code = file.code.empty() ? stem : file.code;
        info.displayName = file.displayName.empty() ? stem : file.displayName;
        info.stem = stem;
        list.push_back(std::move(info));
    } while (FindNextFileW(find.Get(), &data));
    return list;
}

void ScanLanguageFiles() {
    ModuleName module = OwnModuleName();
    ModuleLanguage.moduleFolder = module.folder;
    ModuleLanguage.moduleBaseName = module.baseName;
    ModuleLanguage.languageList = ScanLanguageFolder(module.folder);
}

void LoadLanguageOnce() {
    LanguageLock lock;
    // Has to come first: both ini paths below are built from the module names it stores, and
    // SelectLanguage searches the list it fills.
    ScanLanguageFiles();
    std::wstring value = ReadLanguageOnlySetting(ModuleLanguage.moduleFolder + ModuleLanguage.moduleBaseName + L".ini");
    // The file in %APPDATA% is asked only when the one beside the module gives nothing. If both
    // are empty, the Windows language is chosen.
    if (value.empty()) value = ReadLanguageOnlySetting(AppDataSettingsPath());
    SelectLanguage(value);
}

bool RunLanguageSetUp() {
    OneTimeSetUp setUp(ModuleLanguage.languageOnce);
    if (!setUp.Begun()) return false;
    if (!setUp.Pending()) return true;
    // A set-up that throws, or faults under a guard, does not count: the next caller runs it again.
    bool done = false;
    try {
        LoadLanguageOnce();
        done = true;
    } catch (...) {
    }
    setUp.Complete(done);
    return done;
}

// Drops the outcome. A caller that goes on to use the language list needs RunLanguageSetUp, as in
// ApplyLanguage.
void EnsureLanguageLoaded() { RunLanguageSetUp(); }

std::wstring AppDataSettingsPath() {
    wchar_t appData[260] = {};
    DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, 260);
    // A longer value is not used: a cut path would name a file that is not meant.
    if (length == 0 || length >= 260) return std::wstring();
    return std::wstring(appData, length) + L"\\TCPlugin-" + ModuleLanguage.moduleBaseName + L".ini";
}

std::wstring WindowsUiLanguageCode() {
    wchar_t name[16] = {};
    LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, name, 16) == 0) return L"en";
    return ToLowerCase(name);
}

int FindLanguageEntry(const std::vector<LanguageFileInfo>& list, const std::wstring& code) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Code and stem are tested entry by entry, so an earlier file whose stem matches wins over
        // a later one whose code does.
        if (list[i].code == code || list[i].stem == code) return static_cast<int>(i);
    }
    return -1;
}

LanguagePick PickLanguage(const std::vector<LanguageFileInfo>& list, const std::wstring& value,
                          const std::wstring& systemCode) {
    std::wstring wanted = ToLowerCase(value);
    if (wanted == L"auto") wanted.clear();
    if (wanted == L"tc") {
        wanted = TotalCommanderLanguageCode();
        // With no language known from Total Commander, "tc" acts like "auto".
        if (wanted.empty()) wanted = systemCode;
    }

    LanguagePick pick;
    if (!wanted.empty()) pick.entry = FindLanguageEntry(list, wanted);
    // A language without a file falls back to the Windows one: value "FR" with no fr file and
    // system code "de" gives code "de" and the entry of the de file. The code is kept even if that
    // entry is -1 too.
    if (wanted.empty() || pick.entry < 0) {
        pick.code = systemCode;
        pick.entry = FindLanguageEntry(list, systemCode);
    } else {
        pick.code = wanted;
    }
    return pick;
}

void SelectLanguage(const std::wstring& value) { SelectLanguage(value, WindowsUiLanguageCode()); }

void SelectLanguage(const std::wstring& value, const std::wstring& systemCode) {
    LanguagePick pick = PickLanguage(ModuleLanguage.languageList, value, systemCode);
    // Stays empty when there is no entry or its file cannot be read; the empty table is published
    // like any other, so the previous language does not linger.
    auto table = std::make_unique<LanguageStrings>();
    std::wstring code = pick.code;
    if (pick.entry >= 0) {
        const LanguageFileInfo& entry = ModuleLanguage.languageList[pick.entry];
        LanguageFile file;
        if (ReadLanguageFile(entry.path, file, false)) {
            *table = std::move(file.strings);
            // The setting may have named the file by its stem. With stem "deutsch" and code "de",
            // this replacement is what makes the German flag true.
            code = entry.code;
        }
    }
    ModuleLanguage.GermanFlag.exchange(code == L"de");
    // Texts handed out stay valid until unload, so no table is ever freed; a table equal to one
    // built before (the same language chosen again, every loading of the settings) is that one.
    const LanguageStrings* published = nullptr;
    for (const std::unique_ptr<LanguageStrings>& loaded : ModuleLanguage.loadedTables)
        if (*loaded == *table) published = loaded.get();
    if (!published) {
        // Taken before the move empties the pointer. The table itself stays at its address on the
        // heap, even when the vector grows.
        published = table.get();
        ModuleLanguage.loadedTables.push_back(std::move(table));
    }
    // Comes last, when the table is complete and owned by loadedTables, because currentTable is an
    // atomic that can be read without the mutex.
    ModuleLanguage.currentTable.exchange(published);
}
