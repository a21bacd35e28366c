#pragma once
// What belongs to whom on disk. A file that a registration in wincmd.ini names, or the twin of the
// other processor type beside it (which Total Commander loads in its place), is used: installing or
// uninstalling one registration moves, overwrites or deletes no file that another one uses. Every
// decision is made on the file's identity (long path, volume and index; config/path_identity), never
// on the text of a path that came from wincmd.ini or an archive.

#include "config/path_identity.h"
#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <string>
#include <vector>

// One registration: its kind, whether it is active, and its file's place in UsedFiles::files.
struct UsedRegistration {
    PluginType type = Lister;
    bool enabled = true;
    size_t file = 0;
};

// UsedFiles::twinOf of a file that a registration names itself (not only as the twin of another).
constexpr size_t kNamedItself = static_cast<size_t>(-1);

struct UsedFiles {
    std::vector<PathIdentity> files;  // each distinct path once
    std::vector<size_t> twinOf;       // per file: the registered file it is the twin of, or kNamedItself
    std::vector<UsedRegistration> registrations;
};

// The files of every registration in wincmd.ini as it is now (active and inactive, all four kinds),
// each with its twin, each distinct path identified once however many lines name it. False with the
// error of RegisteredPlugins when they cannot all be read:
// then no file may be taken for unused. Hold the configuration lock around the read and what is
// decided on it, so that no registration comes or goes in between.
bool ReadUsedFiles(const TcContext& context, UsedFiles& used, std::wstring& error);
// The same, with the configuration read into `files` (see RegisteredPlugins).
bool ReadUsedFiles(const TcContext& context, ConfigFiles& files, UsedFiles& used, std::wstring& error);

// The message for used files that could not be read: a lead sentence and the error.
std::wstring UsedFilesUnreadText(const std::wstring& error);

bool IsUsed(const UsedFiles& used, const PathIdentity& file);

// The used files at or below the folder, apart from those that are one of `own`.
std::vector<PathIdentity> UsedFilesBelow(const UsedFiles& used, const PathIdentity& folder,
                                         const std::vector<PathIdentity>& own = {});

// A plugin file name: its extension is .wlx, .wcx, .wdx or .wfx, each also with "64".
bool HasPluginExtension(const std::wstring& path);

// The places of the files that hold configuration, each once: wincmd.ini, its redirect targets, their
// backups and the manager's own fsplugin.ini; with `onlyExisting` those that are there as files, else
// also those not made yet (an install must not make one either). Read from `read`, the configuration
// as read under the configuration lock.
std::vector<PathIdentity> ConfigurationPlaces(const TcContext& context, ConfigFiles& read, bool onlyExisting);
