#include "exports/hotkey_actions.h"

#include "config/string_helpers.h"
#include "exports/host_file_list.h"
#include "exports/open_windows.h"
#include "exports/properties_apply.h"
#include "exports/reorder.h"
#include "host_link/error_text.h"
#include "host_link/fault_guard.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/manager_settings.h"

#include <cstdlib>
#include <cstring>

HotkeyState Hotkeys;
bool (*HotkeyAction)(int delta) = RunHotkeyAction;
bool (*SettingsHotkeyWindow)(HWND top) = OpenSettingsWindow;

namespace {

constexpr UINT kUnlockDelay = 40;
constexpr UINT kReselectInterval = 30;
constexpr int32_t kReselectTicks = 40;

// The keyboard state with Shift, Ctrl and Alt (both sides) up, so that simulated keys arrive plain.
void ReleaseModifiers(BYTE (&state)[256]) {
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) state[key] = 0;
    for (int key = VK_LSHIFT; key <= VK_RMENU; ++key) state[key] = 0;
}

void SendKeyPress(HWND window, UINT virtualKey) {
    const LPARAM down = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) * 65536 + 1;
    const LPARAM up = down | (1 << 30) | static_cast<LPARAM>(1u << 31);
    SendToHost(window, WM_KEYDOWN, virtualKey, down);
    SendToHost(window, WM_KEYUP, virtualKey, up);
}

bool SameRecord(const PluginEntry& a, const PluginEntry& b) {
    return EqualsIgnoreCase(a.path, b.path) && (a.type != FileSystem || EqualsIgnoreCase(a.name, b.name));
}

void StartReselect(const std::wstring& name) {
    if (Hotkeys.reselectTimerId) KillTimer(nullptr, Hotkeys.reselectTimerId);
    Hotkeys.pendingEntryName = name;
    Hotkeys.reselectTicks = 0;
    Hotkeys.reselectTimerId = SetTimer(nullptr, 0, kReselectInterval, ReselectTimerProc);
}

void FinishReselect() {
    if (Hotkeys.reselectTimerId) KillTimer(nullptr, Hotkeys.reselectTimerId);
    Hotkeys.reselectTimerId = 0;
    Hotkeys.pendingEntryName.clear();
}

enum class Reselect {
    Done,          // the caret is on the toggled entry
    NotShownYet,   // the focused list does not show its new name (yet)
    NothingToSee,  // no focused list, or no caret in it
};

// Moves the caret of the focused list to the toggled entry, when the list shows its new name.
Reselect ReselectPending() {
    HWND focus = GetFocus();
    if (!focus) return Reselect::NothingToSee;
    const LRESULT count = SendToHost(focus, LB_GETCOUNT, 0, 0);
    if (count < 1) return Reselect::NothingToSee;
    int target = -1;
    for (int i = 0; i < count && target < 0; ++i) {
        std::optional<std::wstring> name = ListItemName(focus, i);
        if (name && EqualsIgnoreCase(*name, Hotkeys.pendingEntryName)) target = i;
    }
    if (target < 0) return Reselect::NotShownYet;

    const LRESULT caret = SendToHost(focus, LB_GETCARETINDEX, 0, 0);
    if (caret == LB_ERR) return Reselect::NothingToSee;
    if (caret == target) return Reselect::Done;
    HWND top = GetAncestor(focus, GA_ROOT);
    const bool locked = top && LockWindowUpdate(top);
    const int diff = target - static_cast<int>(caret);
    if (target == count - 1 && diff > 3) SimulateKeyPresses(focus, VK_END, 1);
    else if (target == 0 && diff < -3) SimulateKeyPresses(focus, VK_HOME, 1);
    else SimulateKeyPresses(focus, diff < 0 ? VK_UP : VK_DOWN, std::abs(diff));
    if (locked) LockWindowUpdate(nullptr);
    return Reselect::Done;
}

}  // namespace

bool RunHotkeyAction(int delta) {
    // Right after a toggle the panel has reread with the caret on the row the plugin left, which now
    // holds another plugin, until the reselection finds the toggled one. A key typed meanwhile in the
    // list that shows this file system acts on the toggled plugin: the caret goes to it first, and
    // before the panel shows it the key is swallowed. A key in any other list (the other panel,
    // another folder) ends the reselection and goes on as usual.
    if (!Hotkeys.pendingEntryName.empty()) {
        HWND focus = GetFocus();
        if (focus && ListMirrorsListing(focus, LastListing()) && ReselectPending() == Reselect::NotShownYet)
            return true;
        FinishReselect();
    }
    return delta != 0 ? MoveEntryUnderCaret(delta) : ToggleEntryUnderCaret();
}

std::optional<ListingEntry> EntryUnderCaret(HWND& top) {
    HWND focus = nullptr;
    if (!FocusedList(focus, top)) return std::nullopt;
    // A type folder other than Packer, or the root where it lists every plugin.
    const ListedFolder listed = LastListing();
    VirtualPath path = ParseVirtualPath(listed.LastListedPath.c_str());
    if (!path.single || path.byExtension || !path.name.empty() || path.type == Packer) return std::nullopt;
    if (path.type < 0 && CurrentSettings().view != ViewList) return std::nullopt;
    // Only the list that shows that listing: an ordinary file named like a plugin in the other panel
    // is no plugin.
    if (!ListMirrorsListing(focus, listed)) return std::nullopt;
    const LRESULT caret = SendToHost(focus, LB_GETCARETINDEX, 0, 0);
    if (caret == LB_ERR) return std::nullopt;
    std::optional<std::wstring> name = ListItemName(focus, static_cast<int>(caret));
    if (!name || name->empty()) return std::nullopt;
    path.name = *name;
    std::optional<ListingEntry> entry = FindListingEntry(path, 1);
    if (!entry || entry->plugin.type == Packer) return std::nullopt;
    return entry;
}

bool MoveEntryUnderCaret(int delta) {
    HWND top = nullptr;
    std::optional<ListingEntry> found = EntryUnderCaret(top);
    if (!found || !found->plugin.enabled) return false;
    const PluginEntry entry = found->plugin;
    if (!IsPositionInRange(entry, delta)) return true;  // swallowed, nothing happens

    // The caret moves one row first and the plugin follows it on the reread, all hidden behind the
    // update lock.
    GetKeyboardState(Hotkeys.savedKeyboardState);
    BYTE released[256];
    std::memcpy(released, Hotkeys.savedKeyboardState, sizeof(released));
    ReleaseModifiers(released);
    Hotkeys.keyboardStateChanged = true;
    SetKeyboardState(released);
    HWND target = GetFocus();
    if (LockWindowUpdate(top)) Hotkeys.windowUpdateLocked = true;
    SendKeyPress(target, delta < 0 ? VK_UP : VK_DOWN);
    SetKeyboardState(Hotkeys.savedKeyboardState);
    Hotkeys.keyboardStateChanged = false;

    MovePluginBy(top, entry, delta, true);  // a failure has shown its message

    if (Hotkeys.windowUpdateLocked) {
        if (Hotkeys.unlockTimerId) KillTimer(nullptr, Hotkeys.unlockTimerId);
        Hotkeys.unlockTimerId = SetTimer(nullptr, 0, kUnlockDelay, UnlockTimerProc);
        if (!Hotkeys.unlockTimerId) {
            LockWindowUpdate(nullptr);
            Hotkeys.windowUpdateLocked = false;
        }
    }
    return true;
}

bool ToggleEntryUnderCaret() {
    HWND top = nullptr;
    std::optional<ListingEntry> found = EntryUnderCaret(top);
    if (!found) return false;
    const PluginEntry entry = found->plugin;
    std::wstring error;
    if (!TogglePluginEnabled(entry, error)) {
        ShowMessage(ConfigErrorText(error, entry.name));
        return true;
    }
    // The entry's name changes with its state (number, "(off)") and so does its place.
    std::wstring newName;
    for (const ListingEntry& listed : GetTypeListing(entry.type, true).entries) {
        if (SameRecord(listed.plugin, entry)) {
            newName = listed.displayName;
            break;
        }
    }
    RefreshPanel(top, RefreshMode::Send);
    if (!newName.empty()) StartReselect(newName);
    return true;
}

void SimulateKeyPresses(HWND window, UINT virtualKey, int count) {
    BYTE saved[256], released[256];
    GetKeyboardState(saved);
    std::memcpy(released, saved, sizeof(released));
    ReleaseModifiers(released);
    SetKeyboardState(released);
    for (int i = 0; i < count; ++i) SendKeyPress(window, virtualKey);
    SetKeyboardState(saved);
}

void CALLBACK UnlockTimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
    auto body = [timerId] {
        KillTimer(nullptr, timerId);
        if (Hotkeys.unlockTimerId == timerId) Hotkeys.unlockTimerId = 0;
        if (Hotkeys.windowUpdateLocked) {
            LockWindowUpdate(nullptr);
            Hotkeys.windowUpdateLocked = false;
        }
    };
    RunGuarded(body);
}

void CALLBACK ReselectTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    bool done = true;
    auto body = [&done] {
        done = ReselectPending() != Reselect::NotShownYet || ++Hotkeys.reselectTicks >= kReselectTicks;
    };
    // A fault or exception while reading the list or moving the caret ends the reselection too.
    if (RunGuarded(body) != GuardOutcome::Completed || done) FinishReselect();
}
