// FsPutFileW: Total Commander copies (or moves) a local file into this file system, which installs
// it. This is the host-facing part; InstallPlugin does the work.

#include "config/config_lock.h"
#include "config/tc_context.h"
#include "exports/install_exports.h"
#include "exports/keyboard_hook.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/fault_guard.h"
#include "host_link/fs_interface.h"
#include "host_link/host.h"
#include "install/install_messages.h"
#include "install/install_plugin.h"
#include "install/used_files.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

#include <vector>

namespace {

int ReportProgress(const WCHAR* localName, const WCHAR* remoteName, int percent) {
    if (!Host.ProgressProcW) return 0;
    std::vector<WCHAR> source = WritableText(localName ? localName : L"");
    std::vector<WCHAR> target = WritableText(remoteName ? remoteName : L"");
    GuardPause pause;  // the host's code
    return Host.ProgressProcW(Host.PluginNr, source.data(), target.data(), percent);
}

// The source of a move goes once the plugin is installed, unless it is the installed file itself (the
// plugin was moved out of its own folder) or a file that a registration uses. When the registrations
// cannot be read, it stays too, and the user is told why. The configuration lock is held from the
// read to the delete, so that no registration of the file comes in between.
void DeleteMovedSource(const WCHAR* localName, bool sourceIsInstalled) {
    if (sourceIsInstalled) return;
    TcContext context;
    std::wstring error;
    UsedFiles used;
    if (context.Locate(error)) {
        ConfigLock lock(context.wincmdIni);
        if (lock.Held(error) && ReadUsedFiles(context, used, error)) {
            if (!IsUsed(used, IdentifyPath(localName))) DeleteFileW(localName);
            return;
        }
    }
    ShowMessage(std::wstring(UiText(L"Die verschobene Datei blieb, wo sie war.", L"The moved file was kept where it was.")) +
                L" " + UsedFilesUnreadText(error));
}

int PutFile(const WCHAR* localName, const WCHAR* remoteName, int copyFlags) {
    if (!SettingsLoaded) LoadSettingsAndInstallHook();
    const VirtualPath path = ParseVirtualPath(remoteName);
    if (!path.single) return FS_FILE_NOTSUPPORTED;
    if (FindListingEntry(path, 1)) return FS_FILE_NOTSUPPORTED;  // the name is taken by a listed plugin
    if (ReportProgress(localName, remoteName, 0) != 0) return FS_FILE_USERABORT;

    std::wstring installedName, message;
    InstallDetails details;
    const InstallResult result =
        InstallPlugin(localName ? localName : L"", installedName, message, OwnMachineType, &details);
    InvalidateListings();
    if (result == Cancelled) return FS_FILE_USERABORT;
    if (result == Failed) {
        ShowMessage(std::wstring(UiText(L"Die Installation ist fehlgeschlagen.", L"The installation failed.")) +
                    L"\r\n\r\n" + ConfigErrorText(message));
        return FS_FILE_WRITEERROR;
    }
    ReportProgress(localName, remoteName, 100);
    if (copyFlags & FS_COPYFLAGS_MOVE) DeleteMovedSource(localName, details.sourceIsInstalled);
    NotifyRestartOnce();
    // The confirmation goes the same way as a warning: the host's message, else a message box.
    const std::wstring report = InstallReportText(installedName, details);
    if (!report.empty()) ShowMessage(report);
    return FS_FILE_OK;
}

}  // namespace

extern "C" int WINAPI FsPutFileW(WCHAR* localName, WCHAR* remoteName, int copyFlags) {
    if (!localName) return FS_FILE_WRITEERROR;
    return GuardExport(FS_FILE_WRITEERROR, [&] { return PutFile(localName, remoteName, copyFlags); });
}
