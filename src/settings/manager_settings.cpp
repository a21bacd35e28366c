/*
 * Moves the manager's settings between the [Tovrel] section of fsplugin.ini and the live
 * ManagerSettings record. LoadSettings builds a fresh record key by key, publishes it with
 * ApplySettings and then brings the editor command and the language into line. SaveSettings goes
 * the other way: it takes over the OpenIniCommand value the file holds, then writes the live
 * record. Both work on the path from SettingsIniPath; without one, loading leaves the defaults and
 * saving fails.
 */
#include "settings/manager_settings.h"

#include "config/ini_file.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "settings/editor_command.h"
#include "settings/language_state.h"

#include <algorithm>

std::atomic<bool> SettingsLoaded{false};
std::wstring HostSettingsIniPath;

namespace {

const wchar_t kSection[] = L"Tovrel";
const wchar_t kOpenIniCommandKey[] = L"OpenIniCommand";

bool ReadSettingBool(const std::wstring& path, const wchar_t* key, bool defaultValue) {
    // Any non-zero number counts as true, 2 as much as 1.
    return ReadSettingInt(path, key, defaultValue ? 1 : 0) != 0;
}

std::wstring BoolText(bool value) { return value ? L"1" : L"0"; }

}  // namespace

std::wstring SettingsIniPath() {
    if (!HostSettingsIniPath.empty()) return HostSettingsIniPath;
    TcContext context;
    std::wstring error;
    // An unknown location is passed on as an empty path: the reading functions answer it with
    // defaults, and SaveSettings turns it into an error.
    if (!context.Locate(error)) return std::wstring();
    size_t separator = context.wincmdIni.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::wstring();
    return context.wincmdIni.substr(0, separator) + L"\\fsplugin.ini";
}

int ReadSettingInt(const std::wstring& path, const std::wstring& key, int defaultValue) {
    if (path.empty()) return defaultValue;
    std::wstring value;
    if (!ReadIniValue(path, kSection, key, value) || value.empty()) return defaultValue;
    return ParseDecimalInt(value);
}

void ApplyLanguage() {
    std::wstring value = LanguageSettingForIndex(CurrentSettings().languageIndex);
    // Must come before the lock below. The set-up takes the same non-recursive mutex, so calling
    // it with the lock held would block this thread for good. If it fails, the language list is
    // not ready and the current language stays.
    if (!RunLanguageSetUp()) return;
    LanguageLock lock;
    SelectLanguage(value);
}

void LoadSettings() {
    // Set before anything is read, so the flag tells that loading has begun, not that the new
    // values are published.
    SettingsLoaded = true;
    const std::wstring path = SettingsIniPath();
    ManagerSettings settings;
    std::wstring value;

    // A number out of range goes to the nearest end: Theme=9 becomes 3.
    settings.theme = std::clamp(ReadSettingInt(path, L"Theme", ThemeAuto), 0, 3);

    if (!path.empty() && ReadIniValue(path, kSection, L"Language", value)) {
        // The replacements cannot chain, since "de" is not "2". The value must be a code before
        // LanguageIndexForSetting looks it up.
        if (value == L"1") value = L"de";  // the older numeric form
        if (value == L"2") value = L"en";
        settings.languageIndex = LanguageIndexForSetting(value.c_str());
    }

    settings.view = std::clamp(ReadSettingInt(path, L"View", ViewGrouped), 0, 1);
    settings.listShowType = ReadSettingBool(path, L"ListShowType", true);
    settings.listShowNumber = ReadSettingBool(path, L"ListShowNumber", false);
    settings.showSettingsEntry = ReadSettingBool(path, L"ShowSettingsEntry", true);
    settings.showOrderEntry = ReadSettingBool(path, L"ShowOrderEntry", true);
    settings.showExtensionFolder = ReadSettingBool(path, L"ShowExtensionFolder", true);

    if (!path.empty() && ReadIniValue(path, kSection, kOpenIniCommandKey, value)) settings.openIniCommand = value;

    settings.storePathWithVariable = ReadSettingBool(path, L"StorePathWithVariable", true);
    settings.onlyOwnBitness = ReadSettingBool(path, L"OnlyOwnBitness", false);
    settings.askBeforeInstall = ReadSettingBool(path, L"AskBeforeInstall", true);
    settings.messageAfterInstall = ReadSettingBool(path, L"MessageAfterInstall", true);
    settings.askBeforeUninstall = ReadSettingBool(path, L"AskBeforeUninstall", true);
    settings.messageAfterUninstall = ReadSettingBool(path, L"MessageAfterUninstall", true);
    settings.reorderHotkey = ReadSettingBool(path, L"ReorderHotkey", false);
    settings.toggleHotkey = ReadSettingBool(path, L"ToggleHotkey", true);

    if (!path.empty() && ReadIniValue(path, kSection, L"ReorderKeys", value) && !value.empty())
        settings.reorderKeys = ParseModifierKeys(value);

    // Publishing comes before ApplyLanguage, which takes the language index from CurrentSettings()
    // and would otherwise select the previous language.
    ApplySettings(settings);
    ResolveEditorCommand();
    ApplyLanguage();
}

bool SaveSettings(std::wstring& error) {
    const std::wstring path = SettingsIniPath();
    if (path.empty()) {
        // With no path to report, the bare file name stands in as the error text.
        error = L"fsplugin.ini";
        return false;
    }

    // OpenIniCommand is only ever set by editing fsplugin.ini by hand, possibly while the settings
    // dialog was open: a line the file holds is left exactly as it is, and the live settings take
    // its value. Without the line the file holds no command, and an empty one is written.
    // A file that cannot be read is not written either, so the value in memory is kept for it.
    bool fileHasCommand = false;
    IniFile file;
    if (file.Load(path)) {
        std::wstring fileCommand;
        fileHasCommand = file.FindKey(kSection, kOpenIniCommandKey, &fileCommand) >= 0;
        const std::wstring command = fileHasCommand ? TrimWhitespace(fileCommand) : std::wstring();
        // Changes only this field of the live record, so the other settings are not disturbed. The
        // live copy gets the trimmed command, while the line in the file keeps its blanks.
        UpdateSettings([&command](ManagerSettings& settings) { settings.openIniCommand = command; });
    }
    // Taken after the update, because UpdateSettings publishes a new copy; a reference fetched
    // earlier would still show the old command.
    const ManagerSettings& s = CurrentSettings();

    // The language is stored as its setting text, not as an index: an index from 2 up is a
    // position in the scanned list and can mean another file once files are added or removed.
    std::vector<KeyValue> pairs = {
        {L"Theme", std::to_wstring(s.theme)},
        {L"Language", LanguageSettingForIndex(s.languageIndex)},
        {L"View", std::to_wstring(s.view)},
        {L"ListShowType", BoolText(s.listShowType)},
        {L"ListShowNumber", BoolText(s.listShowNumber)},
        {L"ShowSettingsEntry", BoolText(s.showSettingsEntry)},
        {L"ShowOrderEntry", BoolText(s.showOrderEntry)},
        {L"ShowExtensionFolder", BoolText(s.showExtensionFolder)},
        {kOpenIniCommandKey, s.openIniCommand},
        {L"StorePathWithVariable", BoolText(s.storePathWithVariable)},
        {L"OnlyOwnBitness", BoolText(s.onlyOwnBitness)},
        {L"AskBeforeInstall", BoolText(s.askBeforeInstall)},
        {L"MessageAfterInstall", BoolText(s.messageAfterInstall)},
        {L"AskBeforeUninstall", BoolText(s.askBeforeUninstall)},
        {L"MessageAfterUninstall", BoolText(s.messageAfterUninstall)},
        {L"ReorderHotkey", BoolText(s.reorderHotkey)},
        {L"ToggleHotkey", BoolText(s.toggleHotkey)},
        {L"ReorderKeys", FormatModifierKeys(s.reorderKeys)},
    };
    // Takes the command out of the pairs to write; otherwise its trimmed form would replace the
    // line edited by hand. When the file has no such line, the pair stays and adds an empty one.
    if (fileHasCommand) {
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [](const KeyValue& pair) { return pair.key == kOpenIniCommandKey; }),
                    pairs.end());
    }
    return WriteIniValues(path, kSection, pairs, error);
}
