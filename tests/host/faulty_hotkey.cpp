// Linked only into Tovrel-faulty.wfx64, the plugin for the tests of the hotkeys' crash path: its
// reorder and toggle actions take the steps that a crash must undo (the modifiers released in the
// keyboard state, the update lock on Total Commander's window), say so in the host's log, and then
// write through a null pointer.

#include "exports/hotkey_actions.h"
#include "host_link/host.h"

namespace {

int* volatile NullPointer = nullptr;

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
    *NullPointer = delta;
    return true;
}

struct UseFaultingAction {
    UseFaultingAction() { HotkeyAction = FaultingAction; }
} useFaultingAction;

}  // namespace
