// The order window's pixels, painted into a memory DC: backgrounds, cards, accent, selected and
// dragged rows, in the light and the dark theme. Text pixels are never read (wine's fonts differ).

#include "support/dib_canvas.h"
#include "ui/order_window_paint.h"
#include "ui/order_window_support.h"

#include <gtest/gtest.h>

namespace {

// A laid out window state together with its painter. Tests change the state in place and call
// Paint again. Each call draws everything into a new bitmap, so nothing from an earlier picture
// can satisfy a later check.
struct Canvas {
    OrderWindowState state;
    SIZE client = {};
    // Only the first tab gets the given number of rows; the second is empty and the third has one.
    // The layout also supplies the client size that Paint needs for its bitmap.
    Canvas(int mode, int dpi, int rows) {
        FillOrderState(state, rows, 0, 1, dpi, mode);
        client = LayoutOrderWindow(state, 1024);
    }
    int S(int v) const { return ScaleForDpi(state.theme, v); }
    // Paints and returns the canvas.
    std::unique_ptr<DibCanvas> Paint() const {
        // The bitmap is exactly as large as the client area, so layout coordinates can be used
        // directly as pixel positions.
        auto canvas = std::make_unique<DibCanvas>(client.cx, client.cy);
        PaintOrderWindow(canvas->dc(), state, canvas->Rect());
        return canvas;
    }
    // A point just inside the right end of a row, where its fill can be read clear of the text. At
    // 96 DPI this is 576 - 6 - 4 = 566.
    int RowRight() const { return state.listRect.right - state.listPadding - S(4); }
    // Works for a slot without a row too, which the tests use to look below the last one.
    int RowMiddle(int row) const { return OrderRowTop(state, row) + state.rowHeight / 2; }
};

// Each theme is painted once at 96 DPI and once scaled, so that a mistake in colours and one in
// scaling can be told apart.
struct ThemeCase {
    int mode, dpi;
} const kThemes[] = {{ThemeLight, 96}, {ThemeDark, 96}, {ThemeLight, 144}, {ThemeDark, 120}};

}  // namespace

TEST(OrderWindowPaint, WindowTabsListAndButtons) {
    for (const ThemeCase& c : kThemes) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi);
        Canvas w(c.mode, c.dpi, 4);
        OrderWindowState& state = w.state;
        const UiTheme& theme = state.theme;
        CurrentOrderTab(state).selected = 1;
        // The hovered tab is deliberately not the current one, so that the hover fill and the
        // accent underline can be checked separately.
        state.hoverCode = OrderHitTab + 1;
        auto canvas = w.Paint();
        const int m = w.S(24);

        EXPECT_EQ(canvas->Pixel(2, 2), theme.windowColor);
        EXPECT_EQ(canvas->Pixel(m + w.S(3), m + w.S(24)), theme.accent) << "header tile";

        const RECT& tab0 = state.tabRects[0];
        // Two pixels above the bottom edge lies within the underline. The same height is read in
        // the hovered tab below, where it must show the hover fill.
        EXPECT_EQ(canvas->Pixel(CentreOf(tab0).x, tab0.bottom - 2), theme.accent) << "current tab underline";
        EXPECT_EQ(canvas->Pixel(tab0.left + w.S(6), CentreOf(tab0).y), theme.windowColor);
        const RECT& tab1 = state.tabRects[1];
        EXPECT_EQ(canvas->Pixel(tab1.left + w.S(6), CentreOf(tab1).y), theme.hoverColor) << "hovered tab";
        EXPECT_EQ(canvas->Pixel(CentreOf(tab1).x, tab1.bottom - 2), theme.hoverColor) << "no underline";
        const RECT& tab2 = state.tabRects[2];
        EXPECT_EQ(canvas->Pixel(tab2.left + w.S(6), CentreOf(tab2).y), theme.windowColor);

        const RECT& list = state.listRect;
        EXPECT_EQ(canvas->Pixel(CentreOf(list).x, list.top), theme.borderColor);
        // Three scaled pixels down is past the border but still in the padding above the first
        // row, so the card shows through.
        EXPECT_EQ(canvas->Pixel(list.left + w.S(20), list.top + w.S(3)), theme.cardColor);
        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(0)), theme.cardColor);
        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(1)), OrderSelectedRowColor(theme)) << "selected row";
        // Together with the check at the right end, this proves that the selection fills the row
        // across its width.
        EXPECT_EQ(canvas->Pixel(list.left + state.listPadding + w.S(2), w.RowMiddle(1)), OrderSelectedRowColor(theme));
        // Four rows occupy slots 0 to 3 while the list keeps room for 6, so slot 5 is bare card.
        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(5)), theme.cardColor) << "below the last row";
        EXPECT_EQ(canvas->Pixel(list.right - w.S(5), w.RowMiddle(2)), theme.cardColor) << "no scroll thumb";

        EXPECT_EQ(canvas->Pixel(state.upRect.left + w.S(4), CentreOf(state.upRect).y), theme.controlColor);
        EXPECT_EQ(canvas->Pixel(CentreOf(state.upRect).x, state.upRect.top), theme.borderColor);
        EXPECT_EQ(canvas->Pixel(state.okRect.left + w.S(4), CentreOf(state.okRect).y), theme.accent);
        EXPECT_EQ(canvas->Pixel(state.cancelRect.left + w.S(4), CentreOf(state.cancelRect).y), theme.controlColor);

        // There is a single hover code, so moving it to a button must also clear the highlight of
        // the tab.
        state.hoverCode = OrderHitMoveDown;
        canvas = w.Paint();
        EXPECT_EQ(canvas->Pixel(state.downRect.left + w.S(4), CentreOf(state.downRect).y), theme.hoverColor);
        EXPECT_EQ(canvas->Pixel(state.upRect.left + w.S(4), CentreOf(state.upRect).y), theme.controlColor);
        EXPECT_EQ(canvas->Pixel(tab1.left + w.S(6), CentreOf(tab1).y), theme.windowColor);
    }
}

TEST(OrderWindowPaint, DraggedRowDropLineAndScrollThumb) {
    for (const ThemeCase& c : kThemes) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi);
        Canvas w(c.mode, c.dpi, 20);
        OrderWindowState& state = w.state;
        const UiTheme& theme = state.theme;
        const int x = CentreOf(state.listRect).x;
        // The drag is set up by hand, without mouse messages. The pointer is over row 7 while the
        // drop row is 3, which keeps the floating row away from the drop line so that both can be
        // read.
        state.pressed = state.dragging = true;
        state.dragSource = 0;
        CurrentOrderTab(state).selected = 0;
        state.dropIndex = 3;
        state.mousePoint = {x, w.RowMiddle(7)};
        auto canvas = w.Paint();

        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(0)), theme.cardColor) << "the dragged row left its place";
        // Source 0 is above drop row 3, so the row will land after it and the line sits on the
        // boundary between rows 3 and 4. It covers at least one pixel on each side of that
        // boundary, and has ended 4 scaled pixels above it.
        const int line = OrderRowTop(state, 4);  // below the drop row: the row moves down
        EXPECT_EQ(canvas->Pixel(x, line - 1), theme.accent);
        EXPECT_EQ(canvas->Pixel(x, line), theme.accent);
        EXPECT_EQ(canvas->Pixel(x, line - w.S(4)), theme.cardColor);
        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(7)), OrderDraggedRowColor(theme)) << "floating row";
        // The floating row is centred on the pointer. With the pointer in the middle of row 7, its
        // top edge coincides with the top of that row.
        EXPECT_EQ(canvas->Pixel(w.RowRight(), OrderRowTop(state, 7)), theme.accent) << "its outline";

        state.dropIndex = 0;  // dragged back above: the line is at the top of the drop row
        state.dragSource = 5;
        canvas = w.Paint();
        EXPECT_EQ(canvas->Pixel(x, OrderRowTop(state, 0) - 1), theme.accent);
        // Row 0 is still selected but row 5 is now the dragged one, so row 0 is back in its place
        // with the selection colour.
        EXPECT_EQ(canvas->Pixel(w.RowRight(), w.RowMiddle(0)), OrderSelectedRowColor(theme));

        // The thumb: 12 (10 at 144 DPI) of 20 rows shown, scrolled to the end.
        state.pressed = state.dragging = false;
        // -1 stands for no row, which ends the drag for the next picture.
        state.dragSource = state.dropIndex = -1;
        // The furthest scroll position: with 12 of 20 rows shown it is 8, so the last row is in
        // the last slot.
        CurrentOrderTab(state).scroll = 20 - state.visibleRows;
        canvas = w.Paint();
        const int track = state.listRect.bottom - state.listRect.top - 2 * state.listPadding;
        // The thumb takes the same share of the track as the visible rows take of all rows. At 96
        // DPI the track is 12 × 34 = 408 and the thumb 408 × 12 / 20 = 244, resting on the bottom
        // of the track. Its middle is read below, then a point near the top that it must have
        // left.
        const int thumb = track * state.visibleRows / 20;
        const int thumbX = state.listRect.right - w.S(6);
        EXPECT_EQ(canvas->Pixel(thumbX, state.listRect.bottom - state.listPadding - thumb / 2), theme.mutedTextColor);
        EXPECT_EQ(canvas->Pixel(thumbX, state.listRect.top + state.listPadding + w.S(4)), theme.cardColor);
    }
}

TEST(OrderWindowPaint, EmptyTabAndTinyClient) {
    for (const ThemeCase& c : kThemes) {
        Canvas w(c.mode, c.dpi, 0);
        auto canvas = w.Paint();
        const RECT& list = w.state.listRect;
        // An empty list keeps its minimum height, so two opposite corners are read to show that
        // the card is painted over the whole area.
        EXPECT_EQ(canvas->Pixel(list.left + w.S(10), list.top + w.S(10)), w.state.theme.cardColor);
        EXPECT_EQ(canvas->Pixel(list.right - w.S(10), list.bottom - w.S(10)), w.state.theme.cardColor);
    }
    Canvas w(ThemeLight, 96, 3);
    // The state stays laid out for 600 × 460 while the target has a single pixel. Painting must
    // cope with rectangles that lie wholly outside the bitmap and still fill the background.
    DibCanvas tiny(1, 1);
    PaintOrderWindow(tiny.dc(), w.state, tiny.Rect());
    EXPECT_EQ(tiny.Pixel(0, 0), w.state.theme.windowColor);
}
