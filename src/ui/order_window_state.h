#pragma once
// The order window's record and the functions that change it: one tab per plugin type with an order
// (lister, content, file system), the rows in the order the user is building, the selection, the
// scroll position, the press and drag of a row, and the layout of the window for its DPI.
//
// Nothing here is written to wincmd.ini: the new order lives in the tabs until OK (order_apply).
// Functions that touch the window (capture, timer, repaint) do so only when the record has one, so
// tests drive the record without a window.

#include "config/plugin_records.h"
#include "ui/ui_theme.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct OrderTab {
    PluginType type = Lister;
    std::vector<PluginEntry> entries;  // the enabled plugins as read when the window opened, by position
    std::vector<int32_t> order;        // row i shows entries[order[i]], the plugin that is to get position i
    int32_t selected = 0;
    int32_t scroll = 0;  // first visible row
    bool dirty = false;  // the order of this tab was changed
};

// What a point of the window hits (rows are found with OrderRowAtPoint).
enum OrderHitCode : int32_t {
    OrderHitNone = 0,
    OrderHitOk = 1,
    OrderHitCancel = 2,
    OrderHitMoveUp = 3,
    OrderHitMoveDown = 4,
    OrderHitTab = 10,  // + tab index: 10, 11, 12
};

constexpr int kOrderTabCount = 3;
constexpr UINT_PTR kOrderDragTimer = 1;  // scrolls the list while a dragged row is held above or below it
constexpr UINT kOrderDragTimerMs = 60;

struct OrderWindowState {
    UiTheme theme;
    HWND hwnd = nullptr;
    bool done = false;
    bool accepted = false;
    std::array<OrderTab, kOrderTabCount> tabs;  // Lister, Content, File system
    int32_t currentTab = 0;
    int32_t hoverCode = OrderHitNone;  // what the mouse is over while no button is pressed

    RECT tabRects[kOrderTabCount] = {};
    RECT listRect = {}, upRect = {}, downRect = {}, okRect = {}, cancelRect = {}, noteRect = {};
    int32_t rowHeight = 0;
    int32_t visibleRows = 12;
    int32_t listPadding = 0;

    bool pressed = false;   // the left button went down on a row
    bool dragging = false;  // the press became a drag
    POINT pressPoint = {};
    POINT mousePoint = {};
    int32_t dragSource = -1;  // row being dragged
    int32_t dropIndex = -1;   // row it would land on
};

// The tab of a plugin type: content 1, file system 2, anything else (packer, -1) 0.
int32_t OrderTabForType(int type);
OrderTab& CurrentOrderTab(OrderWindowState& state);
const OrderTab& CurrentOrderTab(const OrderWindowState& state);
int32_t OrderRowCount(const OrderWindowState& state);  // rows of the current tab

// A stable sort by position (equal positions keep their order as read).
void SortEntriesByPosition(std::vector<PluginEntry>& entries);
// The second text of a row: the detect string's extensions in upper case joined by " | ", else the
// detect string itself; nothing for a file-system plugin.
std::wstring OrderEntrySubtitle(const PluginEntry& entry);

// Row height, padding, rows shown and every rectangle, for the theme's DPI and the height of the
// work area; returns the size of the client area. The note under the list is two lines of 20 high,
// or `noteHeight` when the note's text needs more (the window's height is taken from the list).
SIZE LayoutOrderWindow(OrderWindowState& state, int workAreaHeight, int noteHeight = 0);
// The width of the note under the list.
int OrderNoteWidth(const UiTheme& theme);

// Top of row i as it is scrolled now.
int OrderRowTop(const OrderWindowState& state, int32_t row);
// The row under a point, -1 for none (outside the list, in the band above the first row, past the end).
int32_t OrderRowAtPoint(const OrderWindowState& state, POINT point);
// The button or tab under a point (OrderHitCode), 0 for none.
int32_t OrderWindowHitTest(const OrderWindowState& state, POINT point);

void RepaintOrderWindow(const OrderWindowState& state);
void ClampOrderScroll(OrderWindowState& state);
void SelectOrderRow(OrderWindowState& state, int32_t row);
void ScrollOrderRows(OrderWindowState& state, int32_t delta);
// Shows tab k (-1 is the last, 3 the first), ending any press or drag first.
void SwitchOrderTab(OrderWindowState& state, int32_t k);
// Moves row `from` to row `to` (clamped); true when the order changed, which makes the tab dirty.
bool MoveOrderEntry(OrderWindowState& state, int32_t from, int32_t to);
// The drop row for the mouse's height while dragging: the row under the mouse, or above or below the
// rows the first or last row shown.
void UpdateDropIndex(OrderWindowState& state);
// Ends a press or drag: capture, timer and dragged row are cleared; with `apply`, a drag onto a row
// moves the dragged row there.
void EndOrderDrag(OrderWindowState& state, bool apply);
