#pragma once
// Where everything of the properties dialog sits, for the DPI of its theme: the info card, the
// position row, the two switch rows, the chip header, grid and links, the text edit with its label
// and hint, and the five buttons, top to bottom. Also how many chips fit in a row and how many rows
// are shown at once (the others scroll).

#include "ui/custom_dialog.h"

#include <windows.h>

// The client width: 540 with chips, 480 without (at 96 DPI).
int PropertiesDialogWidth(const CustomDialog& dialog);

// Lays out a dialog whose contents are filled (info rows, position row, chips, edit): sets every
// rectangle and top, the chip columns and visible rows, and returns the client size. The chip rows
// shown are as many as keep the client area within `maxClientHeight` (the work area less the
// window's frame and caption), at least one and at most seven. Where the ordinary layout does not
// fit with three chip rows (or all there are, when fewer), the compact one (tighter rows and gaps,
// `compact` set) is taken instead; it shows fewer than three only where it has no room for them.
// The edit's hint gets as many lines as it needs.
SIZE LayoutPropertiesDialog(CustomDialog& dialog, int maxClientHeight);

// The chip rows shown at once for `rowsNeeded` rows when `room` pixels of height are left for them:
// as many as fit, at least 1 and at most 7, never more than needed.
int VisibleChipRows(const UiTheme& theme, int rowsNeeded, int room);
