// Stand-in until the order window is merged: delete this file then. The order window does not open.
#include "ui/awaiting_merge.h"

bool ShowOrderWindow(HWND, int) { return false; }
