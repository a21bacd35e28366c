#pragma once
// The windows that the execute verbs and the hotkeys open, and the uninstall that the properties
// dialog asks for: each is one call into the user interface or the installer, kept here so that the
// decisions leading to them stay testable without a window.

#include "config/plugin_records.h"
#include "ui/properties_result.h"

#include <windows.h>

#include <optional>

// The settings dialog with everything that follows its OK (OpenSettings). True when it ran.
bool OpenSettingsWindow(HWND window);

// The order window on a plugin type, 0 to 3 (ShowOrderWindow). True when it ran.
bool OpenOrderWindow(HWND window, int type);

// The properties dialog on a copy of the entry; positionCount is the number of enabled plugins of
// its type. A dialog whose window cannot be made comes back not accepted.
PropertiesResult ShowPropertiesWindow(HWND window, const PluginEntry& entry, int positionCount);

// Uninstalling after the properties dialog's Uninstall: the question (when AskBeforeUninstall is on
// and the host can ask), UninstallPlugin, then ReportUninstall, or the failure message with the
// error. None when the plugin was uninstalled (the panel is then reread); otherwise the
// FsExecuteFileW result to return at once (0 after No, 1 after a failure).
std::optional<int> UninstallFromProperties(const PluginEntry& entry);
