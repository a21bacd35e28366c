#pragma once
// Painting the order window from its record: header, tabs, the list of rows with the dragged row
// floating over it, the move buttons, the note and OK / Cancel.

#include "ui/order_window_state.h"

#include <windows.h>

constexpr wchar_t kGlyphOrder = 0xE8CB;    // the header tile
constexpr wchar_t kGlyphGripper = 0xE76F;  // the handle at the start of a row

void PaintOrderWindow(HDC dc, const OrderWindowState& state, const RECT& client);

// The height that the longer of the two notes needs, word-wrapped at the note's width in the
// theme's font.
int MeasureOrderNoteHeight(const UiTheme& theme);

// The colour of the selected row and of the floating dragged row.
COLORREF OrderSelectedRowColor(const UiTheme& theme);
COLORREF OrderDraggedRowColor(const UiTheme& theme);
