#include "install/uninstall.h"

#include "config/config_lock.h"
#include "config/configuration_files.h"
#include "config/file_io.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "host_link/host_requests.h"
#include "install/install_files.h"
#include "install/install_messages.h"
#include "install/plain_places.h"
#include "install/used_files.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

#include <windows.h>

namespace {

// The folder the plugin file lies in; the whole path when it holds no backslash.
std::wstring PluginFolder(const std::wstring& path) {
    const size_t sep = path.rfind(L'\\');
    return sep == std::wstring::npos ? path : path.substr(0, sep);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) { return PathExists(path) && !IsFolder(path); }

// The folder an install made for the plugin: the one directly below the type folder that the
// plugin's folder lies in, however deep (an archive may hold the plugin in a subfolder of its own);
// the plugin's folder itself when the way up never meets the type folder (IsOwnInstallFolder then
// says no).
std::wstring InstallFolderOf(const std::wstring& pluginFolder, const PathIdentity& typeFolder) {
    std::wstring folder = IdentifyPath(pluginFolder).longPath;
    for (;;) {
        const size_t root = PathRoot(folder).size();
        const size_t sep = folder.rfind(L'\\');
        if (folder.size() <= root || sep == std::wstring::npos) return pluginFolder;
        std::wstring parent = folder.substr(0, sep < root ? root : sep);
        if (SamePlace(IdentifyPath(parent), typeFolder)) return folder;
        folder = std::move(parent);
    }
}

// The plugin's own install folder: strictly below its type folder (whatever the spelling, and with
// "." and ".." parts resolved, so that a path cannot climb out), reached through no link, and neither
// one of the folders the installation rests on nor above one of them.
bool IsOwnInstallFolder(const TcContext& context, ConfigFiles& read, const PathIdentity& folder,
                        const PathIdentity& typeFolder) {
    const std::wstring baseDir = context.PluginBaseDir(read);
    if (!IsStrictlyBelow(folder, typeFolder) || LinkOnTheWay(folder.longPath, typeFolder)) return false;
    std::vector<std::wstring> kept{context.commanderPath, DirectoryPart(context.wincmdIni), baseDir,
                                   PathRoot(folder.longPath)};
    for (const wchar_t* name : PluginFileExtensions) kept.push_back(baseDir + L"\\" + name);
    for (const std::wstring& path : kept)
        if (IsAtOrBelow(IdentifyPath(path), folder)) return false;
    return true;
}

// A file or folder of the plugin that no recycle bin takes, as decided under the lock.
struct Unrecyclable {
    std::wstring path;
    FileIdentity identity;
};

bool IsOneOf(const PathIdentity& file, const std::vector<PathIdentity>& files) {
    for (const PathIdentity& other : files)
        if (SamePlace(file, other)) return true;
    return false;
}

// Moves the uninstalled plugin's files to the recycle bin: its own install folder (the folder
// directly below the type folder that it lies in) as a whole when no remaining registration uses a
// file in it, else its file and the twin beside it unless a remaining registration uses them. A
// path that names no plugin file (a folder, another kind of file) is the plugin's own in no sense:
// nothing on disk is touched. Neither is anything when the remaining registrations cannot all be
// read (`error` then tells why). What counts afterwards is what is still there, not what the system
// reports: a file it could not recycle is left, whichever way the operation ended.
// What no recycle bin takes is not touched here but put into `unrecyclable`, to be destroyed only
// after the user said so (DestroyAfterAsking), and counted as gone in the result. Where the bin
// refuses an item after all that RecycleBinTakes said it would take, the system asks whether to
// destroy it, with the lock still held: the one question that can come up under it.
// `read` holds the configuration as the removal saved it, under the same hold of the lock: the other
// registrations, the plugins folder and the files that hold configuration all come from there.
PluginFiles RecyclePluginFiles(const TcContext& context, ConfigFiles& read, const PluginEntry& entry,
                               std::wstring& error, std::vector<Unrecyclable>& unrecyclable) {
    auto recycle = [&](const std::wstring& path) {
        if (RecycleBinTakes(path)) return MoveToRecycleBin(path, IfNoRecycleBin::AskFirst);
        unrecyclable.push_back({path, QueryPlaceIdentity(path)});
        return true;
    };
    if (!HasPluginExtension(entry.path) || IsFolder(entry.path)) return PluginFiles::NotOwn;
    UsedFiles used;
    if (!ReadUsedFiles(context, read, used, error)) return PluginFiles::Unchecked;

    // The folder is the plugin's own only while the plugin is in it: a folder whose plugin file is
    // long gone may hold the user's things by now. One that holds configuration stays.
    const PathIdentity typeFolder = IdentifyPath(context.PluginBaseDir(read) + L"\\" + PluginFileExtensions[entry.type]);
    const PathIdentity folder = IdentifyPath(InstallFolderOf(PluginFolder(entry.path), typeFolder));
    const bool pluginThere = IsFile(entry.path) || IsFile(PluginTwinPath(entry.path));
    const std::vector<PathIdentity> configuration = ConfigurationPlaces(context, read, true);
    std::vector<std::wstring> keptConfiguration;
    const bool ownFolder = pluginThere && IsOwnInstallFolder(context, read, folder, typeFolder);
    if (ownFolder)
        for (const PathIdentity& file : configuration)
            if (IsAtOrBelow(file, folder)) keptConfiguration.push_back(file.longPath);
    if (ownFolder && keptConfiguration.empty() && UsedFilesBelow(used, folder).empty())
        return recycle(folder.longPath) ? PluginFiles::Removed : PluginFiles::Left;

    bool shared = false, left = false;
    for (const std::wstring& file : {entry.path, PluginTwinPath(entry.path)}) {
        if (!IsFile(file)) continue;
        const PathIdentity identity = IdentifyPath(file);
        if (IsOneOf(identity, configuration)) {
            if (!ownFolder) keptConfiguration.push_back(identity.longPath);
        } else if (IsUsed(used, identity)) {
            shared = true;
        } else if (!recycle(file)) {
            left = true;
        }
    }
    if (left) return PluginFiles::Left;
    if (shared) return PluginFiles::Shared;
    if (keptConfiguration.empty()) return PluginFiles::Removed;
    error.clear();
    for (const std::wstring& path : keptConfiguration) error += (error.empty() ? L"" : L"\r\n") + PlainPath(path);
    return PluginFiles::ConfigurationKept;
}

std::wstring UnrecyclableQuestion(const PluginEntry& entry, const std::vector<Unrecyclable>& items) {
    std::wstring text = std::wstring(UiText(L"Das Plugin ", L"The plugin ")) + L"\"" + entry.name + L"\"" +
                        UiText(L" wurde abgemeldet. Seine Dateien können nicht in den Papierkorb: Ihr Laufwerk hat "
                               L"keinen, oder er ist abgeschaltet oder zu klein für sie. Endgültig löschen?",
                               L" was unregistered. Its files cannot go to the recycle bin: there is none for their "
                               L"drive, or it is switched off or too small for them. Delete them for good?") +
                        L"\r\n";
    for (const Unrecyclable& item : items) text += L"\r\n" + PlainPath(item.path);
    return text;
}

// The plugin's files that no recycle bin takes, destroyed after the user's Yes, with the lock let go
// for the question and held again from the check to the last one: each goes only while what the
// uninstall decided on it still holds, that is, while it is the file or folder that was decided on
// and no registration uses it, nor any configuration file lies in it (an install of the plugin, or a
// change of the configuration, may have come meanwhile). The result: `planned` when all went, Shared
// when a registration uses one by now, else Left (also when the user said No or the lock or the
// registrations could not be had).
PluginFiles DestroyAfterAsking(const TcContext& context, const PluginEntry& entry,
                               const std::vector<Unrecyclable>& items, PluginFiles planned) {
    if (!AskBeforeDestroying(UnrecyclableQuestion(entry, items))) return PluginFiles::Left;
    ConfigLock lock(context.wincmdIni, context.changeWaitMs);
    std::wstring error;
    ConfigFiles read;
    read.mainPath = context.wincmdIni;
    UsedFiles used;
    if (!lock.Held(error) || !ReadUsedFiles(context, read, used, error)) return PluginFiles::Left;
    const std::vector<PathIdentity> configuration = ConfigurationPlaces(context, read, true);
    bool usedNow = false, left = false;
    for (const Unrecyclable& item : items) {
        const PathIdentity place = IdentifyPath(item.path);
        bool holdsConfiguration = false;
        for (const PathIdentity& file : configuration)
            holdsConfiguration = holdsConfiguration || IsAtOrBelow(file, place);
        if (holdsConfiguration || !UsedFilesBelow(used, place).empty()) {
            usedNow = true;
        } else if (!SameFile(QueryPlaceIdentity(item.path), item.identity) ||
                   !MoveToRecycleBin(item.path, IfNoRecycleBin::DestroyQuietly)) {
            left = true;
        }
    }
    return left ? PluginFiles::Left : usedNow ? PluginFiles::Shared : planned;
}

}  // namespace

std::wstring UninstallQuestion(const PluginEntry& entry) {
    return FormatPlaceholders(UiText(L"Wollen Sie das {0}-Plugin \"{1}\" deinstallieren?",
                                     L"Do you want to uninstall the {0} plugin \"{1}\"?"),
                              PluginTypeWord(entry.type), entry.name);
}

bool UninstallPlugin(const PluginEntry& entry, std::wstring& error, PluginFiles& files, unsigned long changeWaitMs) {
    TcContext context;
    if (!context.Locate(error)) return false;
    context.changeWaitMs = changeWaitMs;
    std::wstring detail;
    std::vector<Unrecyclable> unrecyclable;
    {
        // One hold of the configuration lock from the removal to the last file moved (the changes
        // below take it again on this thread): an install of this plugin on another thread or in
        // another Total Commander waits, rather than registering files that are about to go to the
        // recycle bin.
        ConfigLock lock(context.wincmdIni, context.changeWaitMs);
        if (!lock.Held(error)) return false;
        const bool removed = RemovePluginEntries(context, entry, error, [&](ConfigFiles& saved) {
            InvalidateListings();
            files = RecyclePluginFiles(context, saved, entry, detail, unrecyclable);
        });
        if (!removed) return false;
    }
    // The question whether to destroy what no recycle bin takes waits for the user: other changes go
    // on meanwhile.
    if (!unrecyclable.empty()) files = DestroyAfterAsking(context, entry, unrecyclable, files);
    error = detail;
    return true;
}

void ReportUninstall(const PluginEntry& entry, PluginFiles files, const std::wstring& detail) {
    NotifyRestartOnce();
    const std::wstring quoted = std::wstring(UiText(L"Das Plugin ", L"The plugin ")) + L"\"" + entry.name + L"\"";
    switch (files) {
        case PluginFiles::Left:
            ShowMessage(quoted + UiText(L" wurde abgemeldet, seine Dateien sind aber noch in Benutzung. Nach einem "
                                        L"Neustart von Total Commander können sie gelöscht werden.",
                                        L" was unregistered, but its files are still in use. They can be deleted "
                                        L"after restarting Total Commander."));
            return;
        case PluginFiles::NotOwn:
            ShowMessage(quoted + UiText(L" wurde abgemeldet. Seine Dateien wurden nicht angetastet: sein Pfad nennt "
                                        L"keine eigene Plugin-Datei.",
                                        L" was unregistered. Its files were left where they are: its path names no "
                                        L"plugin file of its own.") +
                        L"\r\n\r\n" + PlainPath(entry.path));
            return;
        case PluginFiles::Shared:
            ShowMessage(quoted + UiText(L" wurde abgemeldet. Seine Dateien wurden nicht angetastet: ein anderes "
                                        L"angemeldetes Plugin verwendet sie.",
                                        L" was unregistered. Its files were left where they are: another registered "
                                        L"plugin uses them."));
            return;
        case PluginFiles::Unchecked:
            ShowMessage(quoted + UiText(L" wurde abgemeldet. Seine Dateien wurden nicht angetastet.",
                                        L" was unregistered. Its files were left where they are.") +
                        L" " + UsedFilesUnreadText(detail));
            return;
        case PluginFiles::ConfigurationKept:
            ShowMessage(quoted + UiText(L" wurde deinstalliert. Sein Ordner blieb mit allem außer den Dateien des "
                                        L"Plugins selbst erhalten, denn er enthält Konfigurationsdateien, die eine "
                                        L"Deinstallation nie entfernt:",
                                        L" was uninstalled. Its folder was left where it is, with everything in it but "
                                        L"the plugin's own files, as it holds configuration files, which an uninstall "
                                        L"never removes:") +
                        L"\r\n\r\n" + detail);
            return;
        case PluginFiles::Removed:
            if (CurrentSettings().messageAfterUninstall)
                ShowMessage(quoted + UiText(L" wurde deinstalliert.", L" was uninstalled.") + L"\r\n\r\n" +
                            UiText(L"Total Commander übernimmt das nach einem Neustart.",
                                   L"Total Commander applies this after a restart."));
            return;
    }
}

UninstallOutcome AskAndUninstall(const PluginEntry& entry, unsigned long changeWaitMs) {
    if (CurrentSettings().askBeforeUninstall && !AskYesNo(UninstallQuestion(entry))) return UninstallOutcome::Declined;
    std::wstring error;
    PluginFiles files = PluginFiles::Removed;
    if (!UninstallPlugin(entry, error, files, changeWaitMs)) {
        ShowMessage(std::wstring(UiText(L"Die Deinstallation ist fehlgeschlagen.", L"The uninstallation failed.")) +
                    L"\r\n\r\n" + ConfigErrorText(error, entry.name));
        return UninstallOutcome::Failed;
    }
    ReportUninstall(entry, files, error);
    return UninstallOutcome::Uninstalled;
}
