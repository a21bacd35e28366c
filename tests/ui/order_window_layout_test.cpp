// The order window's layout, hit tests and class name, computed without a window.

#include "ui/order_window_paint.h"
#include "ui/order_window_support.h"

#include <gtest/gtest.h>

namespace {

// Puts all four edges into one string, such as "{24,88,208,124}", because RECT has no operator==
// and gtest would print it as raw bytes. One EXPECT_EQ then compares the whole rectangle, and a
// failure shows both sets of numbers.
std::string Show(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

}  // namespace

// Each constant is scaled on its own: at 120 DPI S(34) = 43 and S(6) = 8, so the list is
// 6 × 43 + 2 × 8 high, not S(6 × 34 + 12) = 270.
TEST(OrderWindowLayout, RectanglesAt96And120And144Dpi) {
    // Expected values are in device pixels, already scaled. The three tabs share the width between
    // the margins: at 96 DPI (576 - 24) / 3 = 184, so the first ends at 208 and the last starts at
    // 392.
    struct Case {
        int dpi;
        SIZE client;
        int rowHeight, padding;
        RECT tab0, tab2, list, note, up, down, ok, cancel;
    } cases[] = {
        {96, {600, 460}, 34, 6, {24, 88, 208, 124}, {392, 88, 576, 124}, {24, 132, 576, 348}, {24, 360, 576, 400},
         {24, 408, 56, 440}, {62, 408, 94, 440}, {376, 408, 472, 440}, {480, 408, 576, 440}},
        {120, {750, 579}, 43, 8, {30, 110, 260, 155}, {490, 110, 720, 155}, {30, 165, 720, 439}, {30, 454, 720, 504},
         {30, 514, 70, 554}, {78, 514, 118, 554}, {470, 514, 590, 554}, {600, 514, 720, 554}},
        {144, {900, 690}, 51, 9, {36, 132, 312, 186}, {588, 132, 864, 186}, {36, 198, 864, 522}, {36, 540, 864, 600},
         {36, 612, 84, 660}, {93, 612, 141, 660}, {564, 612, 708, 660}, {720, 612, 864, 660}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        OrderWindowState state;
        FillOrderState(state, 2, 0, 1, c.dpi);
        // Fills the state's rectangles and returns the client size. Every expectation below reads
        // that state, so this call has to come first.
        const SIZE client = LayoutOrderWindow(state, 1024);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        EXPECT_EQ(state.visibleRows, 6);
        EXPECT_EQ(state.rowHeight, c.rowHeight);
        EXPECT_EQ(state.listPadding, c.padding);
        EXPECT_EQ(Show(state.tabRects[0]), Show(c.tab0));
        EXPECT_EQ(Show(state.tabRects[2]), Show(c.tab2));
        // The middle tab must start where the first one ends, as a gap would leave a dead strip
        // between them.
        EXPECT_EQ(state.tabRects[1].left, state.tabRects[0].right);
        EXPECT_EQ(Show(state.listRect), Show(c.list));
        EXPECT_EQ(Show(state.noteRect), Show(c.note));
        EXPECT_EQ(Show(state.upRect), Show(c.up));
        EXPECT_EQ(Show(state.downRect), Show(c.down));
        EXPECT_EQ(Show(state.okRect), Show(c.ok));
        EXPECT_EQ(Show(state.cancelRect), Show(c.cancel));

        // Every hit code at the centre of its rectangle; the gap between the move buttons hits nothing.
        EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.okRect)), OrderHitOk);
        EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.cancelRect)), OrderHitCancel);
        EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.upRect)), OrderHitMoveUp);
        EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.downRect)), OrderHitMoveDown);
        // Tab codes run on from OrderHitTab, so the tab index is the hit code minus that base.
        for (int k = 0; k < kOrderTabCount; ++k)
            EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.tabRects[k])), OrderHitTab + k);
        // One pixel past the button is inside the gap at each DPI: 57 between 56 and 62 at 96, 85
        // between 84 and 93 at 144.
        EXPECT_EQ(OrderWindowHitTest(state, {state.upRect.right + 1, state.upRect.top + 2}), OrderHitNone);
        // The list has no hit code of its own. Its rows are looked up through OrderRowAtPoint.
        EXPECT_EQ(OrderWindowHitTest(state, CentreOf(state.listRect)), OrderHitNone);
        // The right edge is exclusive, as usual for a RECT: at 96 DPI x = 471 is still OK, but 472
        // is not.
        EXPECT_EQ(OrderWindowHitTest(state, {state.okRect.right, state.okRect.top}), OrderHitNone);
    }
}

TEST(OrderWindowLayout, VisibleRowsFollowTheLargestTabAndTheWorkArea) {
    // The first three numbers are the plugin counts of the tabs, and the fullest tab decides: 3, 8
    // and 1 give 8 rows. There are two lower limits: 6 rows when there are few plugins, but 5 when
    // the work area is too low. Divisions drop the remainder, so a row that fits only in part is
    // not counted.
    struct Case {
        int lister, content, fileSystem, workHeight, dpi, rows;
    } cases[] = {
        {2, 0, 0, 1024, 96, 6},    // few plugins: still 6 rows
        {0, 30, 0, 1024, 96, 12},  // many: at most 12
        {3, 8, 1, 1024, 96, 8},
        {30, 0, 0, 600, 96, 8},    // (600 - 12 - 304) / 34 = 8 fit
        {30, 0, 0, 400, 96, 5},    // too small for 5: still 5
        {30, 0, 0, 1024, 144, 10},   // (1024 - 18 - 456) / 51 = 10.8
        {30, 0, 0, 1024, 120, 12},
        {30, 0, 0, 820, 144, 6},    // (820 - 18 - 456) / 51 = 6.8
    };
    for (const Case& c : cases) {
        OrderWindowState state;
        // The row count is read straight after this call, so FillOrderState has to lay out the
        // window for the given work height itself.
        FillOrderState(state, c.lister, c.content, c.fileSystem, c.dpi, ThemeLight, c.workHeight);
        EXPECT_EQ(state.visibleRows, c.rows) << c.lister << "/" << c.content << "/" << c.fileSystem << " rows in "
                                             << c.workHeight << " at " << c.dpi;
    }
}

// A note that needs three lines pushes the buttons down and takes its room from the list.
TEST(OrderWindowLayout, ALongNoteGetsTheHeightItNeeds) {
    OrderWindowState state;
    FillOrderState(state, 30, 0, 0, 96);
    // The third argument is the measured height of the note. 28 is less than two lines, yet 40
    // pixels stay reserved.
    const SIZE twoLines = LayoutOrderWindow(state, 600, 28);  // fits in two lines of 20
    EXPECT_EQ(state.noteRect.bottom - state.noteRect.top, 40);
    EXPECT_EQ(state.visibleRows, 8);
    const SIZE threeLines = LayoutOrderWindow(state, 600, 60);
    EXPECT_EQ(state.noteRect.bottom - state.noteRect.top, 60);
    EXPECT_EQ(state.visibleRows, 7);  // (600 - 12 - 304 - 20) / 34
    EXPECT_EQ(state.okRect.top, state.noteRect.bottom + 8);
    // The note grows by 20 and the list loses a whole row of 34, so the window ends up 14 pixels
    // lower than before.
    EXPECT_EQ(threeLines.cy, twoLines.cy + 20 - 34);

    UiTheme theme;
    BuildUiTheme(theme, nullptr, ThemeLight);
    // This height comes from the real font, which differs between systems, so only loose bounds
    // are checked instead of an exact number.
    const int measured = MeasureOrderNoteHeight(theme);
    EXPECT_GT(measured, 20) << "the notes take more than one line at 552 pixels";
    EXPECT_LT(measured, 100);
}

TEST(OrderWindowLayout, RowsUnderAPoint) {
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        OrderWindowState state;
        // Gives the three tabs 20, 3 and 0 rows: one that scrolls, one shorter than the list, and
        // an empty one.
        FillOrderState(state, 20, 3, 0, dpi);
        const RECT& list = state.listRect;
        const int firstTop = list.top + state.listPadding;
        const int x = (list.left + list.right) / 2;
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop}), 0);
        // A row owns its top pixel but not the one at its bottom: at 96 DPI row 0 covers y = 138
        // to 171, and 172 belongs to row 1.
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + state.rowHeight - 1}), 0);
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + state.rowHeight}), 1);
        // This needs a check before the division: in C++ -1 / 34 is 0, which would turn the band
        // into row 0.
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop - 1}), -1) << "the band above the first row";
        EXPECT_EQ(OrderRowAtPoint(state, {list.left - 1, firstTop + 2}), -1);
        EXPECT_EQ(OrderRowAtPoint(state, {list.right, firstTop + 2}), -1);
        // With 20 rows there is a next row in the data, but it is not shown, so the bottom band
        // must not select it.
        EXPECT_EQ(OrderRowAtPoint(state, {x, list.bottom - 1}), -1) << "the band below the last visible row";

        CurrentOrderTab(state).scroll = 5;  // scrolled: the band still hits nothing
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop - 1}), -1);
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop}), 5);
        // The last visible slot holds row 5 + visibleRows - 1, for example 16 when 12 rows are
        // shown.
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + (state.visibleRows - 1) * state.rowHeight}), 4 + state.visibleRows);
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + state.visibleRows * state.rowHeight}), -1);

        // The scroll position belongs to each tab. The 5 set above stays with the first tab, so
        // the third slot here is row 2.
        state.currentTab = 1;  // three rows: below the third, nothing
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + 2 * state.rowHeight}), 2);
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop + 3 * state.rowHeight}), -1);
        state.currentTab = 2;
        EXPECT_EQ(OrderRowAtPoint(state, {x, firstTop}), -1) << "an empty tab has no rows";
    }
}
