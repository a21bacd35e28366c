/*
 * Changes a plugin's place within its type by two routes: a rename whose new name starts with a
 * number, and a step by a delta. Both hand the change to MovePlugin, the rename with the typed
 * number as it is, the step only after checking the target against the listing. After a successful
 * move both drop the cached listings, because the next lookup would otherwise still see the old
 * positions. The step also refreshes the panel itself.
 */
#include "exports/reorder.h"

#include "config/plugin_order.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "exports/keyboard_hook.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"

namespace {

bool InTypeFolder(const VirtualPath& path) { return !path.byExtension && path.type >= 0 && path.type < 4; }
bool InRoot(const VirtualPath& path) { return !path.byExtension && path.type < 0; }

// A rename is a reorder only within one type folder, or within the root while it lists every plugin.
bool IsReorderRename(const VirtualPath& from, const VirtualPath& to) {
    if (!from.single || !to.single || from.byExtension || to.byExtension) return false;
    // The target must stay in the same type, since a position counts only among plugins of one
    // type. A root path has a negative type, so a move from a type folder to the root fails here
    // too.
    if (InTypeFolder(from)) return to.type == from.type;
    return InRoot(from) && InRoot(to) && CurrentSettings().view == ViewList;
}

// The new name without the type code that the list view puts in front ("WLX 03 Name").
std::wstring NameWithoutTypeCode(std::wstring name, int type) {
    const std::wstring prefix = std::wstring(PluginTypeCode(type)) + L" ";
    // With the type code still in front, LeadingNumber would meet a letter first and find no
    // number. A name no longer than the prefix stays whole.
    if (name.size() > prefix.size() && StartsWithIgnoreCase(name, prefix)) name = TrimWhitespace(name.substr(prefix.size()));
    return name;
}

const wchar_t* NoNumberHint() {
    if (CurrentSettings().view == ViewList && !CurrentSettings().listShowNumber)
        return UiText(L"Zum Umsortieren die Position in den Eigenschaften ändern (Enter) oder in den Einstellungen die "
                      L"Nummer im Namen einschalten.",
                      L"To reorder, change the position in the properties (Enter) or turn on the number in the name "
                      L"in the settings.");
    return UiText(L"Zum Umsortieren die Nummer am Anfang des Namens ändern, zum Beispiel \"01 Name\".",
                  L"To reorder, change the number at the start of the name, for example \"01 Name\".");
}

int RenameEntry(const WCHAR* oldName, const WCHAR* newName, BOOL move) {
    if (!move) return FS_FILE_NOTSUPPORTED;  // a copy inside the file system
    if (!SettingsLoaded) LoadSettingsAndInstallHook();  // the view decides what a name in the root is
    const VirtualPath from = ParseVirtualPath(oldName);
    const VirtualPath to = ParseVirtualPath(newName);
    if (!IsReorderRename(from, to)) return FS_FILE_NOTSUPPORTED;

    std::optional<ListingEntry> found = FindListingEntry(from, 1);
    if (!found) return FS_FILE_NOTFOUND;
    const PluginEntry entry = found->plugin;
    if (entry.type == Packer) {
        ShowMessage(UiText(L"Bei diesem Plugin-Typ hat die Reihenfolge keine Wirkung.",
                           L"The order has no effect for this plugin type."));
        return FS_FILE_NOTSUPPORTED;
    }
    if (!entry.enabled) {
        ShowMessage(UiText(L"Deaktivierte Plugins haben keine Position. Erst aktivieren (Enter).",
                           L"Disabled plugins have no position. Enable it first (Enter)."));
        return FS_FILE_NOTSUPPORTED;
    }

    // Trimmed because LeadingNumber accepts no blank before the digits. In the root, "WLX 007
    // Name" becomes "007 Name" and then position 7.
    std::wstring name = TrimWhitespace(to.name);
    if (InRoot(from)) name = NameWithoutTypeCode(name, entry.type);
    const std::optional<int32_t> position = LeadingNumber(name);
    if (!position) {
        ShowMessage(NoNumberHint());
        return FS_FILE_NOTSUPPORTED;
    }

    // Everything after the number is ignored: renaming never changes a plugin's name.
    TcContext context;
    // Must be set before MovePlugin, which receives the wait through the context.
    context.changeWaitMs = ChangeWaitOnThisThread();
    std::wstring error;
    // MovePlugin runs only when Locate succeeded; either one leaves its reason in error for the
    // message below.
    if (!context.Locate(error) || !MovePlugin(context, entry, *position, error)) {
        ShowMessage(ConfigErrorText(error, entry.name));
        return FS_FILE_WRITEERROR;
    }
    InvalidateListings();
    NotifyRestartOnce();
    return FS_FILE_OK;
}

}  // namespace

std::optional<int32_t> LeadingNumber(const std::wstring& text) {
    // Counts only the characters 0 to 9 at the very start: "12a" gives 12, while "-1" and " 5"
    // give no number.
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
    if (digits == 0) return std::nullopt;
    return ParseDecimalInt(text.substr(0, digits));  // saturates instead of overflowing
}

bool IsPositionInRange(const PluginEntry& entry, int delta) {
    int count = 0;
    // Disabled plugins hold no position, so they must not widen the range. Positions start at 0:
    // with three enabled plugins, position 2 and delta 1 give 3, which is out of range.
    for (const ListingEntry& listed : GetTypeListing(entry.type, false, RecordDetail::LinesOnly).entries)
        if (listed.plugin.enabled) ++count;
    // Widened before adding, so that a large delta cannot overflow int.
    const long long target = static_cast<long long>(entry.position) + delta;
    return target >= 0 && target < count;
}

int MovePluginBy(HWND window, const PluginEntry& entry, int delta, bool send) {
    // Stepping up from the first place or down from the last ends here without a message. Passing
    // this check also means that position + delta below fits an int. The check does not look at
    // whether the entry itself is enabled; the caller has to.
    if (!IsPositionInRange(entry, delta)) return FS_EXEC_OK;
    TcContext context;
    context.changeWaitMs = kPanelChangeWaitMs;
    std::wstring error;
    if (!context.Locate(error) || !MovePlugin(context, entry, entry.position + delta, error)) {
        ShowMessage(ConfigErrorText(error, entry.name));
        return FS_EXEC_ERROR;
    }
    InvalidateListings();
    NotifyRestartOnce();
    RefreshPanel(window, send ? RefreshMode::Send : RefreshMode::Post);
    return FS_EXEC_OK;
}

int RunMoveCommand(HWND window, const VirtualPath& folder, const std::wstring& command) {
    const size_t blank = command.find(L' ');
    // Without a blank, substr takes the whole command, so a bare "up" is still recognised and gets
    // the hint below. "UP 03 Synta" splits into the word "up" and the entry text "03 Synta", which
    // keeps its case.
    const std::wstring word = ToLowerCase(command.substr(0, blank));
    const std::wstring entryText = blank == std::wstring::npos ? std::wstring() : TrimWhitespace(command.substr(blank + 1));
    int delta = 0;
    if (word == L"up") delta = -1;
    else if (word == L"down") delta = 1;
    else return FS_EXEC_ERROR;

    // From here on, a problem with the entry is shown to the user and returns FS_EXEC_OK; only an
    // unknown word or a failed move returns FS_EXEC_ERROR.
    if (entryText.empty()) {
        ShowMessage(UiText(L"Eintrag angeben, zum Beispiel: up 03 Synta", L"Name the entry, for example: up 03 Synta"));
        return FS_EXEC_OK;
    }
    VirtualPath path = folder;
    path.name = entryText;
    std::optional<ListingEntry> found = FindListingEntry(path, 1);
    if (!found) {
        ShowMessage(std::wstring(UiText(L"Eintrag nicht gefunden: ", L"Entry not found: ")) + entryText);
        return FS_EXEC_OK;
    }
    // Checked here because MovePluginBy tests only the range.
    if (found->plugin.type == Packer || !found->plugin.enabled) {
        ShowMessage(UiText(L"Nur aktive Lister-, Inhalts- und Dateisystem-Plugins haben eine Reihenfolge.",
                           L"Only enabled lister, content and file system plugins have an order."));
        return FS_EXEC_OK;
    }
    const PluginEntry entry = found->plugin;
    return MovePluginBy(window, entry, delta, false);
}

extern "C" int WINAPI FsRenMovFileW(WCHAR* oldName, WCHAR* newName, BOOL move, BOOL, RemoteInfoStruct*) {
    // An exception becomes a write error; the overwrite flag and the remote info play no part in a
    // reorder.
    return GuardExport(FS_FILE_WRITEERROR, [&] { return RenameEntry(oldName, newName, move); });
}
