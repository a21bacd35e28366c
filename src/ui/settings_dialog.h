#pragma once
// The settings dialog: the manager's own settings on five pages (Appearance, Installation,
// Notifications, Order, Info). It edits a ManagerSettings record and writes no file; the caller
// applies and saves what it returns.

#include "settings/manager_settings.h"
#include "ui/build_info.h"
#include "ui/custom_dialog.h"

#include <windows.h>

#include <string>

// Shows the dialog for `parent`; true when OK (or Enter) closed it, and only then are the fields of
// `settings` overwritten (openIniCommand never). The dialog's colours follow the live settings.
bool ShowSettingsDialog(HWND parent, ManagerSettings& settings, const std::wstring& settingsFilePath);

// The parts of ShowSettingsDialog, for building the dialog without running it:
// the pages and their rows from the settings (the theme must be built first; the Info page names
// `maker` and links to its website when it has one) ...
void BuildSettingsDialog(CustomDialog& dialog, const ManagerSettings& settings, const std::wstring& settingsFilePath,
                         const MakerInfo& maker = ThisBuildsMaker());
// ... every rectangle for the theme's DPI, returning the client size ...
SIZE LayoutSettingsDialog(CustomDialog& dialog);
// ... and the values of the rows written back into a settings record.
void ReadSettingsDialog(const CustomDialog& dialog, ManagerSettings& settings);

// The key-combination row's bits (0 Ctrl, 1 Alt, 2 Shift) and ModifierFlags (Alt 1, Ctrl 2, Shift 4).
int ChoiceBitsFromModifiers(int modifiers);
int ModifiersFromChoiceBits(int bits);

// Pages and rows of the dialog, by position.
enum SettingsPage : int { PageAppearance = 0, PageInstallation, PageNotifications, PageOrder, PageInfo };
