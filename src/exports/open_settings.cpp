/*
 * Lets the dialog edit a copy of the live settings and, once accepted, carries it into memory, the
 * hook, the file and the panel.
 */
#include "exports/open_settings.h"

#include "exports/keyboard_hook.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "ui/settings_dialog.h"

void OpenSettings(HWND window) {
    if (!SettingsLoaded) LoadSettingsAndInstallHook();
    ManagerSettings settings = CurrentSettings();
    // Leaving here on a cancelled dialog drops only the copy.
    if (!ShowSettingsDialog(window, settings, SettingsIniPath())) return;

    ApplySettings(settings);
    ResetHotkeyCrashCount();  // a hotkey switched off after crashes may be on again
    InstallKeyboardHook();
    ApplyLanguage();
    std::wstring error;
    // A failed save only shows a message; the new settings stay in force for this session.
    if (!SaveSettings(error)) {
        ShowMessage(std::wstring(UiText(L"Die Einstellungen konnten nicht gespeichert werden:",
                                        L"The settings could not be saved:")) +
                    L"\r\n" + ConfigErrorText(error));
    }
    // Dropped before the refresh, so that the reread cannot meet listings built under the old
    // settings.
    InvalidateListings();
    RefreshPanel(window, RefreshMode::Post);
}

int WINAPI FsConfigure(HWND parentWindow, void*) {
    GuardExport([&] { OpenSettings(parentWindow); });
    return 0;
}
