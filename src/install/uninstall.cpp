#include "install/uninstall.h"

#include "config/file_io.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "filesystem/export_guard.h"
#include "install/install_exports.h"
#include "filesystem/host_link.h"
#include "filesystem/listings.h"
#include "filesystem/virtual_path.h"
#include "install/host_requests.h"
#include "install/install_files.h"
#include "settings/language.h"
#include "settings/manager_settings.h"

#include <windows.h>

namespace {

// The folder the plugin file lies in; the whole path when it holds no backslash.
std::wstring PluginFolder(const std::wstring& path) {
    const size_t sep = path.rfind(L'\\');
    return sep == std::wstring::npos ? path : path.substr(0, sep);
}

// True when a plugin that is still registered (of any kind) has its file inside the folder: the
// folder is then shared and must stay.
bool HoldsOtherPlugin(const TcContext& context, const std::wstring& folder) {
    for (int type = 0; type < 4; ++type)
        for (const PluginEntry& other : LoadPluginEntries(context, static_cast<PluginType>(type)))
            if (IsStrictlyInside(other.path, folder)) return true;
    return false;
}

}  // namespace

std::wstring UninstallQuestion(const PluginEntry& entry) {
    return FormatPlaceholders(UiText(L"Wollen Sie das {0}-Plugin \"{1}\" deinstallieren?",
                                     L"Do you want to uninstall the {0} plugin \"{1}\"?"),
                              PluginTypeWord(entry.type), entry.name);
}

bool UninstallPlugin(const PluginEntry& entry, std::wstring& error, bool& filesInUse) {
    TcContext context;
    if (!context.Locate(error)) return false;
    if (!RemovePluginEntries(context, entry, error)) return false;
    InvalidateListings();

    // Only the plugin's own folder goes as a whole: strictly below its type folder (compared without
    // "." or ".." parts, so a path cannot climb out) and holding no other registered plugin.
    const std::wstring typeFolder = context.PluginBaseDir() + L"\\" + PluginFileExtensions[entry.type];
    const std::wstring folder = PluginFolder(entry.path);
    filesInUse = false;
    if (IsStrictlyInside(folder, typeFolder) && !HoldsOtherPlugin(context, folder)) {
        MoveToRecycleBin(folder);
        filesInUse = PathExists(folder);
        return true;
    }
    const std::wstring twin = TwinFileName(entry.path);  // x.wlx64 for x.wlx, x.wlx for x.wlx64
    for (const std::wstring& file : {entry.path, twin}) {
        if (!PathExists(file)) continue;
        MoveToRecycleBin(file);
        if (PathExists(file)) filesInUse = true;
    }
    return true;
}

void ReportUninstall(const PluginEntry& entry, bool filesInUse) {
    NotifyRestartOnce();
    const std::wstring quoted = std::wstring(UiText(L"Das Plugin ", L"The plugin ")) + L"\"" + entry.name + L"\"";
    if (filesInUse) {
        ShowMessage(quoted + UiText(L" wurde abgemeldet, seine Dateien sind aber noch in Benutzung. Nach einem "
                                    L"Neustart von Total Commander können sie gelöscht werden.",
                                    L" was unregistered, but its files are still in use. They can be deleted after "
                                    L"restarting Total Commander."));
    } else if (CurrentSettings().messageAfterUninstall) {
        ShowMessage(quoted + UiText(L" wurde deinstalliert.", L" was uninstalled.") + L"\r\n\r\n" +
                    UiText(L"Total Commander übernimmt das nach einem Neustart.",
                           L"Total Commander applies this after a restart."));
    }
}

namespace {

BOOL DeleteEntry(const WCHAR* remoteName) {
    const VirtualPath path = ParseVirtualPath(remoteName);
    PluginEntry entry;
    {
        auto found = FindListingEntry(path, 1);
        if (!found) return FALSE;
        entry = found->plugin;  // a copy: the listing is rebuilt below
    }
    if (!SettingsLoaded) LoadSettings();
    return AskAndUninstall(entry) == UninstallOutcome::Uninstalled;
}

}  // namespace

UninstallOutcome AskAndUninstall(const PluginEntry& entry) {
    if (CurrentSettings().askBeforeUninstall && !AskYesNo(UninstallQuestion(entry))) return UninstallOutcome::Declined;
    std::wstring error;
    bool filesInUse = false;
    if (!UninstallPlugin(entry, error, filesInUse)) {
        ShowMessage(std::wstring(UiText(L"Die Deinstallation ist fehlgeschlagen.", L"The uninstallation failed.")) +
                    L"\r\n\r\n" + error);
        return UninstallOutcome::Failed;
    }
    ReportUninstall(entry, filesInUse);
    return UninstallOutcome::Uninstalled;
}

extern "C" BOOL WINAPI FsDeleteFileW(WCHAR* remoteName) {
    return GuardExport(FALSE, [&] { return DeleteEntry(remoteName); });
}
