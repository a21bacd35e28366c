#pragma once
// How the order window answers the keyboard and the mouse: each message, decoded by the window
// procedure, becomes one of these changes of the record (and, when the record has a window, the
// capture, timer and repaint that go with it).

#include "ui/order_window_state.h"

#include <windows.h>

void OrderKeyDown(OrderWindowState& state, UINT key, bool shift, bool ctrl);
void OrderButtonDown(OrderWindowState& state, POINT point);
void OrderMouseMove(OrderWindowState& state, POINT point);
void OrderButtonUp(OrderWindowState& state, POINT point);
void OrderMouseWheel(OrderWindowState& state, int wheelDelta);
// Timer tick while dragging: scrolls by one row while the mouse is above or below the rows.
void OrderDragTimer(OrderWindowState& state);
// The capture went to `gainer`: a press or drag ends without moving when that is another window.
void OrderCaptureChanged(OrderWindowState& state, HWND gainer);
void OrderMouseLeave(OrderWindowState& state);
// The cursor for the mouse's place: size-all while dragging, the hand over a button, tab or row,
// else null (the class cursor).
LPCWSTR OrderCursor(const OrderWindowState& state);
