#pragma once
// The manager's own settings, kept in section [Tovrel] of Total Commander's fsplugin.ini.

#include "config/thread_holds.h"
#include "settings/modifier_keys.h"

#include <atomic>
#include <cstddef>
#include <functional>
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

bool operator==(const ManagerSettings& a, const ManagerSettings& b);
inline bool operator!=(const ManagerSettings& a, const ManagerSettings& b) { return !(a == b); }

// The live settings every subsystem reads. Total Commander calls in on several threads while the
// settings may be replaced (FsSetDefaultParams, the settings dialog's OK), so they are published
// as whole copies under a lock, and every export works on one copy: the one published when it was
// called (SettingsSnapshot, taken by GuardExport), or the one it published itself since. Outside
// an export it is the copy published last. Every copy stays until the module is unloaded, so a
// reference to one never dangles; a record equal to one published before is not copied again.
const ManagerSettings& CurrentSettings();
// Publishes a copy of the record as the live settings; the calling thread's snapshots follow it.
void ApplySettings(const ManagerSettings& settings);
// Changes fields of the live settings and publishes the result, as one step under the lock.
void UpdateSettings(const std::function<void(ManagerSettings&)>& change);

// Holds the settings published now for the calling thread while it lives: CurrentSettings() gives
// this copy until the scope ends (or the thread publishes another). Scopes nest; each takes the
// copy published when it began. The thread's snapshots are kept apart from these owners, which stand
// in the thread's list of holds: a snapshot whose frame the host jumped out of leaves with the holds
// of that call, and nothing is read from or written to its frame.
class SettingsSnapshot {
public:
    SettingsSnapshot();
    ~SettingsSnapshot();
    SettingsSnapshot(const SettingsSnapshot&) = delete;
    SettingsSnapshot& operator=(const SettingsSnapshot&) = delete;

private:
    size_t depth_ = 0;  // how many snapshots the thread had before this one
    bool pushed_ = false;
    ThreadHold hold_;
};

// The thread ends: its snapshots' memory is given back.
void EndSettingsSnapshots();
// Gives the settings' thread slot back; the module is being unloaded.
void ReleaseSettingsSnapshots();

// Module-wide state: whether the settings were loaded (exports on any thread load them at their first
// call when the host has not), the fsplugin.ini path the host passed, and the resolved editor
// command for plugin ini files (written under a lock of its own: read it through ReloadEditorCommand
// where another thread may load the settings).
extern std::atomic<bool> SettingsLoaded;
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
// Selects the language of CurrentSettings().languageIndex.
void ApplyLanguage();
// Writes all keys of CurrentSettings() to [Tovrel] without a backup, keeping the rest of the file.
// The editor command is not the dialog's to change: the value the file holds is kept.
bool SaveSettings(std::wstring& error);
// Reads OpenIniCommand again and resolves EditorCommand, so that a hand edit takes effect at once;
// returns the command.
std::wstring ReloadEditorCommand();

