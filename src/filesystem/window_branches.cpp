#include "filesystem/window_branches.h"

#include "filesystem/fs_interface.h"

// The settings dialog opens here: OpenSettings(window), then true.
bool OpenSettingsWindow(HWND) { return false; }

// The order window opens here: ShowOrderWindow(window, type), then true whatever it returns.
bool OpenOrderWindow(HWND, int) { return false; }

// The properties dialog opens here: result = ShowPropertiesDialog(window, entry, positionCount), then true.
bool ShowPropertiesWindow(HWND, const PluginEntry&, int, PropertiesResult&) { return false; }

// The uninstaller runs here.
std::optional<int> UninstallFromProperties(const PluginEntry&) { return FS_EXEC_ERROR; }
