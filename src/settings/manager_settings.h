#pragma once
// The manager's own settings, kept in section [Tovrel] of Total Commander's fsplugin.ini.

#include "settings/modifier_keys.h"

#include <string>

enum ThemeMode : int { ThemeAuto = 0, ThemeLight = 1, ThemeDark = 2, ThemeLikeTotalCommander = 3 };
enum ViewMode : int { ViewGrouped = 0, ViewList = 1 };

struct ManagerSettings {
    int theme = ThemeAuto;
    int languageIndex = 0;  // 0 automatic, 1 like Total Commander, 2 + i language file i
    int view = ViewGrouped;
    bool listShowType = true;
    std::wstring openIniCommand;
    bool showSettingsEntry = true;
    bool showOrderEntry = true;
    bool showExtensionFolder = true;
    bool listShowNumber = false;
    bool storePathWithVariable = true;
    bool onlyOwnBitness = false;
    bool askBeforeInstall = true;
    bool messageAfterInstall = true;
    bool askBeforeUninstall = true;
    bool messageAfterUninstall = true;
    bool reorderHotkey = false;
    bool toggleHotkey = true;
    int reorderKeys = ModifierCtrl | ModifierAlt;
};

// Module-wide state: the live settings every subsystem reads, whether they were loaded, the
// fsplugin.ini path the host passed, and the resolved editor command for plugin ini files.
extern ManagerSettings CurrentSettings;
extern bool SettingsLoaded;
extern std::wstring HostSettingsIniPath;
extern std::wstring EditorCommand;

// fsplugin.ini: the host's path, else the file beside wincmd.ini; "" when neither is known.
std::wstring SettingsIniPath();
// Reads every key into a fresh record, makes it current, resolves the editor command and applies
// the language. Missing files, sections, keys and empty values keep the defaults.
void LoadSettings();
// The integer value of [Tovrel] key, or the default when the path is empty, the key is missing
// or its value is empty.
int ReadSettingInt(const std::wstring& path, const std::wstring& key, int defaultValue);
void ApplySettings(const ManagerSettings& settings);
// Selects the language of CurrentSettings.languageIndex.
void ApplyLanguage();
// Writes all keys of CurrentSettings to [Tovrel] without a backup, keeping the rest of the file.
// The editor command is not the dialog's to change: the value the file holds is kept.
bool SaveSettings(std::wstring& error);
// Reads OpenIniCommand again and resolves EditorCommand, so that a hand edit takes effect at once.
void ReloadEditorCommand();
