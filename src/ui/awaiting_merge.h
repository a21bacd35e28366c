#pragma once
// The order window, which the settings dialog opens, comes from code developed alongside the
// dialogs. It is declared here with the signature its own code gives it; awaiting_merge.cpp holds a
// stand-in that does nothing, to be deleted when that code is merged (then include its header instead).

#include <windows.h>

// The order window, opened on the tab of a plugin type; true when it wrote a changed order.
bool ShowOrderWindow(HWND parent, int type);
