#pragma once
// The dialog window: a modal popup of its own class that shows a CustomDialog record, runs its own
// message loop on the calling thread until the user closes it, and reads the edits back.

#include "ui/custom_dialog.h"

// Runs the dialog to its end with a client area of the given size, centred on the parent (or the
// screen) and kept inside the work area of the parent's monitor. Afterwards the record holds
// `accepted`, the switches, the item values, `editText` and `position`. A window that cannot be made
// is reported in a message box and counts as cancelled.
void RunCustomDialog(CustomDialog& dialog, HWND parent, int clientWidth, int clientHeight);

// The outer size of a dialog window with that client area: its frame and caption added.
SIZE DialogWindowSize(SIZE client);
// Where a dialog with that client area opens over `parent`.
RECT DialogWindowRect(HWND parent, SIZE client);
// The highest client area that keeps a dialog, with its frame and caption, inside the work area of
// the parent's monitor (of the primary monitor without a parent).
int MaxDialogClientHeight(HWND parent);

LRESULT CALLBACK CustomDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Mouse tracking: the hover state for the mouse at `point`. True when the window must be repainted;
// `startedHover` is set when a new hover code began (the window then asks for WM_MOUSELEAVE).
bool TrackDialogHover(CustomDialog& dialog, POINT point, bool& startedHover);
// The mouse left the client area: no hover. True when the window must be repainted.
bool ClearDialogHover(CustomDialog& dialog);
// The hand cursor over what can be clicked as a link or a switch (toggles, tabs, chips, steps).
bool WantsHandCursor(const CustomDialog& dialog);

// An edit control's whole text, however long.
std::wstring ReadWindowText(HWND window);
