/*
 * Turns a verb that the host sends for a path into an action and carries it out. DecideExecute
 * only chooses: it returns an ExecuteDecision and opens nothing. ExecuteFile loads the settings
 * first, because the choice depends on the current view, and then runs the decision. For a plugin,
 * OpenProperties finds the entry, completes it, shows the window and leaves the window's result to
 * FinishProperties.
 */
#include "exports/execute_verbs.h"

#include "config/plugin_file.h"
#include "config/string_helpers.h"
#include "exports/keyboard_hook.h"
#include "exports/other_panel.h"
#include "exports/properties_apply.h"
#include "exports/reorder.h"
#include "exports/open_windows.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/fs_interface.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"

namespace {

const wchar_t kCommandPrefix[] = L"quote ";  // what Total Commander puts before a typed command

bool IsOpenOrProperties(const std::wstring& verb) {
    return EqualsIgnoreCase(verb, L"open") || EqualsIgnoreCase(verb, L"properties");
}

ExecuteDecision Decide(ExecuteAction action, int orderType = 0, std::wstring command = std::wstring()) {
    return {action, orderType, std::move(command)};
}

// The lower-case copy serves the comparison alone; a move command is passed on as typed. The order
// words are tested before the refusal below, so they also work in the extension folders and in a
// grouped root.
ExecuteDecision DecideCommand(const VirtualPath& folder, const std::wstring& command) {
    if (!folder.single) return Decide(ExecuteAction::Refuse);
    const std::wstring word = ToLowerCase(command);
    // Types 0 to 3 open the window on themselves; any other value, such as the negative type of
    // the root, falls back to 0.
    if (word == L"order" || word == L"reihenfolge")
        return Decide(ExecuteAction::OrderWindow, folder.type >= 0 && folder.type < 4 ? folder.type : 0);
    // A move command needs a folder that lists plugins in an order of their own: a type folder, or
    // the root in list view.
    if (folder.byExtension || (folder.type < 0 && CurrentSettings().view != ViewList)) return Decide(ExecuteAction::Refuse);
    return Decide(ExecuteAction::MoveCommand, 0, command);
}

int EnabledCount(int type) {
    int count = 0;
    for (const ListingEntry& listed : GetTypeListing(type, false, RecordDetail::LinesOnly).entries)
        if (listed.plugin.enabled) ++count;
    return count;
}

int OpenProperties(HWND window, const VirtualPath& path) {
    std::optional<ListingEntry> found = FindListingEntry(path, 1);
    if (!found) return FS_EXEC_ERROR;
    const PluginEntry entry = PreparePropertiesEntry(found->plugin);
    return FinishProperties(window, entry, ShowPropertiesWindow(window, entry, EnabledCount(entry.type)));
}

int ExecuteFile(HWND mainWin, const WCHAR* remoteName, const WCHAR* verbText) {
    if (!SettingsLoaded) LoadSettingsAndInstallHook();
    const VirtualPath path = ParseVirtualPath(remoteName);
    // A null verb becomes the empty text, which DecideExecute refuses for every path.
    const ExecuteDecision decision = DecideExecute(path, verbText ? verbText : L"");
    switch (decision.action) {
        case ExecuteAction::SettingsDialog:
            return OpenSettingsWindow(mainWin) ? FS_EXEC_OK : FS_EXEC_ERROR;
        case ExecuteAction::OrderWindow:
            return OpenOrderWindow(mainWin, decision.orderType) ? FS_EXEC_OK : FS_EXEC_ERROR;
        case ExecuteAction::MoveCommand:
            return RunMoveCommand(mainWin, path, decision.command);
        case ExecuteAction::Properties:
            return OpenProperties(mainWin, path);
        case ExecuteAction::Refuse:
            break;
    }
    return FS_EXEC_ERROR;
}

}  // namespace

// The order of the tests matters: typed commands come first, then the settings and order entries,
// and only a name that none of them claimed is taken for a plugin. For "quote  Order ", the six
// characters of the prefix are cut off and the rest is trimmed to "Order", which opens the order
// window.
ExecuteDecision DecideExecute(const VirtualPath& path, const std::wstring& verb) {
    const size_t prefixLength = wcslen(kCommandPrefix);
    if (verb.size() >= prefixLength && StartsWithIgnoreCase(verb, kCommandPrefix))
        return DecideCommand(path, TrimWhitespace(verb.substr(prefixLength)));

    const bool properties = EqualsIgnoreCase(verb, L"properties");
    if (path.single) {
        const bool folderItself = path.type < 0 && path.name.empty();  // the root, By extension and its folders
        const bool dots = path.name == L".." || path.name == L".";
        // On a folder itself and on the dot entries only "properties" leads to the settings; the
        // settings entry answers to "open" as well.
        if ((folderItself && properties) || (dots && properties) || (IsSettingsEntry(path) && IsOpenOrProperties(verb)))
            return Decide(ExecuteAction::SettingsDialog);
    }
    if (IsOrderEntry(path) && IsOpenOrProperties(verb)) return Decide(ExecuteAction::OrderWindow, 0);
    // A name in the root is a plugin only where the root lists plugins.
    if (path.single && path.type < 0 && !path.name.empty() && CurrentSettings().view != ViewList && !path.byExtension)
        return Decide(ExecuteAction::Refuse);
    // For a plugin, "open" and "properties" mean the same.
    if (path.name.empty() || !IsOpenOrProperties(verb)) return Decide(ExecuteAction::Refuse);
    return Decide(ExecuteAction::Properties);
}

// Works on a copy, so the listed entry stays as it was. The detect string is asked of the plugin
// file only for the two types that export one; other types come back unchanged.
PluginEntry PreparePropertiesEntry(const PluginEntry& listed, unsigned short ownMachine) {
    PluginEntry entry = listed;
    if (entry.type == Lister || entry.type == Content) {
        const char* exportName = entry.type == Lister ? "ListGetDetectString" : "ContentGetDetectString";
        entry.pluginDetect = QueryPluginString(OwnBitnessPluginFile(entry.path, ownMachine), exportName, ownMachine);
    }
    return entry;
}

// A request to open the folder wins over everything else in the result and returns without a
// refresh.
int FinishProperties(HWND window, const PluginEntry& entry, const PropertiesResult& result) {
    if (result.openFolderRequested) {
        const size_t separator = entry.path.find_last_of(L"\\/");
        // For C:\plugins\foo\foo.wlx this opens C:\plugins\foo; a path without a separator opens
        // nothing and still counts as success.
        if (separator != std::wstring::npos) OpenInOtherPanel(window, entry.path.substr(0, separator));
        return FS_EXEC_OK;
    }
    if (result.accepted && result.uninstallRequested) {
        // A value means stop here with that code; an empty optional goes on to the refresh.
        if (std::optional<int> stop = UninstallFromProperties(entry)) return *stop;
    } else if (result.accepted) {
        std::wstring error;
        if (!ApplyPropertiesResult(entry, result, error)) {
            ShowMessage(ConfigErrorText(error, entry.name));
            return FS_EXEC_ERROR;
        }
    }
    // Reached after a cancelled window too, but not after a failed change, which has returned
    // above.
    RefreshPanel(window, RefreshMode::Post);
    return FS_EXEC_OK;
}

extern "C" int WINAPI FsExecuteFileW(HWND mainWin, WCHAR* remoteName, WCHAR* verb) {
    return GuardExport(FS_EXEC_ERROR, [&] { return ExecuteFile(mainWin, remoteName, verb); });
}
