#pragma once
// Uninstalling a plugin: its lines leave wincmd.ini (active and disabled, in every file they are
// redirected to), then its files go to the recycle bin: its own install folder (the folder directly
// below the type folder that it lies in, also from a subfolder of it), or else the plugin file and
// its twin of the other processor type. Only the plugin's own files ever go: a file or folder that
// a remaining registration uses stays, and a registration whose path names no plugin file (a
// folder, Total Commander's folder, any other file) loses its line and nothing on disk; so does
// every registration when the remaining ones cannot all be read. Files that no recycle bin takes are
// destroyed only after the user said so, asked with the configuration lock let go, and only while
// no registration uses them by then. Files that are still there afterwards (Total Commander holds
// them, or the user chose not to destroy them) stay, and the user is told they can be deleted after a
// restart.
//
// FsDeleteFileW and the properties dialog's Uninstall button both go through AskAndUninstall: the
// question (optional), UninstallPlugin, then ReportUninstall or the failure message.

#include "config/change_wait.h"
#include "config/plugin_records.h"

#include <string>

std::wstring UninstallQuestion(const PluginEntry& entry);

// What became of the files of an unregistered plugin.
enum class PluginFiles {
    Removed,    // in the recycle bin (or there were none)
    Left,       // some file or the folder is still there: Total Commander holds it, or no recycle bin
                // could take it and the user chose not to destroy it
    NotOwn,     // the registered path names no plugin file: nothing on disk was touched
    Shared,     // a remaining registration uses them: they stay
    Unchecked,  // the remaining registrations could not all be read: nothing on disk was touched
    ConfigurationKept,  // the plugin's files went, but its folder holds configuration files: it stays
};

// False with `error` when wincmd.ini cannot be found or the registration not removed; nothing on disk
// is touched then. On success `files` tells what became of the plugin's files; with Unchecked
// `error` tells why the other registrations could not be read, with ConfigurationKept it lists the
// configuration files (one a line) for which the folder stayed. `changeWaitMs`: how long it waits for
// another change of the configuration (kPanelChangeWaitMs on Total Commander's own thread).
bool UninstallPlugin(const PluginEntry& entry, std::wstring& error, PluginFiles& files,
                     unsigned long changeWaitMs = kChangeWaitMs);

// The restart notice, and the message for `files`: the uninstalled message when MessageAfterUninstall
// is on; files left behind are reported whatever the setting says (`detail`: what UninstallPlugin
// wrote into its error).
void ReportUninstall(const PluginEntry& entry, PluginFiles files, const std::wstring& detail = std::wstring());

enum class UninstallOutcome { Declined, Failed, Uninstalled };

// Asks first when AskBeforeUninstall is on (no question without the host's request callback),
// uninstalls, and reports the result or shows the failure.
UninstallOutcome AskAndUninstall(const PluginEntry& entry, unsigned long changeWaitMs = kChangeWaitMs);
