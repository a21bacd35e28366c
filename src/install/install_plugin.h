#pragma once
// Installing a plugin that was copied into the file system: a plugin file (.wlx, .wcx, .wdx, .wfx,
// each also with "64") or an archive holding one. The archive is unpacked by tar.exe into a
// temporary folder; pluginst.inf names the plugin, or the top folder is scanned for it. The plugin
// is checked for this Total Commander's processor type, the user is asked, its files are copied into
// <plugin base folder>\<wlx|wcx|wdx|wfx>\<folder>, and it is registered in wincmd.ini.

#include "config/plugin_file.h"
#include "install/install_targets.h"
#include "install/taken_registrations.h"

#include <string>
#include <vector>

enum InstallResult : int {
    Installed = 0,  // copied and registered (or, for a plugin registered already, updated); installedName is set
    Failed = 1,     // stopped; message holds the reason, and the plugins folder is as it was (what could
                    // not be put back is told in the message too)
    Cancelled = 2,  // the user answered No, or cancelled the question for a packer's extensions
};

// What an install did beyond its result, for the message after it.
struct InstallDetails {
    // The dropped plugin file is itself the installed file (it was dropped from its own install
    // folder, so nothing was copied): a move must then keep it.
    bool sourceIsInstalled = false;
    // The plugin was registered already (active or switched off, under its file or its twin): its
    // files were updated and its registration kept as it was.
    bool updated = false;
    bool switchedOff = false;  // updated, and none of its registrations is active
    // Places of the plugin's folder that stayed as they were, and why (see install_targets): the
    // archive's files of those places were not copied.
    std::vector<LeftPlace> leftPlaces;
    // What the registration took from other plugins: extensions of other packers, or the root name of
    // another file-system plugin.
    std::vector<TakenRegistration> taken;
};

// The temporary folder of an archive is always in the recycle bin when this returns. The out texts
// are only assigned, never cleared. `ownMachine` is the processor type of the Total Commander that
// loads the plugin (this build's, unless a test plays the other build).
//
// Nothing is copied before every question has been answered, and nothing but the plugin's own files
// is written (see install_targets). An install that fails after it began to copy takes back what it
// copied and puts back what it replaced; what could not be is told after the message of the failure.
// The configuration lock is held from the choice of the folder to the registration, and never while
// the user is asked something.
InstallResult InstallPlugin(const std::wstring& localPath, std::wstring& installedName, std::wstring& message,
                            unsigned short ownMachine = OwnMachineType, InstallDetails* details = nullptr);
