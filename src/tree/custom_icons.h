#pragma once
// The icons Total Commander shows for the entries of the file system: the folder icon with a small
// plug for the type folders and the "By extension" folder, a gear for Settings, two arrows for
// Order, and a plug in colour or in grey for an enabled or a disabled plugin. Each is loaded or
// composed once per size and kept until the module is unloaded; Total Commander is told not to
// destroy them and caches them under the key written back into the name.

#include <windows.h>

// Icon resources of the module (resources/tovrel.rc).
constexpr int kPluginOnIcon = 1;
constexpr int kPluginOffIcon = 2;
constexpr int kSettingsIcon = 3;
constexpr int kOrderIcon = 4;

// Results and flags of FsExtractCustomIconW.
constexpr int FS_ICON_USEDEFAULT = 0;
constexpr int FS_ICON_EXTRACTED = 1;
constexpr int FS_ICONFLAG_SMALL = 1;

// Windows' folder icon (small or large) with the plug over its lower right corner; null when the
// system has no folder icon to give.
HICON ComposeFolderIcon(bool small);
// The same over a given folder icon, the plug loaded from `resources` (a module holding icon
// resource kPluginOnIcon). The folder icon stays the caller's.
HICON ComposeFolderIconFrom(HICON folder, HINSTANCE resources);

// The icon of the entry or folder at a path, in the size the flags ask for: FS_ICON_EXTRACTED with the
// icon in `icon` and its cache key written back into `remoteName` (a buffer of MAX_PATH characters),
// or FS_ICON_USEDEFAULT.
int ExtractEntryIcon(WCHAR* remoteName, int flags, HICON* icon);
