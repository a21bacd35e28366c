#include "filesystem/open_settings.h"

#include "filesystem/export_guard.h"
#include "filesystem/host_link.h"
#include "filesystem/listings.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "ui/settings_dialog.h"

namespace {

constexpr UINT kTotalCommanderCommand = WM_USER + 51;
constexpr WPARAM kRereadSource = 540;

// Asks the host's top-level window to reread its panel, without waiting.
void PostPanelRefresh(HWND window) {
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (top) PostMessageW(top, kTotalCommanderCommand, kRereadSource, 0);
}

}  // namespace

void OpenSettings(HWND window) {
    if (!SettingsLoaded) LoadSettings();
    ManagerSettings settings = CurrentSettings;
    if (!ShowSettingsDialog(window, settings, SettingsIniPath())) return;

    ApplySettings(settings);
    // The hotkeys' crash count goes back to 0 and the keyboard hook is installed here, once the
    // hotkeys exist.
    ApplyLanguage();
    std::wstring error;
    if (!SaveSettings(error)) {
        ShowMessage(std::wstring(UiText(L"Die Einstellungen konnten nicht gespeichert werden:",
                                        L"The settings could not be saved:")) +
                    L"\r\n" + error);
    }
    InvalidateListings();
    PostPanelRefresh(window);
}

int WINAPI FsConfigure(HWND parentWindow, void*) {
    GuardExport([&] { OpenSettings(parentWindow); });
    return 0;
}
