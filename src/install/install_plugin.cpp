#include "install/install_plugin.h"

#include "config/config_lock.h"
#include "config/file_io.h"
#include "config/packer_extensions.h"
#include "config/path_identity.h"
#include "config/plugin_records.h"
#include "config/plugin_registration.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "config/win_handles.h"
#include "host_link/error_text.h"
#include "host_link/host.h"
#include "host_link/host_requests.h"
#include "install/archive_extract.h"
#include "install/existing_registration.h"
#include "install/install_files.h"
#include "install/install_folder.h"
#include "install/install_journal.h"
#include "install/install_messages.h"
#include "install/install_targets.h"
#include "install/taken_registrations.h"
#include "install/used_files.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"

#include <windows.h>

#include <optional>

namespace {

// The extraction folder of an archive: it goes to the recycle bin at the latest when the
// installation returns, whichever way it ends.
struct ExtractionFolder {
    std::wstring path;
    ~ExtractionFolder() { Recycle(); }
    void Recycle() {
        if (!path.empty()) MoveToRecycleBin(path, IfNoRecycleBin::DestroyQuietly);
        path.clear();
    }
};

const wchar_t* NotExtractableText() {
    return UiText(L"Das ist keine Plugin-Datei (.wlx, .wcx, .wdx, .wfx) und kein Archiv, das sich entpacken lässt.",
                  L"This is neither a plugin file (.wlx, .wcx, .wdx, .wfx) nor an archive that can be extracted.");
}

bool IsFolderPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Shows as a plain file: no folder, and no link, which could lead anywhere (the copy skips links).
bool ShowsAsPlainFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The `file` and `file64` of a pluginst.inf come from a downloaded archive: each is taken only when it
// names a plugin file inside the extracted folder. Anything else (a path that leaves the folder,
// another extension, a folder, a link) counts as not given.
bool IsPluginFileInside(const std::wstring& folder, const std::wstring& file) {
    if (file.empty() || PluginTypeFromExtension(FileExtension(file)) < 0) return false;
    const std::wstring full = folder + L"\\" + file;
    return IsStrictlyBelow(IdentifyPath(full), IdentifyPath(folder)) && ShowsAsPlainFile(full);
}

// The first file of the folder's top level (in the order the file system lists them) with a plugin
// extension; subfolders are not searched.
bool ScanForPluginFile(const std::wstring& folder, std::wstring& file, int& type) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return false;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const int found = PluginTypeFromExtension(FileExtension(data.cFileName));
        if (found >= 0) {
            file = data.cFileName;
            type = found;
            return true;
        }
    } while (FindNextFileW(find.Get(), &data));
    return false;
}

// A plugin dropped from its own install folder is already in place: copying a file onto itself would
// only move it aside and back.
bool CopyIntoPlace(InstallJournal& journal, const std::wstring& source, const std::wstring& target,
                   FileFailure& failure) {
    if (SamePlace(IdentifyPath(source), IdentifyPath(target))) return true;
    return CopyFileRecorded(journal, source, target, failure);
}

const wchar_t* NoExtensionText() { return UiText(L"Keine Dateiendung angegeben.", L"No file extension given."); }

enum class Answer { Given, Empty, Cancelled };

// The packer's extensions that the user types; texts that are no extension (see
// NormalizeExtensionList) count as none. Without the host's request callback nothing can be asked,
// which counts as no extension given.
Answer AskForPackerExtensions(const std::wstring& pluginFile, std::vector<std::wstring>& extensions) {
    if (!Host.RequestProcW) return Answer::Empty;
    std::wstring typed = FileStem(pluginFile).substr(0, 255);
    if (!AskForText(UiText(L"Dateiendungen für dieses Packer-Plugin (durch Komma getrennt):",
                           L"File extensions for this packer plugin (separated by commas):"),
                    typed, 256))
        return Answer::Cancelled;
    extensions = NormalizeExtensionList(SplitList(typed));
    return extensions.empty() ? Answer::Empty : Answer::Given;
}

}  // namespace

InstallResult InstallPlugin(const std::wstring& localPath, std::wstring& installedName, std::wstring& message,
                            unsigned short ownMachine, InstallDetails* details) {
    TcContext context;
    if (!context.Locate(message)) return Failed;
    context.storePathWithVariable = CurrentSettings().storePathWithVariable;
    const std::wstring baseDir = context.PluginBaseDir();
    // The plugins folder is Total Commander's own: it is never made here, and without it nothing is
    // unpacked, asked or copied.
    if (!IsFolderPath(baseDir)) {
        message = std::wstring(UiText(L"Der Plugin-Ordner von Total Commander existiert nicht:",
                                      L"Total Commander's plugins folder does not exist:")) +
                  L"\r\n\r\n" + PlainPath(baseDir);
        return Failed;
    }

    int type = PluginTypeFromExtension(FileExtension(localPath));
    std::wstring sourceFolder, pluginFile, file64, defaultDir, defaultExtension;
    ExtractionFolder extraction;

    if (type >= 0) {
        const size_t sep = localPath.find_last_of(L"\\/");
        sourceFolder = sep == std::wstring::npos ? std::wstring(L".") : localPath.substr(0, sep);
        pluginFile = sep == std::wstring::npos ? localPath : localPath.substr(sep + 1);
    } else {
        extraction.path = NewExtractionFolderPath();
        CreateDirectoryW(extraction.path.c_str(), nullptr);
        if (ExtractArchive(localPath, extraction.path) != 0) {
            message = NotExtractableText();
            return Failed;
        }
        sourceFolder = extraction.path;
        const std::wstring inf = sourceFolder + L"\\pluginst.inf";
        if (PathExists(inf)) {
            const std::wstring typeValue = ReadPluginInstallKey(inf, L"type");
            ReadPluginInstallKey(inf, L"description");
            pluginFile = ReadPluginInstallKey(inf, L"file");
            file64 = ReadPluginInstallKey(inf, L"file64");
            defaultDir = LastPathComponent(ReadPluginInstallKey(inf, L"defaultdir"));
            defaultExtension = ReadPluginInstallKey(inf, L"defaultextension");
            type = PluginTypeFromExtension(L"." + typeValue);
            if (!IsPluginFileInside(sourceFolder, file64)) file64.clear();
        }
        if (type < 0 || !IsPluginFileInside(sourceFolder, pluginFile)) {
            if (!ScanForPluginFile(sourceFolder, pluginFile, type)) {
                message = UiText(L"Im Archiv wurde kein Plugin gefunden.", L"No plugin found in the archive.");
                return Failed;
            }
        }
    }

    std::wstring bitnessText;
    if (!PluginBitness(sourceFolder, pluginFile, file64, bitnessText, ownMachine)) {
        message = FormatPlaceholders(
            UiText(L"Dieses Plugin gibt es nur als {0}-Bit-Version. Dieser Total Commander ist ein {1}-Bit-Programm "
                   L"und kann es nicht laden.",
                   L"This plugin only exists as a {0}-bit version. This Total Commander is a {1}-bit program and "
                   L"cannot load it."),
            bitnessText, BitnessText(ownMachine));
        return Failed;
    }

    if (CurrentSettings().askBeforeInstall &&
        !AskYesNo(FormatPlaceholders(UiText(L"Wollen Sie das {0}-Plugin \"{1}\" installieren?",
                                            L"Do you want to install the {0} plugin \"{1}\"?"),
                                     PluginTypeWord(type), FileStem(pluginFile))))
        return Cancelled;

    // The configuration lock is held from choosing the folder to the registration, so that two
    // installs (on two threads, or in a 32-bit and a 64-bit Total Commander) do not both find one
    // folder free and copy into it. A packer that brings no extensions and is not registered yet asks
    // for them before anything is copied, with the lock let go; the folder is then chosen afresh.
    std::vector<std::wstring> extensions;
    if (type == Packer) extensions = NormalizeExtensionList(SplitList(defaultExtension));
    const std::wstring typeFolder = baseDir + L"\\" + PluginFileExtensions[type];
    std::optional<ConfigLock> lock;
    std::optional<ConfigFiles> read;  // the configuration as read under the lock, for what is decided on it
    UsedFiles used;
    std::wstring targetFolder;
    ExistingRegistration existing;
    for (bool asked = false;;) {
        lock.emplace(context.wincmdIni);
        if (!lock->Held(message)) return Failed;
        std::wstring readError;
        read.emplace();
        read->mainPath = context.wincmdIni;
        if (!ReadUsedFiles(context, *read, used, readError)) {
            message = UsedFilesUnreadText(readError);
            return Failed;
        }
        if (!ChooseInstallFolder(context, *read, static_cast<PluginType>(type),
                                 InstallFolderRequest{typeFolder, defaultDir, pluginFile, extraction.path}, used,
                                 targetFolder, message))
            return Failed;
        existing = FindExistingRegistration(used, static_cast<PluginType>(type), targetFolder + L"\\" + pluginFile);
        if (type != Packer || existing.found || !extensions.empty() || asked) break;
        lock.reset();
        switch (AskForPackerExtensions(pluginFile, extensions)) {
            case Answer::Cancelled: return Cancelled;
            case Answer::Empty: message = NoExtensionText(); return Failed;
            case Answer::Given: asked = true; break;
        }
    }

    // Only the plugin's own files are written, and that is decided before anything is copied. In a
    // folder that another registered plugin also uses, an archive writes only what is new there and the
    // plugin's own file and twin.
    std::vector<LeftPlace> left;
    const InstallWrites writes{typeFolder,
                               targetFolder,
                               pluginFile,
                               extraction.path,
                               extraction.path.empty() ? sourceFolder : std::wstring(),
                               !extraction.path.empty() && !OtherPluginsFiles(used, targetFolder, pluginFile).empty(),
                               ownMachine};
    if (!PlanInstallWrites(writes, ConfigurationPlaces(context, *read, false), left, message)) return Failed;
    std::vector<std::wstring> leave;
    for (const LeftPlace& place : left) leave.push_back(place.path);
    if (details) details->leftPlaces = left;

    // Everything the copy makes or replaces is taken back when the install does not end registered,
    // still under the lock; what cannot be is told after the failure.
    InstallJournal journal;
    const InstallResult result = [&]() -> InstallResult {
        MakeFolderRecorded(journal, typeFolder);
        FileFailure failure;
        if (!extraction.path.empty()) {
            const bool copied = CopyFolderTree(extraction.path, targetFolder, failure, ownMachine, &journal, leave);
            // The archive's pluginst.inf is copied with the tree and taken out again; one that the folder
            // held and the copy left is not the archive's.
            DeleteFileRecorded(journal, targetFolder + L"\\pluginst.inf");
            extraction.Recycle();
            if (!copied) {
                message = FileFailureText(failure);
                return Failed;
            }
        } else {
            MakeFolderRecorded(journal, targetFolder);
            if (!(CurrentSettings().onlyOwnBitness && HasOwnBitnessTwin(sourceFolder, pluginFile, ownMachine)) &&
                !CopyIntoPlace(journal, localPath, targetFolder + L"\\" + pluginFile, failure)) {
                message = FileFailureText(failure);
                return Failed;
            }
            if (details)
                details->sourceIsInstalled =
                    SamePlace(IdentifyPath(localPath), IdentifyPath(targetFolder + L"\\" + pluginFile));
            // The twin is what the other Total Commander loads: one left behind from an older version is
            // as much a failure as the plugin file itself.
            const std::wstring twin = PluginTwinPath(pluginFile);
            if (PathExists(sourceFolder + L"\\" + twin) &&
                !CopyIntoPlace(journal, sourceFolder + L"\\" + twin, targetFolder + L"\\" + twin, failure)) {
                message = FileFailureText(failure);
                return Failed;
            }
        }

        // A 32-bit Total Commander that copied the 32-bit file in place of a dropped "64" file registers
        // and queries that one.
        if (!IsMachine64Bit(ownMachine) && CurrentSettings().onlyOwnBitness && IsSixtyFourName(pluginFile) &&
            !PathExists(targetFolder + L"\\" + pluginFile) &&
            PathExists(targetFolder + L"\\" + PluginTwinPath(pluginFile)))
            pluginFile = PluginTwinPath(pluginFile);

        // An update of a registered plugin: the files are new, the registration stays as it is.
        if (existing.found) {
            CommitInstall(journal);
            if (details) {
                details->updated = true;
                details->switchedOff = !existing.enabled;
            }
            installedName = FileStem(pluginFile);
            return Installed;
        }

        const std::wstring installedPath = targetFolder + L"\\" + pluginFile;
        const std::wstring queryPath = OwnBitnessPluginFile(installedPath, ownMachine);
        std::wstring fileSystemName = FileStem(pluginFile), detect;
        switch (type) {
            case Lister: detect = QueryPluginString(queryPath, "ListGetDetectString", ownMachine); break;
            case Content: detect = QueryPluginString(queryPath, "ContentGetDetectString", ownMachine); break;
            case FileSystem: {
                std::wstring rootName = QueryPluginString(queryPath, "FsGetDefRootName", ownMachine);
                if (!rootName.empty()) fileSystemName = rootName;
                break;
            }
            default: break;
        }

        // Asked again now that the folder exists: the spelling of the path that wincmd.ini holds (still
        // as read: the lock has been held since).
        std::wstring registeredPath;
        if (!RegistrablePath(context, *read, static_cast<PluginType>(type), installedPath, registeredPath, message)) {
            message = ConfigErrorText(message, PlainPath(installedPath));
            return Failed;
        }
        // What the registration takes from other plugins, told from the same reading.
        if (details && type == Packer) details->taken = TakenPackerExtensions(context, *read, extensions);
        if (details && type == FileSystem) details->taken = TakenRootName(context, *read, fileSystemName);
        if (!RegisterPlugin(context, static_cast<PluginType>(type), registeredPath, fileSystemName, detect,
                            extensions, message)) {
            message = ConfigErrorText(message, PlainPath(installedPath));
            return Failed;
        }
        CommitInstall(journal);
        installedName = FileStem(pluginFile);
        return Installed;
    }();
    if (result == Failed) {
        const std::wstring notTakenBack = TakeBackText(TakeBackInstall(journal));
        if (!notTakenBack.empty()) message += L"\r\n\r\n" + notTakenBack;
    }
    return result;
}
