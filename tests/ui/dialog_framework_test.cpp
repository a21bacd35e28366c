/*
 * Checks the custom dialog without opening its window: hit testing, clicks, hover, position text
 * and painting are called directly on a CustomDialog. BuildFixedSample fills most of these dialogs
 * with a layout and a theme for one DPI, and tests change single fields afterwards. A click goes
 * from a point through DialogHitTest to ClickDialog, which changes the dialog's state. The
 * painting tests draw that state into a DibCanvas and compare single pixels with the theme's
 * colours.
 */
#include "support/dib_canvas.h"
#include "support/test_support.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/dialog_window.h"
#include "ui/fixed_dialog_sample.h"
#include "ui/window_class.h"

#include <gtest/gtest.h>

namespace {

POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The centre of chip i's cell while the grid shows row `scroll` first.
POINT ChipCenter(const CustomDialog& d, int i) {
    // The padding is taken off both sides before the width is divided, and the integer division
    // leaves any remainder at the right. The arithmetic has to match the dialog's own, or the
    // points would drift off the chips.
    const int p = ScaleForDpi(d.theme, 8);
    const int cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
    // The row counts from the first visible one, so it is negative for a chip scrolled away above.
    // With 5 chips a row, chip 7 is in row 1, column 2, and in row 0 once the grid is scrolled by
    // one.
    const int row = i / d.chipsPerRow - d.chipScrollRow, column = i % d.chipsPerRow;
    return {d.chipGridRect.left + p + column * cw + cw / 2, d.chipGridRect.top + p + row * d.chipRowHeight + d.chipRowHeight / 2};
}

// The hit code of a chip is HitNone, so ClickDialog needs the point as well to find which chip was
// meant.
void Click(CustomDialog& d, POINT point) { ClickDialog(d, DialogHitTest(d, point), point); }

}  // namespace

TEST(DialogFramework, FixedLayoutHitCodes) {
    // The scaled sizes are rounded differently at each DPI, so every rectangle is tried at all
    // three.
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        CustomDialog d;
        BuildFixedSample(d, dpi);
        struct Case {
            RECT rect;
            int code;
        } cases[] = {{d.positionMinusRect, HitPositionMinus}, {d.positionPlusRect, HitPositionPlus},
                     {d.allRect, HitAllChips},       {d.noneRect, HitNoChips},
                     {d.okRect, HitOk},              {d.cancelRect, HitCancel},
                     {d.uninstallRect, HitUninstall}, {d.openFolderRect, HitOpenPluginFolder},
                     {d.openIniRect, HitOpenPluginIni}, {d.enabledToggleRect, HitEnabledToggle},
                     {d.commanderPathToggleRect, HitCommanderPathToggle}};
        for (const Case& c : cases) EXPECT_EQ(DialogHitTest(d, Center(c.rect)), c.code) << c.code;
        EXPECT_EQ(DialogHitTest(d, ChipCenter(d, 1)), HitNone);  // chips are found by ChipAtPoint

        // From here on the rectangles stay where they are and only the state changes. The hit test
        // must therefore look at the state too, or a button that is not shown would still react.
        d.pluginIniPath.clear();
        EXPECT_EQ(DialogHitTest(d, Center(d.openIniRect)), HitNone);
        d.packerChips = true;
        EXPECT_EQ(DialogHitTest(d, Center(d.enabledToggleRect)), HitNone);
        d.showCommanderPathToggle = false;
        EXPECT_EQ(DialogHitTest(d, Center(d.commanderPathToggleRect)), HitNone);
        d.showPosition = d.showChips = false;
        EXPECT_EQ(DialogHitTest(d, Center(d.positionMinusRect)), HitNone);
        EXPECT_EQ(DialogHitTest(d, Center(d.allRect)), HitNone);
    }
}

TEST(DialogFramework, ChipsUnderThePointAndScrolling) {
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        CustomDialog d;
        BuildFixedSample(d, dpi);
        EXPECT_EQ(ChipAtPoint(d, ChipCenter(d, 7)), 7);
        EXPECT_EQ(ChipAtPoint(d, ChipCenter(d, 3)), -1);  // locked
        EXPECT_EQ(ChipAtPoint(d, {d.chipGridRect.left + 2, d.chipGridRect.top + 2}), -1);  // the padding
        // 12 chips at 5 a row make 3 rows. With 2 shown, the first visible row can only be 0 or 1,
        // which are the limits checked below.
        EXPECT_EQ(ChipRowCount(d), 3);

        ScrollChips(d, 1);
        EXPECT_EQ(d.chipScrollRow, 1);
        EXPECT_EQ(ChipAtPoint(d, ChipCenter(d, 7)), 7);  // now in the first visible row
        // Chip 12 would be the third cell of the last row, which holds only chips 10 and 11. The
        // cell lies inside the grid, so the chip count has to be checked as well.
        EXPECT_EQ(ChipAtPoint(d, ChipCenter(d, 12)), -1);  // past the last chip
        EXPECT_EQ(ChipAtPoint(d, ChipCenter(d, 11)), 11);
        ScrollChips(d, 1);  // at the last row: no change
        EXPECT_EQ(d.chipScrollRow, 1);
        ScrollChips(d, -5);
        EXPECT_EQ(d.chipScrollRow, 0);
        // The integer division gives 0, so a step of 0 must leave the row alone.
        ScrollChips(d, 60 / -120);  // half a wheel notch scrolls nothing
        EXPECT_EQ(d.chipScrollRow, 0);
    }
}

TEST(DialogFramework, ChipClicksSkipLockedChips) {
    CustomDialog d;
    BuildFixedSample(d, 120);
    Click(d, ChipCenter(d, 1));
    Click(d, ChipCenter(d, 0));
    // A click flips a chip: in the sample, chip 1 starts unticked, while 0 and the locked 3 start
    // ticked.
    EXPECT_EQ(d.chipChecked[1], 1);
    EXPECT_EQ(d.chipChecked[0], 0);
    Click(d, ChipCenter(d, 3));
    EXPECT_EQ(d.chipChecked[3], 1);  // locked: keeps its state
    Click(d, Center(d.noneRect));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.chipChecked[i], i == 3 ? 1 : 0) << i;
    // Cleared by hand so that the All link has a locked chip it could wrongly tick.
    d.chipChecked[3] = 0;
    Click(d, Center(d.allRect));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.chipChecked[i], i == 3 ? 0 : 1) << i;
}

TEST(DialogFramework, ButtonsEndOrChangeTheFixedDialog) {
    CustomDialog d;
    BuildFixedSample(d, 96);
    Click(d, Center(d.enabledToggleRect));
    Click(d, Center(d.commanderPathToggleRect));
    EXPECT_FALSE(d.enabled);
    EXPECT_TRUE(d.useCommanderPath);
    EXPECT_FALSE(d.done);
    Click(d, Center(d.openFolderRect));
    // Opening the folder ends the dialog without accepting it, while uninstalling below ends it as
    // accepted. The caller has to look at the request flags besides accepted.
    EXPECT_TRUE(d.done && d.openFolderRequested);
    EXPECT_FALSE(d.accepted);

    // A click on one of these buttons ends its dialog, so each is tried on a fresh one.
    CustomDialog u;
    BuildFixedSample(u, 96);
    Click(u, Center(u.uninstallRect));
    EXPECT_TRUE(u.done && u.accepted && u.uninstallRequested);
    CustomDialog c;
    BuildFixedSample(c, 96);
    Click(c, Center(c.cancelRect));
    EXPECT_TRUE(c.done);
    EXPECT_FALSE(c.accepted);
}

TEST(DialogFramework, PositionEditStepsAndReadsBackWithinTheRange) {
    // The text is used only if it is a number from 0 to count - 1; otherwise the step starts from
    // the current position. The result stays in the same range.
    struct Case {
        const wchar_t* text;
        int position, count, step, result;
    } steps[] = {
        {L"7", 1, 3, +1, 2},  // 7 is above 2: the current 1 is taken and 1 added
        {L"", 1, 3, -1, 0},   // empty: the current position
        {L"0", 0, 3, -1, 0},  // Up at 0 stays 0
        {L"2", 2, 3, +1, 2},  // Down at the last stays there
        {L"1", 1, 1, +1, 0},
        // A pasted text that is no number is the current position, not 0.
        {L"abc", 2, 5, -1, 1},
        {L"3x", 2, 5, +1, 3},
        {L"-1", 2, 5, +1, 3},
    };
    for (const Case& c : steps) EXPECT_EQ(SteppedPosition(c.text, c.position, c.count, c.step), c.result) << U8(c.text);
    // Unlike a step, reading back takes a number that is too large as the last position: 9999 of 3
    // gives 2. Only the digits 0 to 9 count, so U+0661, a digit of another script, keeps the
    // current position.
    struct ReadBack {
        const wchar_t* text;
        int position, count, result;
    } readBacks[] = {
        {L"9999", 1, 3, 2}, {L"", 1, 3, 1}, {L"0", 1, 3, 0}, {L" 2 ", 1, 3, 2},
        // Pasted: the plugin keeps its position instead of going to the top.
        {L"abc", 2, 5, 2}, {L"1a", 2, 5, 2}, {L"-3", 2, 5, 2}, {L"\u0661", 2, 5, 2}, {L" ", 2, 5, 2},
    };
    for (const ReadBack& c : readBacks) EXPECT_EQ(ReadBackPosition(c.text, c.position, c.count), c.result) << U8(c.text);
}

TEST(DialogFramework, HandCursorOnlyOverSwitchesLinksTabsAndChips) {
    CustomDialog d;
    BuildFixedSample(d, 96);
    bool startedHover = false;
    struct Case {
        POINT point;
        bool hand;
    } cases[] = {{Center(d.enabledToggleRect), true}, {Center(d.allRect), true},    {ChipCenter(d, 2), true},
                 {Center(d.positionPlusRect), true},  {Center(d.okRect), false},    {Center(d.cancelRect), false},
                 {Center(d.uninstallRect), false},    {Center(d.openFolderRect), false},
                 {Center(d.openIniRect), false},      {ChipCenter(d, 3), false}};
    // The cursor follows the hover state that TrackDialogHover stores, so tracking has to come
    // before the question.
    for (const Case& c : cases) {
        TrackDialogHover(d, c.point, startedHover);
        EXPECT_EQ(WantsHandCursor(d), c.hand) << c.point.x << "," << c.point.y;
    }
    // The loop ended over a locked chip, so moving to the switch is a change and returns true. The
    // same point once more changes nothing and returns false.
    EXPECT_TRUE(TrackDialogHover(d, Center(d.enabledToggleRect), startedHover));
    EXPECT_TRUE(startedHover);
    EXPECT_FALSE(TrackDialogHover(d, Center(d.enabledToggleRect), startedHover));  // nothing new
    EXPECT_TRUE(ClearDialogHover(d));
    EXPECT_EQ(d.hoverCode, HitNone);
    EXPECT_FALSE(ClearDialogHover(d));
}

TEST(DialogFramework, MultiSelectKeepsOneOfTheFirstTwoOptions) {
    CustomDialog d;
    BuildUiThemeForDpi(d.theme, nullptr, ThemeLight, 96);
    // Built by hand instead of from the sample: a paged dialog with one section and one item,
    // whose rectangles are set directly without a layout pass.
    d.paged = true;
    d.sections.resize(1);
    DialogItem keys = MakeChoiceItem(L"Tasten", L"Keys", 1, {L"Ctrl", L"Alt", L"Shift"});
    // With multiSelect the value is a set of bits, one for each option, so the initial 1 means
    // that only Ctrl is set.
    keys.multiSelect = true;
    keys.rowRect = {0, 0, 400, 46};
    keys.controlRect = {100, 8, 352, 38};  // three segments of 84
    d.sections[0].items.push_back(keys);
    // Taken after push_back, which stores a copy: the clicks change that copy, not the local item.
    DialogItem& item = d.sections[0].items[0];
    // x 110 lies in the first segment, from 100 to 184. Clearing it would leave neither of the
    // first two options set, so the click is ignored.
    Click(d, {110, 20});  // only option 0 set: it stays set
    EXPECT_EQ(item.value, 1);
    // x 280 lies in the third segment, from 268 to 352, whose bit is 4.
    Click(d, {280, 20});
    EXPECT_EQ(item.value, 1 | 4);
    Click(d, {280, 20});  // 0 and 2 set: clicking 2 clears 2
    EXPECT_EQ(item.value, 1);
    item.multiSelect = false;
    Click(d, {200, 20});
    EXPECT_EQ(item.value, 1);
}

TEST(DialogFramework, FilePathCreatesAMissingFileAndIgnoresTheDash) {
    TempDir dir;
    const std::wstring path = dir.Path(L"plugin.tovrel-test-settings");  // no program is associated with it
    OpenFilePathItem(nullptr, path);
    EXPECT_TRUE(FileExistsW(path));
    EXPECT_EQ(ReadBytes(path), "");
    // A lone en dash and an empty text are not paths; the calls must simply return.
    OpenFilePathItem(nullptr, L"\u2013");
    OpenFilePathItem(nullptr, L"");
}

TEST(DialogFramework, PaintsTheFixedLayoutInBothThemes) {
    struct Case {
        int mode, dpi;
    } cases[] = {{ThemeLight, 96}, {ThemeDark, 144}, {ThemeDark, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi);
        CustomDialog d;
        // The sample returns the client size that goes with its rectangles, and the canvas is made
        // that large so that the sampled points lie inside it.
        const SIZE client = BuildFixedSample(d, c.dpi, c.mode);
        const UiTheme& t = d.theme;
        auto s = [&t](int v) { return ScaleForDpi(t, v); };
        d.enabled = true;
        d.useCommanderPath = true;
        d.showCommanderPathToggle = false;  // cannot be changed: drawn off, not greyed
        // Chip 1 is in row 0, which the next line scrolls out of sight, so the hover colour must
        // not appear on a visible chip.
        d.hoveredChip = 1;
        d.chipScrollRow = 1;
        d.pluginIniPath.clear();
        DibCanvas canvas(client.cx, client.cy);
        PaintCustomDialog(d, canvas.dc(), canvas.Rect());

        EXPECT_EQ(canvas.Pixel(1, 1), t.windowColor);
        EXPECT_EQ(canvas.Pixel(s(24) + s(4), d.infoTop + s(20)), t.cardColor);
        EXPECT_EQ(canvas.Pixel(s(24) + s(16), d.infoTop + s(40)), t.borderColor);  // between the info rows

        const RECT on = d.enabledToggleRect, off = d.commanderPathToggleRect;
        // The knob is the switch's height less a margin of 4 at the top and bottom. It sits 4 from
        // the right edge when on and 4 from the left when off, so its centre is the margin plus
        // half its size from that edge.
        const int knob = (on.bottom - on.top) - s(8);
        EXPECT_EQ(canvas.Pixel(on.right - s(4) - knob / 2, Center(on).y), t.onAccentColor);
        EXPECT_EQ(canvas.Pixel(off.left + s(4) + knob / 2, Center(off).y), t.mutedTextColor);
        EXPECT_EQ(canvas.Pixel(off.right - s(10), Center(off).y), t.controlColor);

        // Scrolled by one row: chip 5 (unticked) and 6 (ticked) in the first visible row; the
        // unticked box is control-coloured inside, the ticked one accent.
        auto boxPoint = [&](int i) {  // inside the check box, clear of the check mark
            const int p = s(8), cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
            const int cellLeft = d.chipGridRect.left + p + (i % d.chipsPerRow) * cw;
            const int cellTop = d.chipGridRect.top + p + (i / d.chipsPerRow - d.chipScrollRow) * d.chipRowHeight;
            // The box is 16 wide, starts 6 into the cell and is centred in the row's height. The
            // point is halfway across it and 2 below its top edge.
            return POINT{cellLeft + s(6) + s(8), (2 * cellTop + d.chipRowHeight - s(16)) / 2 + s(2)};
        };
        EXPECT_EQ(canvas.Pixel(boxPoint(5).x, boxPoint(5).y), t.controlColor);
        EXPECT_EQ(canvas.Pixel(boxPoint(6).x, boxPoint(6).y), t.accent);
        // The thumb: 2 of 3 rows, at the bottom of its track.
        const RECT grid = d.chipGridRect;
        const int track = grid.bottom - grid.top - 2 * s(8);
        // The thumb's share of the track is the visible share of the rows, 2 of 3, but at least 24
        // scaled pixels. At the last row it touches the track's lower end, so the bare track left
        // above it is track - thumb high.
        const int thumb = std::max(track * 2 / 3, s(24));
        EXPECT_EQ(canvas.Pixel(grid.right - s(6), grid.bottom - s(8) - thumb / 2), t.mutedTextColor);
        EXPECT_EQ(canvas.Pixel(grid.right - s(6), grid.top + s(8) + (track - thumb) / 2),
                  BlendColor(t.cardColor, t.mutedTextColor, 0.25));

        // Six in from the left edge lies between a button's border and its caption, so the pixel
        // shows the fill.
        EXPECT_EQ(canvas.Pixel(d.okRect.left + s(6), Center(d.okRect).y), t.accent);
        EXPECT_EQ(canvas.Pixel(d.uninstallRect.left + s(6), Center(d.uninstallRect).y), t.controlColor);
        EXPECT_EQ(canvas.Pixel(d.openIniRect.left + s(6), Center(d.openIniRect).y), t.windowColor);  // no ini: no button
        EXPECT_EQ(canvas.Pixel(d.textEditRect.left + s(3), Center(d.textEditRect).y), t.controlColor);
    }
}

// A mark shows that more chip rows follow: the one below while rows are hidden below the grid (it
// goes at the last row), the one above while rows are hidden above it; the thin scroll bar shows
// while any row is hidden. The marks lie in the grid's padding, where no chip is hit, in both themes
// and at every DPI; a click on one scrolls a row that way.
TEST(DialogFramework, MarksShowThatMoreChipRowsFollow) {
    struct Case {
        int mode, dpi;
    } cases[] = {{ThemeLight, 96}, {ThemeDark, 120}, {ThemeLight, 144}, {ThemeDark, 192}};
    for (const Case& c : cases) {
        CustomDialog d;
        const SIZE client = BuildFixedSample(d, c.dpi, c.mode);  // 3 rows of chips, 2 shown
        const UiTheme& t = d.theme;
        const int p = ScaleForDpi(t, 8);
        // firstRow is the first visible row of 3. With {1, 1}, row 0 is hidden above and row 2
        // below, so both marks are due; with {0, 3} nothing is hidden.
        struct Step {
            int firstRow, shownRows;
            bool above, below;
        } steps[] = {{0, 2, false, true}, {1, 2, true, false}, {0, 3, false, false}, {0, 1, false, true},
                     {1, 1, true, true}, {2, 1, true, false}};
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi << ", rows " << step.firstRow
                                            << " + " << step.shownRows);
            // Scroll row, visible rows and the grid's bottom belong together: the height is the
            // shown rows plus the padding at the top and bottom. With the old bottom left in
            // place, the lower mark would be looked for in the wrong spot.
            d.chipScrollRow = step.firstRow;
            d.visibleChipRows = step.shownRows;
            d.chipGridRect.bottom = d.chipGridRect.top + step.shownRows * d.chipRowHeight + 2 * p;
            DibCanvas canvas(client.cx, client.cy);
            PaintCustomDialog(d, canvas.dc(), canvas.Rect());

            const POINT above = Center(MoreChipsMarkRect(d, false)), below = Center(MoreChipsMarkRect(d, true));
            EXPECT_EQ(canvas.Pixel(above.x, above.y), step.above ? t.mutedTextColor : t.cardColor);
            EXPECT_EQ(canvas.Pixel(below.x, below.y), step.below ? t.mutedTextColor : t.cardColor);
            EXPECT_EQ(ChipAtPoint(d, above), -1);
            EXPECT_EQ(ChipAtPoint(d, below), -1);
            // A place whose mark is not drawn must not react either, so the hit test follows the
            // same condition as the painting.
            EXPECT_EQ(DialogHitTest(d, above), step.above ? HitMoreChipsAbove : HitNone);
            EXPECT_EQ(DialogHitTest(d, below), step.below ? HitMoreChipsBelow : HitNone);
            // The scroll bar's track runs the grid's height at its right, clear of the last column.
            const int barX = d.chipGridRect.right - ScaleForDpi(t, 6);
            const bool hidden = step.above || step.below;
            // Both sides are truth values that must differ: the pixel has the plain card colour
            // exactly when no row is hidden.
            EXPECT_NE(canvas.Pixel(barX, d.chipGridRect.top + p + 1) == t.cardColor, hidden);
            EXPECT_NE(canvas.Pixel(barX, d.chipGridRect.bottom - p - 2) == t.cardColor, hidden);
            // The point is 7 in from the right edge, inside the padding of 8 and so past the last
            // column. Only the chip's y is used: for first row 2 the number is 14, which is past
            // the 12 chips but still gives that row's height.
            EXPECT_EQ(ChipAtPoint(d, {d.chipGridRect.right - ScaleForDpi(t, 7), ChipCenter(d, 5 * step.firstRow + 4).y}), -1);
        }

        // A click on a mark scrolls one row; where there is none, nothing happens.
        d.visibleChipRows = 1;
        d.chipGridRect.bottom = d.chipGridRect.top + d.chipRowHeight + 2 * p;
        // With one row of 3 shown, the first row can go from 0 to 2. Two clicks reach the end,
        // where the lower mark disappears and the third click finds nothing.
        d.chipScrollRow = 0;
        // A copy of the ticks, to show that the clicks on the marks did not fall through to a
        // chip.
        const std::vector<unsigned char> ticks = d.chipChecked;
        Click(d, Center(MoreChipsMarkRect(d, true)));
        Click(d, Center(MoreChipsMarkRect(d, true)));
        EXPECT_EQ(d.chipScrollRow, 2);
        Click(d, Center(MoreChipsMarkRect(d, true)));
        EXPECT_EQ(d.chipScrollRow, 2);
        Click(d, Center(MoreChipsMarkRect(d, false)));
        EXPECT_EQ(d.chipScrollRow, 1);
        EXPECT_EQ(d.chipChecked, ticks) << "no chip was clicked";
        // The upward click left the grid at row 1, so the lower mark is shown again and can be
        // hovered.
        d.hoverCode = DialogHitTest(d, Center(MoreChipsMarkRect(d, true)));
        EXPECT_TRUE(WantsHandCursor(d));
    }
}

TEST(DialogFramework, LockedAndHoveredChips) {
    CustomDialog d;
    const SIZE client = BuildFixedSample(d, 96, ThemeLight);
    const UiTheme& t = d.theme;
    d.hoveredChip = 2;
    DibCanvas canvas(client.cx, client.cy);
    PaintCustomDialog(d, canvas.dc(), canvas.Rect());
    const POINT hovered = ChipCenter(d, 2);
    // Right of the centre and above it, so that the point falls on the chip's background and not
    // on its label.
    EXPECT_EQ(canvas.Pixel(hovered.x + 30, hovered.y - 12), t.hoverColor);
    // At 96 DPI nothing is scaled, so the plain numbers apply: 16 is the padding of 8 on both
    // sides, and 5 the chips in a row.
    const int cw = (d.chipGridRect.right - 16 - d.chipGridRect.left) / 5;
    const int boxTop = (2 * (d.chipGridRect.top + 8) + d.chipRowHeight - 16) / 2;
    const POINT locked = {d.chipGridRect.left + 8 + 3 * cw + 6 + 8, boxTop + 2};
    // Chip 3 is ticked, but as a locked chip its box gets a muted blend instead of the accent
    // colour.
    EXPECT_EQ(canvas.Pixel(locked.x, locked.y), BlendColor(t.cardColor, t.mutedTextColor, 0.55));
}

TEST(DialogFramework, WindowClassNamesCarryTheModuleHandle) {
    // The handle is written in upper-case hex padded with zeros to the pointer size, 16 digits for
    // AMD64 and 8 for I386. Two modules loaded in one process have different handles and so
    // different class names.
    EXPECT_EQ(FormatWindowClassName(L"TovrelWfxDlg_", 0x180000000u, kMachineAmd64), L"TovrelWfxDlg_0000000180000000");
    EXPECT_EQ(FormatWindowClassName(L"TovrelWfxOrder_", 0x6A0B0000u, kMachineI386), L"TovrelWfxOrder_6A0B0000");
    EXPECT_EQ(FormatWindowClassName(L"TovrelWfxDlg_", 0xABCDEFu, kMachineAmd64), L"TovrelWfxDlg_0000000000ABCDEF");
}
