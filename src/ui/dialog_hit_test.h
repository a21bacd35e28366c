#pragma once
// Where a point of a dialog's client area lands: the hit code of DialogHitTest (which also records
// the hovered page row and option of the paged layout), the chip under it, and chip scrolling.

#include "ui/custom_dialog.h"

int DialogHitTest(CustomDialog& dialog, POINT point);
// The chip under the point, or -1 (outside the grid, past the last chip, or a locked chip).
int ChipAtPoint(const CustomDialog& dialog, POINT point);
// Scrolls the chip grid by `rows` within its rows; repaints the window when the first row changed.
void ScrollChips(CustomDialog& dialog, int rows);
// The number of rows of the chip grid.
int ChipRowCount(const CustomDialog& dialog);
// Whether chip rows are hidden above the first row shown, or below the last one.
bool ChipRowsHiddenAbove(const CustomDialog& dialog);
bool ChipRowsHiddenBelow(const CustomDialog& dialog);
// The mark that more chip rows follow above or below: the band of the grid's padding above its first
// row or below its last, between the columns' outer edges, where no chip is hit. Its triangle is
// drawn in the middle, and a click anywhere in it scrolls.
RECT MoreChipsMarkRect(const CustomDialog& dialog, bool below);
