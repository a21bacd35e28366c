#pragma once
// Installing a plugin that was copied into the file system: a plugin file (.wlx, .wcx, .wdx, .wfx,
// each also with "64") or an archive holding one. The archive is unpacked by tar.exe into a
// temporary folder; pluginst.inf names the plugin, or the top folder is scanned for it. The plugin
// is checked for this Total Commander's processor type, the user is asked, its files are copied into
// <plugin base folder>\<wlx|wcx|wdx|wfx>\<folder>, and it is registered in wincmd.ini.

#include "config/plugin_file.h"

#include <string>

enum InstallResult : int {
    Installed = 0,  // copied and registered; installedName is set
    Failed = 1,     // stopped; message holds the reason
    Cancelled = 2,  // the user answered No
};

// The temporary folder of an archive is always in the recycle bin when this returns. The out texts
// are only assigned, never cleared. `ownMachine` is the processor type of the Total Commander that
// loads the plugin (this build's, unless a test plays the other build). `sourceIsInstalled`, when
// given, is set to true when the dropped plugin file is itself the installed file (it was dropped
// from its own install folder, so nothing was copied): a move must then keep it.
//
// The configuration lock is held from the choice of the folder to the registration, and never while
// the user is asked something.
InstallResult InstallPlugin(const std::wstring& localPath, std::wstring& installedName, std::wstring& message,
                            unsigned short ownMachine = OwnMachineType, bool* sourceIsInstalled = nullptr);
