#include "ui/modal_owner.h"

ModalOwner::ModalOwner(HWND owner) : owner_(owner), focus_(GetFocus()) {}

void ModalOwner::Disable() {
    // EnableWindow answers whether the window was disabled before.
    if (owner_ && !disabledIt_) disabledIt_ = !EnableWindow(owner_, FALSE);
}

void ModalOwner::Release(HWND window) {
    if (disabledIt_) EnableWindow(owner_, TRUE);
    if (window && IsWindow(window)) DestroyWindow(window);
    // While another window of the manager still runs, the foreground stays with what Windows chose
    // when this one went (the owner is disabled then).
    if (disabledIt_) SetForegroundWindow(owner_);
    disabledIt_ = false;
    if (focus_ && IsWindow(focus_) && IsWindowEnabled(focus_) && IsWindowEnabled(GetAncestor(focus_, GA_ROOT)))
        SetFocus(focus_);
}
