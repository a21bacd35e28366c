#pragma once
// The order window: the enabled lister, content and file-system plugins, one tab per type, put into
// a new order by dragging rows or with keys, written to wincmd.ini when OK is chosen. It runs its own
// modal loop on the calling thread (Total Commander's), with the parent disabled meanwhile.

#include <windows.h>

// Opens the window on the tab of a plugin type (content, file system; anything else: lister) and,
// after OK, writes the changed tabs, clears the listings, gives the restart notice and asks the
// parent's root owner to reread its panel. True when OK was chosen and a changed tab was written or
// tried; false when cancelled, nothing changed, or the window could not open.
bool ShowOrderWindow(HWND parent, int type);

LRESULT CALLBACK OrderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
