#pragma once
// What the user's keys and clicks do to a dialog's record. The window procedure and the modal loop
// decode a message into one of these calls and repaint when it says so.

#include "ui/custom_dialog.h"

#include <string>

// The position after an Up (-1) or Down (+1) on the position edit's text: a text that is not a
// number (empty, or pasted) keeps the current position, a number above the range counts as the
// current position, and the result stays within 0 .. positionCount - 1.
int SteppedPosition(const std::wstring& text, int position, int positionCount, int step);
// The position edit's final value: a text that is not a number (empty, or pasted) keeps the
// position; else the number limited to the range.
int ReadBackPosition(const std::wstring& text, int position, int positionCount);
// Steps the position edit's number, writes it back and selects it.
void StepPositionEdit(CustomDialog& dialog, int step);

// Pages of the paged layout, wrapping around.
void ChangePage(CustomDialog& dialog, int step);

// A key of the modal loop: true when the dialog used it (it is then not dispatched). `ctrl` and
// `shift` are the modifier states when the key went down.
bool HandleDialogKey(CustomDialog& dialog, HWND target, WPARAM key, bool ctrl, bool shift);

// The left button went up at `point` over what DialogHitTest found there.
void ClickDialog(CustomDialog& dialog, int hitCode, POINT point);

// Opens a path with the shell, creating it empty first when it does not exist ("–" means no file).
void OpenFilePathItem(HWND window, const std::wstring& path);
