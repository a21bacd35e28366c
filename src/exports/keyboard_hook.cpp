#include "exports/keyboard_hook.h"

#include "config/thread_holds.h"
#include "exports/host_file_list.h"
#include "exports/hotkey_actions.h"
#include "exports/open_windows.h"
#include "host_link/export_guard.h"
#include "host_link/fault_guard.h"
#include "host_link/host.h"
#include "tree/listings.h"
#include "ui/window_class.h"

namespace {

constexpr int32_t kCrashesBeforeSwitchOff = 3;

bool IsKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// After a crashed action: the keyboard state and the update lock as before, and the crashing
// hotkey off from the third crash on.
void RecoverFromCrash(Hotkey hotkey) {
    if (Hotkeys.keyboardStateChanged) {
        SetKeyboardState(Hotkeys.savedKeyboardState);
        Hotkeys.keyboardStateChanged = false;
    }
    if (Hotkeys.windowUpdateLocked) {
        LockWindowUpdate(nullptr);
        Hotkeys.windowUpdateLocked = false;
    }
    if (++Hotkeys.crashCount < kCrashesBeforeSwitchOff) return;
    UpdateSettings([hotkey](ManagerSettings& settings) {
        if (hotkey == Hotkey::Toggle) settings.toggleHotkey = false;
        else settings.reorderHotkey = false;
    });
}

// Hotkeys.busy for the scope of an action, however it ends: a throw, or a jump out of it by a guard of
// the host's, leaves the hook taking keys again.
class BusyWhileActing {
public:
    BusyWhileActing() {
        Hotkeys.busy = true;
        JoinThreadHolds(hold_, this, [](void*) { Hotkeys.busy = false; }, {[](uintptr_t, uintptr_t) { Hotkeys.busy = false; }});
    }
    ~BusyWhileActing() {
        LeaveThreadHolds(hold_);
        Hotkeys.busy = false;
    }
    BusyWhileActing(const BusyWhileActing&) = delete;
    BusyWhileActing& operator=(const BusyWhileActing&) = delete;

private:
    ThreadHold hold_;
};

bool IsRepeat(LPARAM flags) { return (static_cast<unsigned long long>(flags) & 0x40000000u) != 0; }

// True when the key was used and is to be swallowed.
bool HandleKey(int code, WPARAM key, LPARAM flags) {
    const Hotkey hotkey = DecideHotkey(code, key, flags, PressedModifiers(), Hotkeys.busy, CurrentSettings());
    if (hotkey == Hotkey::None || !LastListing().ListedOnce) return false;
    // Keys typed into the manager's own dialogs and order window are theirs (Ctrl+Del in a text
    // field, the order window's own Ctrl+Up and Ctrl+Down).
    if (OwnWindowHasFocus()) return false;
    // A held Ctrl+Del switches once: its repeats go where the first press went, and do nothing.
    if (hotkey == Hotkey::Toggle && IsRepeat(flags)) return Hotkeys.toggleUsed;

    bool crashed = false;
    bool used = false;
    {
        BusyWhileActing busy;
        if (hotkey == Hotkey::Settings) return RunSettingsHotkeyGuarded();
        const int delta = hotkey == Hotkey::MoveUp ? -1 : hotkey == Hotkey::MoveDown ? 1 : 0;
        used = RunHotkeyActionGuarded(delta, crashed);
    }
    if (hotkey == Hotkey::Toggle) Hotkeys.toggleUsed = used && !crashed;
    if (crashed) {
        RecoverFromCrash(hotkey);
        return false;  // the key goes on to Total Commander
    }
    return used;
}

}  // namespace

int PressedModifiers() {
    return (IsKeyDown(VK_MENU) ? ModifierAlt : 0) | (IsKeyDown(VK_CONTROL) ? ModifierCtrl : 0) |
           (IsKeyDown(VK_SHIFT) ? ModifierShift : 0);
}

Hotkey DecideHotkey(int code, WPARAM key, LPARAM flags, int modifiers, bool busy, const ManagerSettings& settings) {
    const bool keyGoesDown = (static_cast<unsigned long long>(flags) & 0x80000000u) == 0;  // auto-repeat too
    if (code != HC_ACTION || !keyGoesDown || busy) return Hotkey::None;
    if (key == VK_RETURN && modifiers == ModifierAlt) return Hotkey::Settings;
    if ((key == VK_UP || key == VK_DOWN) && settings.reorderHotkey && modifiers == settings.reorderKeys)
        return key == VK_UP ? Hotkey::MoveUp : Hotkey::MoveDown;
    if (key == VK_DELETE && settings.toggleHotkey && modifiers == ModifierCtrl) return Hotkey::Toggle;
    return Hotkey::None;
}

void InstallKeyboardHook() {
    if (Host.keyboardHook || Host.hostThreadId == 0) return;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, Host.moduleInstance, Host.hostThreadId);
    if (!hook) return;  // tried again the next time
    // Settings may load on two threads at once: one hook only.
    if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID*>(&Host.keyboardHook), hook, nullptr) != nullptr)
        UnhookWindowsHookEx(hook);
}

void LoadSettingsAndInstallHook() {
    LoadSettings();
    InstallKeyboardHook();
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (GuardExport(false, [&] { return HandleKey(code, wParam, lParam); })) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ResetHotkeyCrashCount() { Hotkeys.crashCount = 0; }

void StopHotkeyTimers() {
    if (Hotkeys.reselectTimerId) KillTimer(nullptr, Hotkeys.reselectTimerId);
    if (Hotkeys.unlockTimerId) KillTimer(nullptr, Hotkeys.unlockTimerId);
    Hotkeys.reselectTimerId = Hotkeys.unlockTimerId = 0;
    if (Hotkeys.windowUpdateLocked) LockWindowUpdate(nullptr);
    Hotkeys.windowUpdateLocked = false;
}

bool RunHotkeyActionGuarded(int delta, bool& crashed) {
    bool used = false;
    auto action = [&] { used = HotkeyAction(delta); };
    if (RunGuarded(action) == GuardOutcome::Completed) return used;
    crashed = true;
    return false;
}

bool RunSettingsHotkeyGuarded() {
    HWND top = nullptr;
    bool own = false;
    auto decide = [&] { own = IsOwnListingFocused(top); };
    if (RunGuarded(decide) != GuardOutcome::Completed || !own) return false;
    // The dialog runs a modal loop, which dispatches Total Commander's messages: never under the
    // guard (a jump out of it would leave the dialog open and Total Commander's window disabled).
    return SettingsHotkeyWindow(top);
}
