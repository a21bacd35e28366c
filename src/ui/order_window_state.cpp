/*
 * Holds the rules for the order window's record: its layout, hit testing, selection, scrolling,
 * and the moving of rows. A move changes only a tab's list of indexes and its dirty flag, never
 * the entries it points to. Changes of selection, tab and order go through ClampOrderScroll, which
 * brings the selected row into sight, while ScrollOrderRows leaves the selection alone.
 * LayoutOrderWindow has to run before rows can be found by point, because it sets the row height
 * and the list's rectangle.
 */
#include "ui/order_window_state.h"

#include "config/detect_string.h"

#include <algorithm>

namespace {

// Changes a to z only; other letters, such as accented ones, stay as they are whatever the locale.
std::wstring AsciiUpper(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

// The largest first row that still fills the list: 20 rows with 12 shown give 8, and a list that
// fits gives 0.
int32_t MaxScroll(const OrderWindowState& state) {
    return std::max<int32_t>(0, OrderRowCount(state) - state.visibleRows);
}

}  // namespace

int32_t OrderTabForType(int type) {
    switch (type) {
        case Content: return 1;
        case FileSystem: return 2;
        default: return 0;
    }
}

OrderTab& CurrentOrderTab(OrderWindowState& state) { return state.tabs[static_cast<size_t>(state.currentTab)]; }
const OrderTab& CurrentOrderTab(const OrderWindowState& state) {
    return state.tabs[static_cast<size_t>(state.currentTab)];
}
int32_t OrderRowCount(const OrderWindowState& state) {
    return static_cast<int32_t>(CurrentOrderTab(state).order.size());
}

void SortEntriesByPosition(std::vector<PluginEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PluginEntry& a, const PluginEntry& b) { return a.position < b.position; });
}

std::wstring OrderEntrySubtitle(const PluginEntry& entry) {
    if (entry.type == FileSystem) return L"";
    std::wstring joined;
    for (const std::wstring& extension : ExtensionsInDetectString(entry.detect)) {
        if (!joined.empty()) joined += L" | ";
        joined += AsciiUpper(extension);
    }
    return joined.empty() ? entry.detect : joined;
}

// Has to stay equal to the width of noteRect in LayoutOrderWindow (552 at 96 DPI), or the note
// would wrap differently from how it was measured.
int OrderNoteWidth(const UiTheme& theme) { return ScaleForDpi(theme, 600) - 2 * ScaleForDpi(theme, 24); }

SIZE LayoutOrderWindow(OrderWindowState& state, int workAreaHeight, int noteHeight) {
    auto s = [&state](int v) { return ScaleForDpi(state.theme, v); };
    const int width = s(600);
    const int m = s(24);
    // A note longer than two lines (the file-system note in a wide font or another language) gets
    // its room from the list, so that nothing overlaps the buttons below it.
    const int extraNoteHeight = std::max(0, noteHeight - 2 * s(20));

    size_t largest = 0;
    // The fullest tab decides the height, so the window keeps its size when the tab changes.
    for (const OrderTab& tab : state.tabs) largest = std::max(largest, tab.entries.size());
    state.rowHeight = s(34);
    state.listPadding = s(6);
    // At 96 DPI, a work area 1040 high and a short note leave (1040 - 12 - 304) / 34 = 21 rows. If
    // the fullest tab has 9 entries, 9 rows are shown; with 20 entries the upper limit makes it
    // 12. At least 5 rows are kept, even when fewer fit.
    const int fit = (workAreaHeight - 2 * state.listPadding - s(304) - extraNoteHeight) / state.rowHeight;
    state.visibleRows = Clamp(std::min(fit, std::max(static_cast<int>(largest), 6)), 5, 12);

    const int tabWidth = (width - 2 * m) / kOrderTabCount;
    const int tabTop = m + s(64);
    const int tabBottom = tabTop + s(36);
    for (int k = 0; k < kOrderTabCount; ++k)
        state.tabRects[k] = {m + k * tabWidth, tabTop, m + (k + 1) * tabWidth, tabBottom};

    const int listTop = tabBottom + s(8);
    state.listRect = {m, listTop, width - m, listTop + state.visibleRows * state.rowHeight + 2 * state.listPadding};
    const int listBottom = state.listRect.bottom;
    state.noteRect = {m, listBottom + s(12), width - m, listBottom + s(12) + 2 * s(20) + extraNoteHeight};

    // The button row hangs from the note's bottom, which hangs from the list's, so more rows or a
    // higher note push the buttons down and raise the height returned.
    const int b = state.noteRect.bottom + s(8);
    state.upRect = {m, b, m + s(32), b + s(32)};
    state.downRect = {m + s(6) + s(32), b, m + s(6) + 2 * s(32), b + s(32)};
    state.okRect = {width - 2 * s(96) - m - s(8), b, width - s(96) - m - s(8), b + s(32)};
    state.cancelRect = {width - s(96) - m, b, width - m, b + s(32)};
    return {width, b + s(32) + s(20)};
}

int OrderRowTop(const OrderWindowState& state, int32_t row) {
    // Not limited to the list: a row scrolled out above gets a top above the first row's place.
    return state.listRect.top + state.listPadding + state.rowHeight * (row - CurrentOrderTab(state).scroll);
}

int32_t OrderRowAtPoint(const OrderWindowState& state, POINT point) {
    const int32_t count = OrderRowCount(state);
    if (count == 0 || !PtInRect(&state.listRect, point)) return -1;
    const int firstRowTop = state.listRect.top + state.listPadding;
    // Checked before the division, which rounds toward zero: a point 3 above the first row would
    // otherwise give -3 / 34 = 0 and hit that row.
    if (point.y < firstRowTop || state.rowHeight <= 0) return -1;  // the band above the first row
    const int32_t r = (point.y - firstRowTop) / state.rowHeight;
    // The padding below the last row shown would otherwise count as one more row.
    if (r >= state.visibleRows) return -1;
    const int32_t row = CurrentOrderTab(state).scroll + r;
    return row < count ? row : -1;
}

int32_t OrderWindowHitTest(const OrderWindowState& state, POINT point) {
    if (PtInRect(&state.okRect, point)) return OrderHitOk;
    if (PtInRect(&state.cancelRect, point)) return OrderHitCancel;
    if (PtInRect(&state.upRect, point)) return OrderHitMoveUp;
    if (PtInRect(&state.downRect, point)) return OrderHitMoveDown;
    for (int k = 0; k < kOrderTabCount; ++k) {
        if (PtInRect(&state.tabRects[k], point)) return OrderHitTab + k;
    }
    return OrderHitNone;
}

void RepaintOrderWindow(const OrderWindowState& state) {
    if (state.hwnd) InvalidateRect(state.hwnd, nullptr, FALSE);
}

void ClampOrderScroll(OrderWindowState& state) {
    OrderTab& tab = CurrentOrderTab(state);
    // Scrolls no further than needed. With 12 rows shown and scroll 0, selecting row 15 gives
    // scroll 4, which makes it the last row in sight. An empty tab ends at scroll 0.
    if (tab.selected < tab.scroll) tab.scroll = tab.selected;
    if (tab.selected >= tab.scroll + state.visibleRows) tab.scroll = tab.selected - state.visibleRows + 1;
    tab.scroll = Clamp(tab.scroll, 0, MaxScroll(state));
}

void SelectOrderRow(OrderWindowState& state, int32_t row) {
    const int32_t count = OrderRowCount(state);
    if (count == 0) return;
    // Callers may pass a row out of range, as Page Up and Page Down do near the ends; the
    // selection then stops at the first or last row.
    CurrentOrderTab(state).selected = Clamp(row, 0, count - 1);
    ClampOrderScroll(state);
    RepaintOrderWindow(state);
}

void ScrollOrderRows(OrderWindowState& state, int32_t delta) {
    OrderTab& tab = CurrentOrderTab(state);
    const int32_t scroll = Clamp(tab.scroll + delta, 0, MaxScroll(state));
    if (scroll == tab.scroll) return;
    tab.scroll = scroll;
    RepaintOrderWindow(state);
}

void SwitchOrderTab(OrderWindowState& state, int32_t k) {
    // A press or drag belongs to the rows of the tab it started on. It ends completely here (capture
    // released, timer stopped, dragged row forgotten), so that no row index of the old tab is painted,
    // scrolled or dropped on the new one.
    EndOrderDrag(state, false);
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: -1 becomes 2, and 3 becomes 0.
    state.currentTab = ((k % kOrderTabCount) + kOrderTabCount) % kOrderTabCount;
    ClampOrderScroll(state);
    RepaintOrderWindow(state);
}

bool MoveOrderEntry(OrderWindowState& state, int32_t from, int32_t to) {
    OrderTab& tab = CurrentOrderTab(state);
    const int32_t count = static_cast<int32_t>(tab.order.size());
    if (from < 0 || from >= count) return false;
    to = Clamp(to, 0, count - 1);
    if (to == from) return false;
    const int32_t moved = tab.order[static_cast<size_t>(from)];
    // Taking out first and then inserting makes `to` the final row in both directions: {0, 1, 2,
    // 3} moved from 0 to 2 becomes {1, 2, 0, 3}, and from 3 to 1 becomes {0, 3, 1, 2}.
    tab.order.erase(tab.order.begin() + from);
    tab.order.insert(tab.order.begin() + to, moved);
    tab.selected = to;
    // Stays set even when a later move puts the old order back.
    tab.dirty = true;
    ClampOrderScroll(state);
    return true;
}

void UpdateDropIndex(OrderWindowState& state) {
    const int32_t count = OrderRowCount(state);
    if (count == 0) {
        state.dropIndex = -1;
    } else {
        // Above or below the rows the drop row is the first or last one shown (the drag timer scrolls
        // the others into sight), never one the user cannot see.
        const int firstRowTop = state.listRect.top + state.listPadding;
        const int32_t r = state.mousePoint.y < firstRowTop || state.rowHeight <= 0
                              ? 0
                              : Clamp((state.mousePoint.y - firstRowTop) / state.rowHeight, 0, state.visibleRows - 1);
        // The second clamp is for lists shorter than the space shown. With scroll 4 and the mouse
        // 70 below the first row's top, r is 70 / 34 = 2 and the drop row is 6.
        state.dropIndex = Clamp(CurrentOrderTab(state).scroll + r, 0, count - 1);
    }
    RepaintOrderWindow(state);
}

void EndOrderDrag(OrderWindowState& state, bool apply) {
    const bool wasPressed = state.pressed;
    const bool wasDragging = state.dragging;
    // Copied before the fields are cleared, because the move at the end still needs them.
    const int32_t source = state.dragSource;
    const int32_t drop = state.dropIndex;
    state.pressed = state.dragging = false;
    state.dragSource = state.dropIndex = -1;
    if (state.hwnd) {
        // Cleared first: the WM_CAPTURECHANGED that ReleaseCapture sends finds no press to end.
        if (wasPressed && GetCapture() == state.hwnd) ReleaseCapture();
        KillTimer(state.hwnd, kOrderDragTimer);
    }
    // The rows are looked up in the current tab, so a drag has to end before currentTab changes,
    // as SwitchOrderTab does.
    if (apply && wasDragging && drop >= 0) MoveOrderEntry(state, source, drop);
    RepaintOrderWindow(state);
}
