/*
 * Turns keys, mouse messages and timer ticks into changes of the order window's record. Keys act
 * on the current tab at once, while the mouse works in stages: a press on a row selects it and
 * takes the capture, enough movement makes it a drag, and the release drops the row. While a row
 * is pressed, moves and releases belong to that press and the buttons and tabs are not hit-tested.
 * OK and Cancel only raise flags in the record.
 */
#include "ui/order_window_input.h"

#include <cstdlib>

namespace {

// Nothing is written or closed here; the new order stays in the tabs.
void Finish(OrderWindowState& state, bool accepted) {
    state.done = true;
    state.accepted = accepted;
}

}  // namespace

void OrderKeyDown(OrderWindowState& state, UINT key, bool shift, bool ctrl) {
    const int32_t selected = CurrentOrderTab(state).selected;
    switch (key) {
        // The index may leave the range here (-1 or 3), because SwitchOrderTab wraps it around.
        case VK_TAB: SwitchOrderTab(state, state.currentTab + (shift ? -1 : 1)); break;
        case VK_RIGHT: SwitchOrderTab(state, state.currentTab + 1); break;
        case VK_LEFT: SwitchOrderTab(state, state.currentTab - 1); break;
        case VK_RETURN: Finish(state, true); break;
        case VK_ESCAPE:
            if (state.dragging) {
                EndOrderDrag(state, false);
            } else {
                Finish(state, false);
            }
            break;
        case VK_PRIOR: SelectOrderRow(state, selected - state.visibleRows); break;
        case VK_NEXT: SelectOrderRow(state, selected + state.visibleRows); break;
        case VK_HOME: SelectOrderRow(state, 0); break;
        case VK_END: SelectOrderRow(state, OrderRowCount(state) - 1); break;
        case VK_UP:
            if (ctrl) {
                MoveOrderEntry(state, selected, selected - 1);
            } else {
                SelectOrderRow(state, selected - 1);
            }
            break;
        case VK_DOWN:
            if (ctrl) {
                MoveOrderEntry(state, selected, selected + 1);
            } else {
                SelectOrderRow(state, selected + 1);
            }
            break;
        default: break;
    }
    RepaintOrderWindow(state);
}

void OrderButtonDown(OrderWindowState& state, POINT point) {
    if (state.hwnd) SetFocus(state.hwnd);
    const int32_t row = OrderRowAtPoint(state, point);
    if (row < 0) return;
    CurrentOrderTab(state).selected = row;  // the scroll position stays as it is
    state.pressed = true;
    state.dragging = false;
    // Both points start equal, so the distance measured in OrderMouseMove begins at zero.
    state.pressPoint = state.mousePoint = point;
    state.dragSource = row;
    if (state.hwnd) SetCapture(state.hwnd);
    RepaintOrderWindow(state);
}

void OrderMouseMove(OrderWindowState& state, POINT point) {
    state.mousePoint = point;
    if (state.pressed) {
        if (!state.dragging) {
            // The move has to exceed the threshold on one axis, so a slightly shaky click only
            // selects the row: at 96 DPI, 4 pixels is still a click and 5 is a drag.
            const int threshold = ScaleForDpi(state.theme, 4);
            if (std::abs(point.x - state.pressPoint.x) <= threshold && std::abs(point.y - state.pressPoint.y) <= threshold)
                return;
            state.dragging = true;
            if (state.hwnd) SetTimer(state.hwnd, kOrderDragTimer, kOrderDragTimerMs, nullptr);
        }
        UpdateDropIndex(state);
        return;
    }
    const int32_t hover = OrderWindowHitTest(state, point);
    if (hover == state.hoverCode) return;
    state.hoverCode = hover;
    RepaintOrderWindow(state);
    if (state.hwnd) {
        // One request yields one WM_MOUSELEAVE, so it is made again at each hover change; without
        // that message the last button would stay highlighted after the mouse left.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, state.hwnd, 0};
        TrackMouseEvent(&track);
    }
}

void OrderButtonUp(OrderWindowState& state, POINT point) {
    if (state.pressed) {
        // A press that never became a drag moves nothing, since EndOrderDrag applies only a drag.
        EndOrderDrag(state, true);
        return;
    }
    const int32_t hit = OrderWindowHitTest(state, point);
    const int32_t selected = CurrentOrderTab(state).selected;
    switch (hit) {
        case OrderHitOk: Finish(state, true); break;
        case OrderHitCancel: Finish(state, false); break;
        case OrderHitMoveUp: MoveOrderEntry(state, selected, selected - 1); break;
        case OrderHitMoveDown: MoveOrderEntry(state, selected, selected + 1); break;
        default:
            if (hit >= OrderHitTab && hit < OrderHitTab + kOrderTabCount) SwitchOrderTab(state, hit - OrderHitTab);
            break;
    }
    RepaintOrderWindow(state);
}

void OrderMouseWheel(OrderWindowState& state, int wheelDelta) {
    // Dividing by a negative step makes wheel up lower the scroll position: 120 gives -1, -240
    // gives +2.
    ScrollOrderRows(state, wheelDelta / -120);
    // A drag drops where the mouse is now, on a row in sight, not on the one the scroll took away.
    if (state.dragging) UpdateDropIndex(state);
}

void OrderDragTimer(OrderWindowState& state) {
    if (!state.dragging) return;
    // A mouse held still sends no moves, so the timer keeps the list scrolling and the drop row is
    // worked out again after each step.
    if (state.mousePoint.y < state.listRect.top + state.listPadding) {
        ScrollOrderRows(state, -1);
    } else if (state.mousePoint.y > state.listRect.bottom - state.listPadding) {
        ScrollOrderRows(state, +1);
    } else {
        return;
    }
    UpdateDropIndex(state);
}

void OrderCaptureChanged(OrderWindowState& state, HWND gainer) {
    if (state.pressed && gainer != state.hwnd) EndOrderDrag(state, false);
}

void OrderMouseLeave(OrderWindowState& state) {
    if (state.hoverCode == OrderHitNone) return;
    state.hoverCode = OrderHitNone;
    RepaintOrderWindow(state);
}

LPCWSTR OrderCursor(const OrderWindowState& state) {
    if (state.dragging) return IDC_SIZEALL;
    if (state.hoverCode != OrderHitNone || OrderRowAtPoint(state, state.mousePoint) >= 0) return IDC_HAND;
    return nullptr;
}
