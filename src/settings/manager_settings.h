#pragma once
// The manager's own settings, kept in section [Tovrel] of Total Commander's fsplugin.ini.

#include <string>

enum ThemeMode : int { ThemeAuto = 0, ThemeLight = 1, ThemeDark = 2, ThemeLikeTotalCommander = 3 };
enum ViewMode : int { ViewGrouped = 0, ViewList = 1 };
enum ModifierFlags : int { ModifierAlt = 1, ModifierCtrl = 2, ModifierShift = 4 };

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

std::wstring SettingsIniPath();
void LoadSettings();
int ReadSettingInt(const std::wstring& path, const std::wstring& key, int defaultValue);
void ApplySettings(const ManagerSettings& settings);
void ApplyLanguage();
bool SaveSettings(std::wstring& error);
void ReloadEditorCommand();
int ParseModifierKeys(const std::wstring& text);
std::wstring FormatModifierKeys(int flags);
