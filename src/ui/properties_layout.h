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
// rectangle and top, the chip columns and visible rows, and returns the client size. The visible
// chip rows follow the height of the screen's work area, `workAreaHeight` pixels.
SIZE LayoutPropertiesDialog(CustomDialog& dialog, int workAreaHeight);

// The chip rows shown at once for `rowsNeeded` rows, when the chip header's top is `headerTop` on a
// work area `workAreaHeight` high: as many as fit below it, at least 3 and at most 7, never more than
// needed.
int VisibleChipRows(const UiTheme& theme, int rowsNeeded, int headerTop, int workAreaHeight);
