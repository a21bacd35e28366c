#pragma once
// The folder a plugin is installed into, below its type folder: the archive's defaultdir, else the
// plugin file's stem, as long as the name can be made as a folder and wincmd.ini can hold the
// plugin's path in it. A folder in which another registered plugin uses a file is not taken: the
// plugin goes into "<name> (2)", "<name> (3)" and so on instead. An update of the plugin itself (its
// own file name, registered in that folder) goes where it went before.

#include "config/path_identity.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"
#include "install/used_files.h"

#include <string>
#include <vector>

struct InstallFolderRequest {
    std::wstring typeFolder;        // <plugin base folder>\<wlx|wcx|wdx|wfx>
    std::wstring defaultDir;        // the archive's defaultdir (its last component), may be empty
    std::wstring pluginFile;        // relative to the source folder; may lie in a subfolder of an archive
    std::wstring extractionFolder;  // the extracted archive, whose whole tree is copied; empty for a file
};

// True with the folder to install into, decided on `used`, the files of the registrations as they
// are now (read under the configuration lock that the caller holds through the install). False with
// the message to show: a sentence naming the plugin file when neither name can be a folder, the
// code-page text when wincmd.ini cannot hold the plugin's path under either name, or the text naming
// a file of another plugin that the install would replace.
// `read` holds the configuration that `used` was read from.
bool ChooseInstallFolder(const TcContext& context, ConfigFiles& read, PluginType type,
                         const InstallFolderRequest& request, const UsedFiles& used, std::wstring& targetFolder,
                         std::wstring& message);

// What other plugins have in the folder: the used files at or below it, apart from the plugin file
// (relative to the folder) and its twin. Not empty when the folder is shared with another plugin.
std::vector<PathIdentity> OtherPluginsFiles(const UsedFiles& used, const std::wstring& folder,
                                            const std::wstring& pluginFile);

// A name that can be made as a folder below the type folder: not empty, at most 255 characters, none
// of the characters \ / : * ? " < > | or a control character, not ending in a dot or a blank (Windows
// would drop them and make another folder; "." and ".." end so too), and no device name (CON, PRN,
// AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$), with or without an extension.
bool IsUsableFolderName(const std::wstring& name);

// The message for a plugin path that wincmd.ini's code page cannot hold.
std::wstring CodePageText(const std::wstring& path);
