// Linked only into Tovrel-faulty.wfx64, the plugin for the tests of the hotkeys' crash path: its
// reorder and toggle actions take the steps that a crash must undo (the modifiers released in the
// keyboard state, the update lock on Total Commander's window), say so in the host's log, and then
// write through a null pointer. The environment variable TOVREL_FAULT_HOLDING, read at each action,
// names a lock of the module's own that the action holds when it faults: "wincmd.ini" (the lock of
// changes to the configuration), "settings" (inside a change of the live settings, under their
// publishing lock) or "language". The settings window of Alt+Enter says so in the log and throws.

#include "config/config_lock.h"
#include "config/tc_context.h"
#include "exports/hotkey_actions.h"
#include "host_link/host.h"
#include "settings/language_state.h"
#include "settings/manager_settings.h"

#include <stdexcept>

namespace {

int* volatile NullPointer = nullptr;

void Fault(int delta) { *NullPointer = delta; }

std::wstring LockToHold() {
    wchar_t name[64] = {};
    const DWORD length = GetEnvironmentVariableW(L"TOVREL_FAULT_HOLDING", name, 64);
    return length > 0 && length < 64 ? name : L"";
}

bool FaultingAction(int delta) {
    GetKeyboardState(Hotkeys.savedKeyboardState);
    BYTE released[256] = {};
    Hotkeys.keyboardStateChanged = true;
    SetKeyboardState(released);
    HWND top = GetAncestor(GetFocus(), GA_ROOT);
    if (top && LockWindowUpdate(top)) Hotkeys.windowUpdateLocked = true;
    if (Host.LogProcW) {
        wchar_t text[] = L"faulting hotkey action";
        Host.LogProcW(Host.PluginNr, MSGTYPE_DETAILS, text);
    }
    const std::wstring lock = LockToHold();
    if (lock == L"wincmd.ini") {
        TcContext context;
        std::wstring error;
        if (context.Locate(error)) {
            ConfigLock held(context.wincmdIni);
            Fault(delta);
        }
    } else if (lock == L"settings") {
        UpdateSettings([delta](ManagerSettings&) { Fault(delta); });
    } else if (lock == L"language") {
        LanguageLock held;
        Fault(delta);
    }
    Fault(delta);
    return true;
}

bool ThrowingSettingsWindow(HWND) {
    if (Host.LogProcW) {
        wchar_t text[] = L"throwing settings window";
        Host.LogProcW(Host.PluginNr, MSGTYPE_DETAILS, text);
    }
    throw std::runtime_error("settings window");
}

struct UseFaultingAction {
    UseFaultingAction() {
        HotkeyAction = FaultingAction;
        SettingsHotkeyWindow = ThrowingSettingsWindow;
    }
} useFaultingAction;

}  // namespace
