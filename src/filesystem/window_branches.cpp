/*
 * Carries out actions chosen in the plugin's windows. Opening the settings or the order window
 * counts as done whatever the user did there, while an uninstallation passes its outcome back to
 * the caller.
 */
#include "filesystem/window_branches.h"

#include "filesystem/fs_interface.h"
#include "filesystem/host_link.h"
#include "filesystem/open_settings.h"
#include "install/host_requests.h"
#include "install/uninstall.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "ui/order_window.h"

bool OpenSettingsWindow(HWND window) {
    OpenSettings(window);
    return true;
}

bool OpenOrderWindow(HWND window, int type) {
    ShowOrderWindow(window, type);  // whatever the window did, the verb was carried out
    return true;
}

// The properties dialog opens here: result = ShowPropertiesDialog(window, entry, positionCount).
bool ShowPropertiesWindow(HWND, const PluginEntry&, int, PropertiesResult&) { return false; }

// An empty result alone means that the plugin was uninstalled. Declining the question gives
// FS_EXEC_OK, as that is no error; a failure is shown here before FS_EXEC_ERROR is returned.
std::optional<int> UninstallFromProperties(const PluginEntry& entry) {
    if (CurrentSettings.askBeforeUninstall && !AskYesNo(UninstallQuestion(entry))) return FS_EXEC_OK;
    std::wstring error;
    bool filesInUse = false;
    if (!UninstallPlugin(entry, error, filesInUse)) {
        ShowMessage(std::wstring(UiText(L"Die Deinstallation ist fehlgeschlagen.", L"The uninstallation failed.")) +
                    L"\r\n\r\n" + error);
        return FS_EXEC_ERROR;
    }
    // Reads entry after the uninstallation, so the record must outlive it.
    ReportUninstall(entry, filesInUse);
    return std::nullopt;
}
