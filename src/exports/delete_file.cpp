// FsDeleteFileW: Total Commander deletes an entry of this file system, which uninstalls the plugin
// it names. This is the host-facing part; AskAndUninstall does the work.

#include "exports/install_exports.h"
#include "exports/keyboard_hook.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "install/uninstall.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

namespace {

BOOL DeleteEntry(const WCHAR* remoteName) {
    if (!SettingsLoaded) LoadSettingsAndInstallHook();  // the listed names follow the settings
    const VirtualPath path = ParseVirtualPath(remoteName);
    PluginEntry entry;
    {
        auto found = FindListingEntry(path, 1);
        if (!found) return FALSE;
        entry = found->plugin;  // a copy: the listing is rebuilt below
    }
    return AskAndUninstall(entry, ChangeWaitOnThisThread()) == UninstallOutcome::Uninstalled;
}

}  // namespace

extern "C" BOOL WINAPI FsDeleteFileW(WCHAR* remoteName) {
    return GuardExport(FALSE, [&] { return DeleteEntry(remoteName); });
}
