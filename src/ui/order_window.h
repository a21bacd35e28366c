#pragma once
// The order window: the enabled lister, content and file-system plugins, one tab per type, put into
// a new order by dragging rows or with keys, written to wincmd.ini when OK is chosen. It runs its own
// modal loop on the calling thread (Total Commander's), with the parent disabled meanwhile.

#include "config/tc_context.h"
#include "ui/order_window_state.h"

#include <windows.h>

// Opens the window on the tab of a plugin type (content, file system; anything else: lister) and,
// after OK, writes the changed tabs, clears the listings, gives the restart notice and asks the
// parent's root owner to reread its panel. True when OK was chosen and a changed tab was written or
// tried; false when cancelled, nothing changed, or the window could not open.
bool ShowOrderWindow(HWND parent, int type);

// What opening the window does before it is shown: the three tabs read from wincmd.ini (its lines
// only, no plugin file), the tab of `type` chosen, and the layout for a work area `workAreaHeight`
// high at the theme's DPI. Returns the size of the client area.
SIZE PrepareOrderWindow(OrderWindowState& state, const TcContext& context, int type, int workAreaHeight);

LRESULT CALLBACK OrderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
