#pragma once
// What an install may write, decided before anything is copied: only the plugin's own files, in
// real folders of the plugins folder. A place in the plugin's folder that holds Total Commander's
// configuration (wincmd.ini, the files its sections are redirected to, their backups, fsplugin.ini;
// also one not made yet), a link or a file that also has another name elsewhere (see plain_places),
// and in a folder shared with another registered plugin every file that is there already, stay as
// they are: the archive's files of those places are not copied, and the user is told which. Where
// the plugin's folder, its file or its twin is such a place, the install is refused instead, as it
// could not install the plugin.

#include "config/path_identity.h"

#include <string>
#include <vector>

// Why a place of the plugin's folder was left as it was.
enum class LeftBecause { OtherPlugin, Configuration, Link };

struct LeftPlace {
    std::wstring path;  // as the copy spells it: the target folder and the archive's names
    LeftBecause because = LeftBecause::OtherPlugin;
};

struct InstallWrites {
    std::wstring typeFolder;        // <plugin base folder>\<wlx|wcx|wdx|wfx>
    std::wstring targetFolder;      // the plugin's folder below it
    std::wstring pluginFile;        // relative to the target folder (in a subfolder for some archives)
    std::wstring extractionFolder;  // the extracted archive, whose tree is copied; empty for a file
    std::wstring droppedFolder;     // a dropped file's folder, from which it and its twin are copied
    bool sharedFolder = false;      // another registered plugin uses files in the target folder
    unsigned short ownMachine = 0;  // which files of the tree the copy skips (OnlyOwnBitness)
};

// True with the places the copy leaves (`left`, in the order of the tree); false with the message when
// the plugin's folder, file or twin cannot be written. `configuration` holds the configuration's
// places (UsedFiles' ConfigurationPlaces, there or not).
bool PlanInstallWrites(const InstallWrites& writes, const std::vector<PathIdentity>& configuration,
                       std::vector<LeftPlace>& left, std::wstring& message);
