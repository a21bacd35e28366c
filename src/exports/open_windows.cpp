/*
 * Thin openers that turn what a window or an uninstall did into the result their callers pass on.
 */
#include "exports/open_windows.h"

#include "exports/open_settings.h"
#include "host_link/fs_interface.h"
#include "install/uninstall.h"
#include "ui/order_window.h"
#include "ui/properties_dialog.h"

bool OpenSettingsWindow(HWND window) {
    // True even after a cancelled dialog, so the hook swallows Alt+Enter either way.
    OpenSettings(window);
    return true;
}

bool OpenOrderWindow(HWND window, int type) {
    ShowOrderWindow(window, type);  // whatever the window did, the verb was carried out
    return true;
}

PropertiesResult ShowPropertiesWindow(HWND window, const PluginEntry& entry, int positionCount) {
    return ShowPropertiesDialog(window, entry, positionCount);
}

std::optional<int> UninstallFromProperties(const PluginEntry& entry) {
    // Declining counts as success; no value means the plugin was uninstalled.
    switch (AskAndUninstall(entry, kPanelChangeWaitMs)) {
        case UninstallOutcome::Declined: return FS_EXEC_OK;
        case UninstallOutcome::Failed: return FS_EXEC_ERROR;
        case UninstallOutcome::Uninstalled: break;
    }
    return std::nullopt;
}
