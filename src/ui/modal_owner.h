#pragma once
// The owner of one of the manager's modal windows: disabled while the window runs, then enabled
// again, given the foreground back, and the keyboard focus returned to where it was (the edit of a
// dialog that opened the packer parameters, Total Commander's file list).
//
// A window may open while another one runs (a host that calls FsConfigure or FsExecuteFileW from the
// first window's loop): the owner then is disabled already and stays so until the window that
// disabled it closes. Only that window enables it again.

#include <windows.h>

class ModalOwner {
public:
    // Remembers the focus: made before the window takes it.
    explicit ModalOwner(HWND owner);
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    void Disable();
    // Enables the owner when Disable() disabled it, destroys the window, gives the owner the
    // foreground back and puts the focus where it was.
    void Release(HWND window);

private:
    HWND owner_;
    HWND focus_;
    bool disabledIt_ = false;
};
