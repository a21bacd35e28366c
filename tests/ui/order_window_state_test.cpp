// The order window's reactions to keys and the mouse, on its record without a window.

#include "support/dib_canvas.h"
#include "ui/order_window_input.h"
#include "ui/order_window_paint.h"
#include "ui/order_window_support.h"

#include <gtest/gtest.h>

namespace {

// Feeds keys, mouse points, wheel turns and timer ticks straight to the order window's handlers
// and checks what they leave in an OrderWindowState, with no message loop. The tests that need a
// record fill a fresh one through FillOrderState, which numbers the plugins by row, so a tab's
// order reads as the plugins from top to bottom. A drag runs from OrderButtonDown through
// OrderMouseMove to OrderButtonUp; pressed, dragging, dragSource and dropIndex tell how far it has
// come. RowPoint depends on the scroll position at the moment it is called, so points are taken
// just before use.
std::vector<int32_t> Order(const OrderWindowState& state) { return CurrentOrderTab(state).order; }

// Leaves the button down, so a test can look at the drag before it releases or cancels it. The
// move must go beyond the drag threshold, or the record stays merely pressed.
void Drag(OrderWindowState& state, POINT from, POINT to) {
    OrderButtonDown(state, from);
    OrderMouseMove(state, to);
}

}  // namespace

// The record has tabs for lister, content and file system plugins; a packer or an unknown type
// such as -1 falls back to the first tab.
TEST(OrderWindowState, FirstTabFollowsThePluginType) {
    EXPECT_EQ(OrderTabForType(Lister), 0);
    EXPECT_EQ(OrderTabForType(Packer), 0);
    EXPECT_EQ(OrderTabForType(-1), 0);
    EXPECT_EQ(OrderTabForType(Content), 1);
    EXPECT_EQ(OrderTabForType(FileSystem), 2);
}

TEST(OrderWindowState, TabKeysWrapAround) {
    struct Case {
        int from;
        UINT key;
        bool shift;
        int to;
    } cases[] = {
        {2, VK_TAB, false, 0}, {0, VK_TAB, false, 1}, {0, VK_TAB, true, 2}, {1, VK_TAB, true, 0},
        {0, VK_LEFT, false, 2}, {2, VK_RIGHT, false, 0}, {1, VK_RIGHT, false, 2},
    };
    // Every case gets its own record, so a wrong tab in one case cannot carry over into the next.
    // With three tabs, Left from tab 0 lands on 2 and Right from tab 2 lands on 0.
    for (const Case& c : cases) {
        OrderWindowState state;
        FillOrderState(state, 3, 3, 3, 96);
        state.currentTab = c.from;
        OrderKeyDown(state, c.key, c.shift, false);
        EXPECT_EQ(state.currentTab, c.to) << "key " << c.key << " shift " << c.shift << " from " << c.from;
        EXPECT_FALSE(state.done);
    }
}

TEST(OrderWindowState, MovesThatChangeNothingLeaveTheTabClean) {
    OrderWindowState state;
    FillOrderState(state, 4, 0, 0, 96);
    OrderKeyDown(state, VK_UP, false, true);  // Ctrl+Up on row 0
    CurrentOrderTab(state).selected = 3;
    OrderKeyDown(state, VK_DOWN, false, true);  // Ctrl+Down on the last row
    // The move buttons act on the release alone, so no press is sent before it. Row 3 is the last
    // of four, which leaves nothing to swap with.
    OrderButtonUp(state, CentreOf(state.downRect));
    EXPECT_EQ(Order(state), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(CurrentOrderTab(state).dirty);

    const POINT row1 = RowPoint(state, 1);
    // A third of a row down from the row's middle is far enough to start a drag, yet less than the
    // half row that would reach row 2, so the drop index stays 1.
    Drag(state, row1, {row1.x, row1.y + state.rowHeight / 3});  // dropped on its own place
    ASSERT_TRUE(state.dragging);
    EXPECT_EQ(state.dropIndex, 1);
    OrderButtonUp(state, state.mousePoint);
    EXPECT_EQ(Order(state), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(CurrentOrderTab(state).dirty);

    // Down and back up: the same order, yet the tab is dirty and stays so.
    OrderKeyDown(state, VK_DOWN, false, true);
    // The earlier press selected row 1, so Ctrl+Down carries plugin 1 to row 2 and the selection
    // goes along with it.
    EXPECT_EQ(Order(state), (std::vector<int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(CurrentOrderTab(state).selected, 2);
    OrderButtonUp(state, CentreOf(state.upRect));
    EXPECT_EQ(Order(state), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(CurrentOrderTab(state).dirty);
}

TEST(OrderWindowState, ADragStartsOnlyBeyondFourScaledPixels) {
    for (int dpi : {96, 120, 144}) {
        OrderWindowState state;
        FillOrderState(state, 5, 0, 0, dpi);
        // 4 pixels at 96 DPI, 5 at 120 and 6 at 144.
        const int threshold = ScaleForDpi(state.theme, 4);
        const POINT press = RowPoint(state, 0);
        OrderButtonDown(state, press);
        EXPECT_TRUE(state.pressed);
        EXPECT_EQ(state.dragSource, 0);
        OrderMouseMove(state, {press.x + threshold, press.y});
        // Exactly the threshold on both axes at once is still no drag: the axes are compared
        // separately, as the diagonal distance would already be beyond it.
        OrderMouseMove(state, {press.x - threshold, press.y + threshold});
        EXPECT_FALSE(state.dragging) << dpi;
        EXPECT_EQ(state.dropIndex, -1);
        // One pixel more on a single axis is enough. The pointer is still inside row 0, so the
        // drop index is the row's own place.
        OrderMouseMove(state, {press.x, press.y + threshold + 1});
        EXPECT_TRUE(state.dragging) << dpi;
        EXPECT_EQ(state.dropIndex, 0);
    }
}

TEST(OrderWindowState, DroppingMovesTheDraggedRowAndAClickOnlySelects) {
    OrderWindowState state;
    FillOrderState(state, 5, 0, 0, 120);
    Drag(state, RowPoint(state, 0), RowPoint(state, 3));
    EXPECT_EQ(state.dropIndex, 3);
    OrderMouseMove(state, {RowPoint(state, 3).x, state.listRect.bottom + 50});  // far below: the last row
    EXPECT_EQ(state.dropIndex, 4);
    // The drop index follows the latest move, so the excursion below the list leaves no trace once
    // the mouse is back on row 3.
    OrderMouseMove(state, RowPoint(state, 3));
    OrderButtonUp(state, RowPoint(state, 3));
    // Plugin 0 is taken out first and then put in at index 3, so plugins 1 to 3 each go up one
    // row.
    EXPECT_EQ(Order(state), (std::vector<int32_t>{1, 2, 3, 0, 4}));
    EXPECT_EQ(CurrentOrderTab(state).selected, 3);
    EXPECT_TRUE(CurrentOrderTab(state).dirty);
    EXPECT_FALSE(state.pressed);
    EXPECT_EQ(state.dragSource, -1);

    OrderButtonDown(state, RowPoint(state, 1));  // press and release without moving
    OrderButtonUp(state, RowPoint(state, 1));
    EXPECT_EQ(CurrentOrderTab(state).selected, 1);
    EXPECT_EQ(Order(state), (std::vector<int32_t>{1, 2, 3, 0, 4}));
}

TEST(OrderWindowState, EscapeEndsTheDragFirstAndTheWindowSecond) {
    OrderWindowState state;
    FillOrderState(state, 5, 0, 0, 96);
    Drag(state, RowPoint(state, 0), RowPoint(state, 2));
    ASSERT_TRUE(state.dragging);
    OrderKeyDown(state, VK_ESCAPE, false, false);
    EXPECT_FALSE(state.done);
    EXPECT_FALSE(state.pressed);
    EXPECT_EQ(state.dragSource, -1);
    // The physical button is still down after Escape, so its release arrives later; with
    // dragSource at -1 it must not drop anything.
    OrderButtonUp(state, RowPoint(state, 2));
    EXPECT_FALSE(CurrentOrderTab(state).dirty);
    OrderKeyDown(state, VK_ESCAPE, false, false);
    EXPECT_TRUE(state.done);
    EXPECT_FALSE(state.accepted);
}

TEST(OrderWindowState, LosingTheCaptureToAnotherWindowEndsThePressWithoutMoving) {
    OrderWindowState state;
    FillOrderState(state, 5, 0, 0, 96);
    Drag(state, RowPoint(state, 0), RowPoint(state, 2));
    OrderCaptureChanged(state, state.hwnd);  // to itself: nothing happens
    EXPECT_TRUE(state.dragging);
    // A made-up handle that just has to differ from state.hwnd.
    OrderCaptureChanged(state, reinterpret_cast<HWND>(0x1234));
    EXPECT_FALSE(state.pressed);
    EXPECT_FALSE(state.dragging);
    // The drag stood over row 2 when the capture went, so a drop at that moment would have changed
    // this order.
    EXPECT_EQ(Order(state), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// Switching tabs while the button is held ends the drag fully: the dragged row of the old tab is
// never painted, scrolled or dropped on the new one.
TEST(OrderWindowState, SwitchingTabsDuringADragEndsIt) {
    // From tab 0, Tab and Right lead to the content tab with two rows, while Left wraps round to
    // the file system tab with none. Row 9 exists on neither, so a leftover dragSource would point
    // past the end of their entries.
    const UINT keys[] = {VK_TAB, VK_RIGHT, VK_LEFT, 0};  // 0: a click on the content tab
    for (UINT key : keys) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        OrderWindowState state;
        FillOrderState(state, 12, 2, 0, 96);
        Drag(state, RowPoint(state, 9), RowPoint(state, 10));
        ASSERT_TRUE(state.dragging);
        ASSERT_EQ(state.dragSource, 9);
        if (key) {
            OrderKeyDown(state, key, false, false);
        } else {
            SwitchOrderTab(state, 1);
        }
        EXPECT_NE(state.currentTab, 0);
        EXPECT_FALSE(state.pressed);
        EXPECT_FALSE(state.dragging);
        EXPECT_EQ(state.dragSource, -1);
        EXPECT_EQ(state.dropIndex, -1);

        // The button comes up over the new tab's list: nothing moves there.
        OrderMouseMove(state, RowPoint(state, 0));
        OrderButtonUp(state, RowPoint(state, 0));
        // A tick that was already on its way when the drag ended must not scroll or move anything
        // either.
        OrderDragTimer(state);
        for (const OrderTab& tab : state.tabs) EXPECT_FALSE(tab.dirty);

        DibCanvas canvas(700, 700);  // paints the new tab without reaching for row 9
        PaintOrderWindow(canvas.dc(), state, canvas.Rect());
    }
}

TEST(OrderWindowState, KeysSelectAndScroll) {
    OrderWindowState state;
    FillOrderState(state, 30, 0, 0, 96);
    // The numbers below rest on 12 visible rows among 30, which makes 30 - 12 = 18 the largest
    // scroll.
    ASSERT_EQ(state.visibleRows, 12);
    OrderTab& tab = CurrentOrderTab(state);
    // Page Down moves the selection by the 12 visible rows, and the list scrolls just far enough
    // to show it: row 12 is the last one shown when the scroll is 1.
    OrderKeyDown(state, VK_NEXT, false, false);
    EXPECT_EQ(tab.selected, 12);
    EXPECT_EQ(tab.scroll, 1);
    OrderKeyDown(state, VK_END, false, false);
    EXPECT_EQ(tab.selected, 29);
    EXPECT_EQ(tab.scroll, 18);
    OrderKeyDown(state, VK_DOWN, false, false);
    EXPECT_EQ(tab.selected, 29);
    // 29 - 12 = 17 lies one row above the first row shown, 18, so the list scrolls up to put it at
    // the top.
    OrderKeyDown(state, VK_PRIOR, false, false);
    EXPECT_EQ(tab.selected, 17);
    EXPECT_EQ(tab.scroll, 17);
    OrderKeyDown(state, VK_UP, false, false);
    EXPECT_EQ(tab.selected, 16);
    EXPECT_EQ(tab.scroll, 16);
    OrderKeyDown(state, VK_HOME, false, false);
    EXPECT_EQ(tab.selected, 0);
    EXPECT_EQ(tab.scroll, 0);

    OrderMouseWheel(state, -240);  // two notches down; the selection stays
    EXPECT_EQ(tab.scroll, 2);
    OrderMouseWheel(state, 119);  // less than a notch
    EXPECT_EQ(tab.scroll, 2);
    // Ten notches down from 2 give 12. The 119 from before is not saved up: added to this turn it
    // would leave nine whole notches and a scroll of 11.
    OrderMouseWheel(state, -1200);
    EXPECT_EQ(tab.scroll, 12);
    OrderMouseWheel(state, 120 * 40);
    EXPECT_EQ(tab.scroll, 0);
    EXPECT_EQ(tab.selected, 0);

    OrderKeyDown(state, VK_RETURN, false, false);
    EXPECT_TRUE(state.done);
    EXPECT_TRUE(state.accepted);
}

TEST(OrderWindowState, AClickInTheBandAboveTheRowsStartsNoPress) {
    OrderWindowState state;
    FillOrderState(state, 30, 0, 0, 144);
    CurrentOrderTab(state).scroll = 4;
    CurrentOrderTab(state).selected = 6;
    // One pixel above the first row shown. With a scroll of 4, plain arithmetic would place this
    // point in row 3, which is out of sight, so the band has to be ruled out before a row is
    // worked out.
    OrderButtonDown(state, {CentreOf(state.listRect).x, state.listRect.top + state.listPadding - 1});
    EXPECT_FALSE(state.pressed);
    EXPECT_EQ(CurrentOrderTab(state).selected, 6);
    OrderButtonDown(state, RowPoint(state, 5));
    EXPECT_TRUE(state.pressed);
    EXPECT_EQ(CurrentOrderTab(state).selected, 5);
    EXPECT_EQ(CurrentOrderTab(state).scroll, 4) << "a press does not scroll";
}

TEST(OrderWindowState, TheDragTimerScrollsWhileTheMouseIsAboveOrBelowTheRows) {
    OrderWindowState state;
    FillOrderState(state, 30, 0, 0, 96);
    // Rows 5 to 16 are in sight now.
    CurrentOrderTab(state).scroll = 5;
    Drag(state, RowPoint(state, 6), RowPoint(state, 8));
    OrderDragTimer(state);
    EXPECT_EQ(CurrentOrderTab(state).scroll, 5) << "inside the rows: no scrolling";

    OrderMouseMove(state, {RowPoint(state, 6).x, state.listRect.top});
    EXPECT_EQ(state.dropIndex, 5);  // the first row shown
    OrderDragTimer(state);
    EXPECT_EQ(CurrentOrderTab(state).scroll, 4);
    EXPECT_EQ(state.dropIndex, 4);  // the row the scroll brought into sight
    OrderMouseMove(state, {RowPoint(state, 6).x, state.listRect.bottom});
    EXPECT_EQ(state.dropIndex, 15);  // the last row shown
    // Each tick scrolls one row and works out the drop index again: scroll 4 with last row 15
    // becomes 5 with 16, then 6 with 17.
    OrderDragTimer(state);
    OrderDragTimer(state);
    EXPECT_EQ(CurrentOrderTab(state).scroll, 6);
    EXPECT_EQ(state.dropIndex, 17);
}

// Let go far below (or above) the list without waiting for the scroll: the row lands on the last (or
// first) row shown, which the floating row showed, not on one out of sight.
TEST(OrderWindowState, ADragReleasedOutsideTheListLandsOnARowInSight) {
    for (int dpi : {96, 120, 144}) {
        OrderWindowState state;
        FillOrderState(state, 30, 0, 0, dpi);
        CurrentOrderTab(state).scroll = 5;
        // With 12 visible rows this is row 16. It is worked out from the record because the test
        // runs at three DPIs.
        const int32_t lastShown = 5 + state.visibleRows - 1;
        Drag(state, RowPoint(state, 6), RowPoint(state, 8));
        OrderMouseMove(state, {RowPoint(state, 6).x, state.listRect.bottom + ScaleForDpi(state.theme, 200)});
        EXPECT_EQ(state.dropIndex, lastShown) << dpi;
        OrderButtonUp(state, {RowPoint(state, 6).x, state.listRect.bottom + ScaleForDpi(state.theme, 200)});
        EXPECT_EQ(Order(state)[static_cast<size_t>(lastShown)], 6) << dpi;

        Drag(state, RowPoint(state, 9), RowPoint(state, 10));
        OrderMouseMove(state, {RowPoint(state, 9).x, state.listRect.top - ScaleForDpi(state.theme, 200)});
        // The first row shown is still 5, so the first drop did not scroll the list.
        EXPECT_EQ(state.dropIndex, 5) << dpi;
        OrderButtonUp(state, {RowPoint(state, 9).x, state.listRect.top - ScaleForDpi(state.theme, 200)});
        EXPECT_EQ(Order(state)[5], 10) << dpi;  // row 9 held the plugin 10 after the first drop

        // The wheel turned while dragging: the drop follows the row now under the mouse.
        CurrentOrderTab(state).scroll = 0;
        // The two drops above changed rows from 5 on, so row 1 still holds plugin 1.
        Drag(state, RowPoint(state, 1), RowPoint(state, 2));
        EXPECT_EQ(state.dropIndex, 2) << dpi;
        OrderMouseWheel(state, -3 * 120);
        const int32_t scrolled = CurrentOrderTab(state).scroll;
        EXPECT_GT(scrolled, 0) << dpi;
        // The mouse has not moved, so the row under it changes by exactly the scroll: from row 2,
        // a scroll of 3 would give row 5.
        EXPECT_EQ(state.dropIndex, 2 + scrolled) << dpi;
        OrderButtonUp(state, state.mousePoint);
        EXPECT_EQ(Order(state)[static_cast<size_t>(2 + scrolled)], 1) << dpi;
    }
}

TEST(OrderWindowState, HoverAndCursor) {
    OrderWindowState state;
    FillOrderState(state, 3, 0, 0, 96);
    EXPECT_EQ(OrderCursor(state), nullptr);
    OrderMouseMove(state, CentreOf(state.tabRects[1]));
    EXPECT_EQ(state.hoverCode, OrderHitTab + 1);
    EXPECT_EQ(OrderCursor(state), IDC_HAND);
    OrderMouseLeave(state);
    EXPECT_EQ(state.hoverCode, OrderHitNone);
    OrderMouseMove(state, RowPoint(state, 2));
    EXPECT_EQ(OrderCursor(state), IDC_HAND);
    // The drag cursor takes precedence over the hand that the row under the mouse would otherwise
    // give.
    Drag(state, RowPoint(state, 2), RowPoint(state, 0));
    EXPECT_EQ(OrderCursor(state), IDC_SIZEALL);
}

TEST(OrderWindowState, RowSubtitles) {
    PluginEntry entry;
    // Extensions come out in upper case, also from inside parentheses; the size condition is
    // dropped and the negated extension is left out. A string without any extension, as in the
    // next case, is shown as it is.
    entry.detect = L"EXT=\"txt\" | EXT=\"Md\" | (EXT=\"log\" & SIZE<100) | !EXT=\"doc\"";
    EXPECT_EQ(OrderEntrySubtitle(entry), L"TXT | MD | LOG");
    entry.detect = L"FORCE | MULTIMEDIA";
    EXPECT_EQ(OrderEntrySubtitle(entry), L"FORCE | MULTIMEDIA");
    entry.detect = L"";
    EXPECT_EQ(OrderEntrySubtitle(entry), L"");
    // A file system plugin gets no subtitle, even when its detect string holds an extension.
    entry.type = FileSystem;
    entry.detect = L"EXT=\"ZIP\"";
    EXPECT_EQ(OrderEntrySubtitle(entry), L"");
}

TEST(OrderWindowState, SortingByPositionKeepsEqualPositionsAsRead) {
    std::vector<PluginEntry> entries(4);
    const int positions[] = {2, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        entries[static_cast<size_t>(i)].position = positions[i];
        entries[static_cast<size_t>(i)].name = std::to_wstring(i);
    }
    SortEntriesByPosition(entries);
    std::wstring names;
    for (const PluginEntry& entry : entries) names += entry.name;
    // Names 0 and 2 share position 2 and must keep that order behind 1 and 3; a sort that is not
    // stable could give 1320.
    EXPECT_EQ(names, L"1302");
}
