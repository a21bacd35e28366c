/*
 * Draws the whole order window from its record, without changing the record. The background goes
 * first and covers the client area, then header, tabs, list, move buttons, note and the two push
 * buttons are drawn over it. Within the list the card comes first, then the rows in sight, then
 * the drop line and the floating row of a drag, and last the scroll thumb. Positions come from the
 * rectangles that the layout stored and from OrderRowTop, so painting and hit testing agree.
 */
#include "ui/order_window_paint.h"

#include "config/win_handles.h"
#include "ui/drawing.h"
#include "ui/order_texts.h"

#include <algorithm>

namespace {

// Draws into the DC with the clip of one rectangle for the scope, then restores the DC's clip.
class ClipToRect {
public:
    // SaveDC keeps the clip as it was, because IntersectClipRect can only narrow the region and
    // could not widen it again.
    ClipToRect(HDC dc, const RECT& rect) : dc_(dc), saved_(SaveDC(dc)) {
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    ~ClipToRect() {
        // SaveDC returns 0 when it fails, and then there is no saved state to go back to.
        if (saved_) RestoreDC(dc_, saved_);
    }
    // A copy would restore the same saved state a second time.
    ClipToRect(const ClipToRect&) = delete;
    ClipToRect& operator=(const ClipToRect&) = delete;

private:
    HDC dc_;
    int saved_;
};

void PaintTabs(HDC dc, const OrderWindowState& state) {
    const UiTheme& theme = state.theme;
    auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
    for (int k = 0; k < kOrderTabCount; ++k) {
        const RECT& rect = state.tabRects[k];
        const bool current = k == state.currentTab;
        // The hover code of a tab is OrderHitTab plus its index, so 11 highlights tab 1. The
        // current tab gets its underline instead.
        if (!current && state.hoverCode == OrderHitTab + k) FillRoundedRect(dc, rect, s(4), theme.hoverColor, theme.hoverColor);
        DrawTextInRect(dc, OrderTabLabel(k), rect, current ? theme.textColor : theme.mutedTextColor,
                       current ? theme.uiFontSemibold : theme.uiFont,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (current) {
            const RECT underline = {rect.left + s(16), rect.bottom - s(3), rect.right - s(16), rect.bottom};
            FillRoundedRect(dc, underline, s(1), theme.accent, theme.accent);
        }
    }
}

void PaintRow(HDC dc, const OrderWindowState& state, int32_t row) {
    const UiTheme& theme = state.theme;
    auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
    const OrderTab& tab = CurrentOrderTab(state);
    // The row number goes through the order to reach the entry: with order {2, 0, 1}, row 0 shows
    // entries[2]. The entries themselves stay where they were read.
    const PluginEntry& plugin = tab.entries[static_cast<size_t>(tab.order[static_cast<size_t>(row)])];
    const int top = OrderRowTop(state, row);
    const int bottom = top + state.rowHeight;
    const int left = state.listRect.left + state.listPadding;
    const int right = state.listRect.right - state.listPadding;
    const bool selected = row == tab.selected;

    if (selected) {
        const COLORREF fill = OrderSelectedRowColor(theme);
        FillRoundedRect(dc, {left, top, right, bottom}, s(4), fill, fill);
    }
    DrawGlyphCentered(dc, kGlyphGripper, {left + s(4), top, left + s(28), bottom}, theme.mutedTextColor,
                      theme.smallIconFont);
    DrawTextInRect(dc, OrderRowNumber(row), {left + s(32), top, left + s(62), bottom}, theme.mutedTextColor,
                   theme.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

    const std::wstring subtitle = OrderEntrySubtitle(plugin);
    // The subtitle gets 42 percent of the row and the name the rest. At 96 DPI a row is 540 wide,
    // so w is 226: the name runs from 64 to 298 and the subtitle from 306 to 532, measured from
    // the row's left edge. Without a subtitle the name may use that space too.
    const int w = subtitle.empty() ? 0 : (right - left) * 42 / 100;
    DrawTextInRect(dc, plugin.name, {left + s(64), top, right - w - s(16), bottom}, theme.textColor,
                   selected ? theme.uiFontSemibold : theme.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    DrawTextInRect(dc, subtitle, {right - w - s(8), top, right - s(8), bottom}, theme.mutedTextColor, theme.uiFont,
                   DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS);
}

// The drop line and the dragged row floating under the mouse.
void PaintDrag(HDC dc, const OrderWindowState& state) {
    const UiTheme& theme = state.theme;
    auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
    const OrderTab& tab = CurrentOrderTab(state);
    const int left = state.listRect.left + state.listPadding;
    const int right = state.listRect.right - state.listPadding;

    // Dropping a row on itself changes nothing, so no line is drawn for it.
    if (state.dropIndex >= 0 && state.dropIndex != state.dragSource) {
        int y = OrderRowTop(state, state.dropIndex);
        // Dragged down, the row lands below the drop row, because taking it out moves the rows
        // between up by one; dragged up, it lands above. From row 1 to row 3 the line is therefore
        // under row 3, and from 3 to 1 it is above row 1.
        if (state.dragSource < state.dropIndex) y += state.rowHeight;
        FillRoundedRect(dc, {left, y - s(1), right, y + s(1)}, s(1), theme.accent, theme.accent);
    }
    if (state.dragSource < 0 || state.dragSource >= static_cast<int32_t>(tab.order.size())) return;

    // The floating row is centred on the mouse's height but held within the list, however far the
    // mouse goes above or below.
    const int top = std::max<int>(state.listRect.top, std::min<int>(state.mousePoint.y - state.rowHeight / 2,
                                                                     state.listRect.bottom - state.rowHeight));
    const int bottom = top + state.rowHeight;
    FillRoundedRect(dc, {left, top, right, bottom}, s(4), OrderDraggedRowColor(theme), theme.accent);
    DrawGlyphCentered(dc, kGlyphGripper, {left + s(4), top, left + s(28), bottom}, theme.textColor, theme.smallIconFont);
    const PluginEntry& plugin = tab.entries[static_cast<size_t>(tab.order[static_cast<size_t>(state.dragSource)])];
    // Shows the number the row would get if dropped now, so it changes as the mouse moves.
    const int32_t number = state.dropIndex >= 0 ? state.dropIndex : state.dragSource;
    DrawTextInRect(dc, OrderRowNumber(number) + L"  " + plugin.name, {left + s(32), top, right - s(8), bottom},
                   theme.textColor, theme.uiFontSemibold, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void PaintScrollThumb(HDC dc, const OrderWindowState& state, int32_t count) {
    const UiTheme& theme = state.theme;
    auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
    const int track = (state.listRect.bottom - state.listRect.top) - 2 * state.listPadding;
    // The thumb's share of the track is the share of rows in sight, but at least 24 high so it
    // stays visible. With 20 rows, 12 shown and a track of 408, it is 244 high.
    const int thumb = std::max(s(24), track * state.visibleRows / count);
    // The thumb covers its free way in step with the scroll: with 164 left over and a largest
    // scroll of 8, scroll 4 puts it 82 down. The divisor is not zero because PaintList calls this
    // only when there are more rows than fit.
    const int thumbTop = state.listRect.top + state.listPadding +
                         (track - thumb) * CurrentOrderTab(state).scroll / (count - state.visibleRows);
    const RECT rect = {state.listRect.right - s(7), thumbTop, state.listRect.right - s(4), thumbTop + thumb};
    FillRoundedRect(dc, rect, s(2), theme.mutedTextColor, theme.mutedTextColor);
}

void PaintList(HDC dc, const OrderWindowState& state) {
    const UiTheme& theme = state.theme;
    const RECT& list = state.listRect;
    FillRoundedRect(dc, list, ScaleForDpi(theme, 6), theme.cardColor, theme.borderColor);

    const OrderTab& tab = CurrentOrderTab(state);
    const int32_t count = static_cast<int32_t>(tab.order.size());
    if (count == 0) {
        DrawTextInRect(dc, OrderEmptyTabText(), list, theme.mutedTextColor, theme.uiFont,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        return;
    }
    {
        // One pixel inside the card, so that rows and the floating row cannot paint over its
        // outermost edge.
        ClipToRect clip(dc, {list.left + 1, list.top + 1, list.right - 1, list.bottom - 1});
        for (int32_t row = tab.scroll; row < count && row < tab.scroll + state.visibleRows; ++row) {
            // The dragged row's old place stays empty, since the row is drawn under the mouse
            // instead.
            if (state.dragging && row == state.dragSource) continue;
            PaintRow(dc, state, row);
        }
        if (state.dragging) PaintDrag(dc, state);
    }
    if (state.visibleRows < count) PaintScrollThumb(dc, state, count);
}

void PaintMoveButton(HDC dc, const OrderWindowState& state, const RECT& rect, bool hovered, wchar_t glyph) {
    const UiTheme& theme = state.theme;
    FillRoundedRect(dc, rect, ScaleForDpi(theme, 4), hovered ? theme.hoverColor : theme.controlColor,
                    theme.borderColor);
    DrawGlyphCentered(dc, glyph, rect, theme.textColor, theme.smallIconFont);
}

}  // namespace

// The dark theme uses a larger blend factor than the light one, and the dragged row a larger one
// than the selected row in both.
COLORREF OrderSelectedRowColor(const UiTheme& theme) {
    return BlendColor(theme.cardColor, theme.accent, theme.dark ? 0.28 : 0.16);
}

COLORREF OrderDraggedRowColor(const UiTheme& theme) {
    return BlendColor(theme.cardColor, theme.accent, theme.dark ? 0.40 : 0.26);
}

int MeasureOrderNoteHeight(const UiTheme& theme) {
    WindowDc screen(nullptr);
    // A height of 0 makes LayoutOrderWindow fall back to its two lines.
    if (!screen.Get()) return 0;
    int height = 0;
    // Only the notes of tabs 0 and 2 are measured, so a longer text given to tab 1 alone would
    // have to be added here.
    for (int tab : {0, 2}) {
        height = std::max(height, MeasureWrappedTextHeight(screen.Get(), OrderNoteText(tab), theme.uiFont,
                                                           OrderNoteWidth(theme)));
    }
    return height;
}

void PaintOrderWindow(HDC dc, const OrderWindowState& state, const RECT& client) {
    const UiTheme& theme = state.theme;
    const int m = ScaleForDpi(theme, 24);
    {
        // The stock DC brush takes its colour from the DC, so no brush has to be created or
        // deleted. RepaintOrderWindow asks for no background erase, which is why this fill has to
        // cover the whole client area.
        SelectGuard brush(dc, GetStockObject(DC_BRUSH));
        SetDCBrushColor(dc, theme.windowColor);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    DrawWindowHeader(dc, theme, m, m, kGlyphOrder, OrderWindowTitle(), OrderWindowSubtitle(), client.right);
    PaintTabs(dc, state);
    PaintList(dc, state);
    PaintMoveButton(dc, state, state.upRect, state.hoverCode == OrderHitMoveUp, kGlyphChevronUp);
    PaintMoveButton(dc, state, state.downRect, state.hoverCode == OrderHitMoveDown, kGlyphChevronDown);
    DrawTextInRect(dc, OrderNoteText(state.currentTab), state.noteRect, theme.mutedTextColor, theme.uiFont,
                   DT_WORDBREAK);
    DrawPushButton(dc, theme, state.okRect, L"OK", true, state.hoverCode == OrderHitOk);
    DrawPushButton(dc, theme, state.cancelRect, OrderCancelText(), false, state.hoverCode == OrderHitCancel);
}
