/*
 * Paints a CustomDialog record onto a device context with GDI. PaintCustomDialog builds a
 * short-lived Painter, whose Paint fills the background, draws the header and then takes either
 * the paged or the fixed branch. Both branches read rectangles, hover codes and values from the
 * record and change none of them, so layout and hover tracking must have run before. Drawing order
 * matters throughout: a card or frame is filled first, and its text, lines and controls go over
 * it. Small helpers such as Card and Text carry the look that both branches share.
 */
#include "ui/dialog_paint.h"

#include "ui/dialog_hit_test.h"
#include "ui/drawing.h"
#include "settings/language.h"

#include <algorithm>

namespace {

// Holds the record and its theme by reference and the device context by handle, owning none of
// them, so it must not outlive the paint call that made it.
class Painter {
public:
    // Cards in the fixed layout run from margin_ to right_ - margin_: with a client width of 600
    // and a margin of 24 that is 24 to 576.
    Painter(const CustomDialog& dialog, HDC dc, const RECT& client)
        : d_(dialog), t_(dialog.theme), dc_(dc), right_(client.right), margin_(S(24)) {}

    void Paint(const RECT& client) {
        // This has to come first and cover the whole client area, because the window procedure
        // answers WM_ERASEBKGND without erasing anything.
        FillSolid(client, t_.windowColor);
        DrawDialogHeader(dc_, t_, margin_, margin_, d_.title, d_.subtitle, right_);
        if (d_.paged) {
            PaintPaged();
        } else {
            PaintFixed();
        }
    }

private:
    // Design distances go through here to follow the theme's scale. The bare +1 and -1 in the line
    // and clip code stay one device pixel, just enough to keep off a card's edge.
    int S(int v) const { return ScaleForDpi(t_, v); }

    // The stock DC_BRUSH takes its colour from the device context, so no brush has to be created
    // or deleted for a fill.
    void FillSolid(const RECT& rect, COLORREF color) {
        SetDCBrushColor(dc_, color);
        FillRect(dc_, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }

    void Card(const RECT& rect) { FillRoundedRect(dc_, rect, S(6), t_.cardColor, t_.borderColor); }

    void Text(const std::wstring& text, const RECT& rect, COLORREF color, HFONT font, UINT flags) {
        DrawTextInRect(dc_, text, rect, color, font, flags);
    }

    // ---- Paged layout ---------------------------------------------------------------------------

    void PaintPaged() {
        if (!d_.packerParametersMode) PaintTabs();
        // A page index out of range leaves the page area empty, but the two buttons below are
        // still drawn.
        if (d_.currentPage >= 0 && d_.currentPage < static_cast<int>(d_.sections.size()))
            PaintPage(d_.sections[d_.currentPage]);
        DrawPushButton(dc_, t_, d_.okRect, L"OK", true, d_.hoverCode == HitOk);
        DrawPushButton(dc_, t_, d_.cancelRect, UiText(L"Abbrechen", L"Cancel"), false, d_.hoverCode == HitCancel);
    }

    void PaintTabs() {
        // The smaller of the two counts keeps i inside both sections and pageTabRects; sections
        // past kMaxPageTabs get no tab here.
        const int tabs = std::min(static_cast<int>(d_.sections.size()), kMaxPageTabs);
        for (int i = 0; i < tabs; ++i) {
            const RECT& tab = d_.pageTabRects[i];
            const bool current = i == d_.currentPage;
            // Tab i has the hover code HitPageTab + i. The current tab gets no hover fill, since
            // its bar and semibold title mark it already.
            if (!current && d_.hoverCode == HitPageTab + i) FillRoundedRect(dc_, tab, S(4), t_.hoverColor, t_.hoverColor);
            Text(d_.sections[i].title, tab, current ? t_.textColor : t_.mutedTextColor,
                 current ? t_.uiFontSemibold : t_.uiFont, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            if (current) {
                // The accent bar sits on the tab's lower edge, shorter than the tab on both sides:
                // unscaled, a tab from 100 to 200 with its bottom at 40 gets a bar from 116 to
                // 184, 37 to 40.
                const RECT bar = {tab.left + S(16), tab.bottom - S(3), tab.right - S(16), tab.bottom};
                FillRoundedRect(dc_, bar, S(1), t_.accent, t_.accent);
            }
        }
    }

    void PaintPage(const DialogSection& page) {
        Text(page.description, page.descriptionRect, t_.mutedTextColor, t_.uiFont, DT_WORDBREAK);
        Card(page.cardRect);
        for (int k = 0; k < static_cast<int>(page.items.size()); ++k) {
            const DialogItem& item = page.items[k];
            const RECT& row = item.rowRect;
            // The line belongs to the top of a row and the first row has none, so three rows get
            // two lines.
            if (k > 0) DrawHorizontalLine(dc_, page.cardRect.left + 1, page.cardRect.right - 1, row.top, t_.borderColor);
            const bool dimmed = IsDimmedRow(d_, d_.currentPage, k);
            // Both indexes must match, because an item index alone would also fit the same row of
            // another section.
            const bool hovered = d_.hoveredSection == d_.currentPage && d_.hoveredItem == k;
            Text(item.label, {row.left + S(16), row.top, item.controlRect.left - S(12), row.bottom},
                 dimmed ? BlendColor(t_.mutedTextColor, t_.cardColor, 0.5) : t_.textColor, t_.uiFont,
                 DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
            PaintControl(item, hovered, dimmed);
        }
    }

    // Gives a missing option as an empty string instead of reading past the end. The string is
    // static so that the returned reference stays valid after the call.
    static const std::wstring& Option(const DialogItem& item, size_t index) {
        static const std::wstring none;
        return index < item.options.size() ? item.options[index] : none;
    }

    void PaintControl(const DialogItem& item, bool hovered, bool dimmed) {
        const RECT& rect = item.controlRect;
        // The kind decides how `value` and `options` are read: on or off for a toggle, an index
        // for a cycle, an index or a bit mask for segments. A kind without a case of its own is
        // drawn as segments.
        switch (item.kind) {
            case ItemToggle:
                DrawToggleSwitch(dc_, t_, rect, item.value != 0, hovered && !dimmed, dimmed);
                return;
            case ItemButton:
                DrawPushButton(dc_, t_, rect, Option(item, 0), false, hovered);
                return;
            case ItemText:
                DrawValueInRect(dc_, Option(item, 0), rect, t_.textColor, t_.uiFont);
                return;
            case ItemLink:
                Text(Option(item, 0), rect, t_.accent, t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
                if (d_.hoverCode == HitWebsiteLink) DrawHorizontalLine(dc_, rect.left, rect.right, rect.bottom - S(1), t_.accent);
                return;
            // The first option is the path and the second is the label of the button beside it,
            // which has its own rectangle.
            case ItemFilePath:
                DrawPathInRect(dc_, Option(item, 0), rect, t_.textColor, t_.uiFont);
                DrawPushButton(dc_, t_, item.buttonRect, Option(item, 1), false, hovered);
                return;
            case ItemCycle: {
                const int count = static_cast<int>(item.options.size());
                // Clamps the value to a valid index: with three options 7 becomes 2 and -1 becomes
                // 0. With no options count - 1 is -1, the outer max makes it 0, and Option then
                // yields the empty string.
                const size_t shown = static_cast<size_t>(std::max(0, std::min(item.value, count - 1)));
                DrawPushButton(dc_, t_, rect, Option(item, shown), false, hovered);
                return;
            }
            default:
                PaintSegments(item, hovered);
                return;
        }
    }

    void PaintSegments(const DialogItem& item, bool hovered) {
        const RECT& rect = item.controlRect;
        FillRoundedRect(dc_, rect, S(5), t_.controlColor, t_.borderColor);
        const int count = static_cast<int>(item.options.size());
        // The empty frame stays visible; returning here avoids the division by zero below.
        if (count == 0) return;
        // Integer division: a control 302 wide with three options gets segments of 100, and the 2
        // pixels left over stay free at the right end.
        const int width = (rect.right - rect.left) / count;
        for (int j = 0; j < count; ++j) {
            const RECT segment = {rect.left + j * width + S(2), rect.top + S(2), rect.left + j * width + width - S(2),
                                  rect.bottom - S(2)};
            // With multiSelect the value is a bit mask, so 5 (binary 101) selects options 0 and 2;
            // otherwise it is an index, and 5 selects option 5 alone. The shift binds tighter than
            // the &, so bit j is what gets tested.
            const bool selected = item.multiSelect ? (item.value >> j & 1) != 0 : item.value == j;
            COLORREF textColor = t_.textColor;
            // Selection goes before hover: a selected segment keeps its accent fill while the
            // mouse is over it.
            if (selected) {
                FillRoundedRect(dc_, segment, S(4), t_.accent, t_.accent);
                textColor = t_.onAccentColor;
            } else if (hovered && d_.hoveredOption == j) {
                FillRoundedRect(dc_, segment, S(4), t_.hoverColor, t_.hoverColor);
            }
            Text(item.options[j], segment, textColor, t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        }
    }

    // ---- Fixed layout ---------------------------------------------------------------------------

    void PaintFixed() {
        PaintInfoCard();
        if (d_.showPosition) PaintPositionRow();
        // Packer chips take the place of the enabled row; the path row after it is drawn in either
        // case.
        if (!d_.packerChips) PaintEnabledRow();
        PaintCommanderPathRow();
        if (d_.showChips) PaintChips();
        if (d_.showTextEdit) PaintTextEdit();
        PaintFixedButtons();
    }

    // The null test is needed because GetFocus returns null when no window of this thread has the
    // focus, and a missing edit would then count as focused.
    bool Focused(HWND edit) const { return edit && GetFocus() == edit; }

    void PaintInfoCard() {
        const int top = d_.infoTop, rowHeight = d_.infoRowHeight;
        // The card's height follows infoRowCount, not the number of texts: 4 rows of 30 from top
        // 100 reach to 220, even if infoRows holds three entries and the last row stays blank.
        Card({margin_, top, right_ - margin_, top + rowHeight * d_.infoRowCount});
        const int rows = std::min(d_.infoRowCount, static_cast<int>(d_.infoRows.size()));
        for (int i = 0; i < rows; ++i) {
            const int y = top + i * rowHeight;
            if (i > 0) DrawHorizontalLine(dc_, margin_ + 1, right_ - margin_ - 1, y, t_.borderColor);
            Text(d_.infoRows[i].label, {margin_ + S(16), y, margin_ + S(110), y + rowHeight}, t_.mutedTextColor,
                 t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            // The value column begins 4 units after the label column ends (114 against 110 from
            // the margin), so long labels are cut before they reach it.
            const RECT value = {margin_ + S(114), y, right_ - margin_ - S(16), y + rowHeight};
            if (d_.infoRows[i].isPath) {
                DrawPathInRect(dc_, d_.infoRows[i].value, value, t_.textColor, t_.uiFont);
            } else {
                DrawValueInRect(dc_, d_.infoRows[i].value, value, t_.textColor, t_.uiFont);
            }
        }
    }

    void StepButton(const RECT& rect, bool hovered, wchar_t glyph) {
        FillRoundedRect(dc_, rect, S(4), hovered ? t_.hoverColor : t_.controlColor, t_.borderColor);
        DrawGlyphCentered(dc_, glyph, rect, t_.textColor, t_.smallIconFont);
    }

    void PaintPositionRow() {
        const RECT& edit = d_.positionEditRect;
        FillRoundedRect(dc_, edit, S(4), t_.controlColor, Focused(d_.positionEdit) ? t_.accent : t_.borderColor);
        // Shows the highest position when counting starts at 0: a count of 12 gives "/ 11".
        Text(L"/ " + std::to_wstring(d_.positionCount - 1), {edit.right + S(10), edit.top, d_.positionMinusRect.left - S(4), edit.bottom},
             t_.mutedTextColor, t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        StepButton(d_.positionMinusRect, d_.hoverCode == HitPositionMinus, kGlyphChevronUp);
        StepButton(d_.positionPlusRect, d_.hoverCode == HitPositionPlus, kGlyphChevronDown);
    }

    // The label stops 80 units before the card's right edge to leave room for the switch, whose
    // own rectangle comes from the caller. The switch is drawn undimmed here; a caller shows a
    // locked row through the label colour and `on`.
    void SwitchRow(int top, const std::wstring& label, COLORREF labelColor, const RECT& toggle, bool on, bool hovered) {
        const int bottom = top + d_.switchRowHeight;
        Card({margin_, top, right_ - margin_, bottom});
        Text(label, {margin_ + S(16), top, right_ - margin_ - S(80), bottom}, labelColor, t_.uiFont,
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        DrawToggleSwitch(dc_, t_, toggle, on, hovered, false);
    }

    void PaintEnabledRow() {
        SwitchRow(d_.enabledRowTop, UiText(L"Aktiviert", L"Enabled"), t_.textColor, d_.enabledToggleRect, d_.enabled,
                  d_.hoverCode == HitEnabledToggle);
    }

    void PaintCommanderPathRow() {
        // A switch that cannot be changed is drawn off, not greyed.
        const bool changeable = d_.showCommanderPathToggle;
        // An unchangeable row is shown off whatever useCommanderPath holds; the record keeps its
        // value.
        SwitchRow(d_.commanderPathRowTop,
                  UiText(L"Pfad mit %COMMANDER_PATH% speichern", L"Use COMMANDER_PATH variable"),
                  changeable ? t_.textColor : t_.mutedTextColor, d_.commanderPathToggleRect,
                  d_.useCommanderPath && changeable, changeable && d_.hoverCode == HitCommanderPathToggle);
    }

    // The text is right-aligned, so the hover line must start at the right edge less the measured
    // width: a text 30 wide ending at 500 is underlined from 470.
    void ChipLink(const std::wstring& text, const RECT& rect, bool hovered) {
        Text(text, rect, t_.accent, t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        if (hovered)
            DrawHorizontalLine(dc_, rect.right - MeasureTextWidth(dc_, text, t_.uiFont), rect.right, rect.bottom - S(3),
                               t_.accent);
    }

    void PaintChips() {
        // The header stops before the All and None links at its right.
        Text(d_.chipHeader, {margin_, d_.chipHeaderTop, d_.allRect.left - S(12), d_.chipHeaderTop + S(22)},
             t_.mutedTextColor, t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        ChipLink(UiText(L"Alle", L"All"), d_.allRect, d_.hoverCode == HitAllChips);
        ChipLink(UiText(L"Keine", L"None"), d_.noneRect, d_.hoverCode == HitNoChips);
        const RECT& grid = d_.chipGridRect;
        Card(grid);
        // The empty card is drawn already; the column width and the row and column of a chip below
        // all divide by chipsPerRow.
        if (d_.chipsPerRow <= 0) return;

        const int padding = S(8);
        // Padding is taken off both sides first: a grid 416 wide with padding 8 and four chips per
        // row gives columns of 100.
        const int columnWidth = (grid.right - 2 * padding - grid.left) / d_.chipsPerRow;
        const int chips = static_cast<int>(d_.chipLabels.size());
        const int saved = SaveDC(dc_);
        // Keeps chips off the card's border. The clip must be undone by RestoreDC before the
        // scroll marks and the rest of the dialog are drawn.
        IntersectClipRect(dc_, grid.left + 1, grid.top + 1, grid.right - 1, grid.bottom - 1);
        for (int i = 0; i < chips; ++i) {
            // The row is counted from the first one shown: with four chips per row and
            // chipScrollRow 1, chip 9 lies in row 9 / 4 - 1 = 1 and column 1. Rows scrolled out
            // above come out negative and are skipped.
            const int row = i / d_.chipsPerRow - d_.chipScrollRow;
            if (row < 0 || row >= d_.visibleChipRows) continue;
            const int column = i % d_.chipsPerRow;
            const RECT cell = {grid.left + column * columnWidth + padding, grid.top + row * d_.chipRowHeight + padding,
                               grid.left + (column + 1) * columnWidth + padding,
                               grid.top + (row + 1) * d_.chipRowHeight + padding};
            PaintChip(i, cell);
        }
        RestoreDC(dc_, saved);
        PaintChipScrolling(grid, padding);
    }

    // Where chip rows are hidden: a thin scroll bar in the grid's right padding (its track, and the
    // thumb of the rows shown), and a triangle in the padding above or below the rows that points to
    // where more follow, as a long menu shows it. All of it stays clear of the chips' cells.
    void PaintChipScrolling(const RECT& grid, int padding) {
        const int rows = ChipRowCount(d_);
        // Nothing to scroll when the rows fit. Past this point rows is greater than
        // visibleChipRows, so both divisions below have a positive divisor.
        if (d_.visibleChipRows <= 0 || d_.visibleChipRows >= rows) return;
        const int track = grid.bottom - grid.top - 2 * padding;
        const int trackTop = grid.top + padding;
        const COLORREF trackColor = BlendColor(t_.cardColor, t_.mutedTextColor, 0.25);
        FillRoundedRect(dc_, {grid.right - S(7), trackTop, grid.right - S(4), trackTop + track}, S(2), trackColor,
                        trackColor);
        // The thumb's share of the track is the share of rows shown, but at least 24 units so that
        // it stays visible, and no longer than the track. A track of 200 with 4 of 10 rows shown
        // gives 80.
        const int thumb = std::min(track, std::max(track * d_.visibleChipRows / rows, S(24)));
        // Spreads the free track over the possible scroll steps. With track 200, thumb 80 and 4 of
        // 10 rows shown, scroll row 3 gives an offset of 120 * 3 / 6 = 60, and the last one, 6,
        // gives 120, where the thumb ends exactly at the track's end.
        const int top = trackTop + (track - thumb) * d_.chipScrollRow / (rows - d_.visibleChipRows);
        FillRoundedRect(dc_, {grid.right - S(7), top, grid.right - S(4), top + thumb}, S(2), t_.mutedTextColor,
                        t_.mutedTextColor);

        if (ChipRowsHiddenAbove(d_))
            MoreChipsMark(MoreChipsMarkRect(d_, false), false, d_.hoverCode == HitMoreChipsAbove);
        if (ChipRowsHiddenBelow(d_))
            MoreChipsMark(MoreChipsMarkRect(d_, true), true, d_.hoverCode == HitMoreChipsBelow);
    }

    // A filled triangle 10 wide and 5 high in the middle of the band, pointing up or down.
    void MoreChipsMark(const RECT& band, bool down, bool hovered) {
        const int half = S(5), height = S(5);
        const int x = (band.left + band.right) / 2;
        const int top = (band.top + band.bottom) / 2 - height / 2, bottom = top + height;
        const POINT downward[3] = {{x - half, top}, {x + half, top}, {x, bottom}};
        const POINT upward[3] = {{x - half, bottom}, {x + half, bottom}, {x, top}};
        const COLORREF color = hovered ? t_.accent : t_.mutedTextColor;
        const int saved = SaveDC(dc_);
        // Brush and pen get the same colour, so the outline belongs to the triangle. RestoreDC
        // puts the earlier objects and colours back, and stock objects need no deleting.
        SelectObject(dc_, GetStockObject(DC_BRUSH));
        SelectObject(dc_, GetStockObject(DC_PEN));
        SetDCBrushColor(dc_, color);
        SetDCPenColor(dc_, color);
        Polygon(dc_, down ? downward : upward, 3);
        RestoreDC(dc_, saved);
    }

    void PaintChip(int i, const RECT& cell) {
        // The two state lists may be shorter than chipLabels; a chip without an entry counts as
        // unlocked and unchecked. The label itself needs no such test, because the caller loops
        // over chipLabels.
        const bool locked = i < static_cast<int>(d_.chipLocked.size()) && d_.chipLocked[i];
        const bool checked = i < static_cast<int>(d_.chipChecked.size()) && d_.chipChecked[i];
        if (d_.hoveredChip == i) FillRoundedRect(dc_, cell, S(4), t_.hoverColor, t_.hoverColor);
        // A square of 16 units centred in the cell's height: unscaled, a cell from 100 to 128 puts
        // it at 106 to 122.
        const RECT box = {cell.left + S(6), (cell.top + cell.bottom - S(16)) / 2, cell.left + S(6) + S(16),
                          (cell.top + cell.bottom + S(16)) / 2};
        if (checked) {
            // A locked chip still shows its check mark, but in a muted fill instead of the accent.
            const COLORREF fill = locked ? BlendColor(t_.cardColor, t_.mutedTextColor, 0.55) : t_.accent;
            FillRoundedRect(dc_, box, S(3), fill, fill);
            DrawGlyphCentered(dc_, kGlyphCheckMark, box, locked ? t_.cardColor : t_.onAccentColor, t_.smallIconFont);
        } else {
            FillRoundedRect(dc_, box, S(3), t_.controlColor, t_.mutedTextColor);
        }
        Text(d_.chipLabels[i], {box.right + S(8), cell.top, cell.right - S(2), cell.bottom},
             locked ? t_.mutedTextColor : t_.textColor, t_.uiFont, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }

    void PaintTextEdit() {
        Text(d_.editLabel, {margin_, d_.editLabelTop, right_ - margin_, d_.editLabelTop + S(20)}, t_.mutedTextColor,
             t_.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        // The frame uses the same rectangle from which the window code places the real EDIT, so
        // the two stay aligned.
        FillRoundedRect(dc_, d_.textEditRect, S(4), t_.controlColor, Focused(d_.textEdit) ? t_.accent : t_.borderColor);
        // The hint has as many lines as the layout gave it room for.
        DrawWrappedText(dc_, d_.editHint, {margin_, d_.editHintTop, right_ - margin_, d_.editHintBottom},
                        t_.mutedTextColor, t_.uiFont);
    }

    void PaintFixedButtons() {
        const int hover = d_.hoverCode;
        DrawPushButton(dc_, t_, d_.okRect, L"OK", true, hover == HitOk);
        DrawPushButton(dc_, t_, d_.cancelRect, UiText(L"Abbrechen", L"Cancel"), false, hover == HitCancel);
        DrawPushButton(dc_, t_, d_.uninstallRect, UiText(L"Deinstallieren", L"Uninstall"), false, hover == HitUninstall);
        DrawPushButton(dc_, t_, d_.openFolderRect, UiText(L"Öffnen Plugin-Folder", L"Open plugin folder"), false,
                       hover == HitOpenPluginFolder);
        // Without an ini path this button is left out; the other four are drawn in any case.
        if (!d_.pluginIniPath.empty())
            DrawPushButton(dc_, t_, d_.openIniRect, UiText(L"Plugin-INI öffnen", L"Open plugin ini"), false,
                           hover == HitOpenPluginIni);
    }

    // Members are initialised in this order, not in that of the constructor's list. margin_ must
    // stay below t_, because its initialiser calls S, which reads the theme.
    const CustomDialog& d_;
    const UiTheme& t_;
    HDC dc_;
    int right_;
    int margin_;
};

}  // namespace

void PaintCustomDialog(const CustomDialog& dialog, HDC dc, const RECT& clientRect) {
    Painter(dialog, dc, clientRect).Paint(clientRect);
}
