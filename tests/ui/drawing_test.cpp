/*
 * Draws with the UI helpers onto an off-screen canvas and reads single pixels back, so shape and
 * state colours are checked without a visible window. A drawing test builds its theme first,
 * because the scaled lengths and most expected colours are taken from that theme, and then
 * compares a few probe points. The points either follow from the control's own scaled lengths or
 * are written out for 96 dpi. Text width and the paint buffer are checked by measuring instead.
 */
#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "ui/drawing.h"

#include <gtest/gtest.h>

namespace {

void MakeTheme(UiTheme& theme, int mode, int dpi) { BuildUiThemeForDpi(theme, nullptr, mode, dpi); }

}  // namespace

TEST(Drawing, LinesAndRoundedRectangles) {
    UiTheme theme;
    MakeTheme(theme, ThemeLight, 96);
    DibCanvas canvas(100, 60);
    DrawHorizontalLine(canvas.dc(), 10, 90, 5, RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixel(10, 5), RGB(1, 2, 3));
    // The right end is exclusive: a line from 10 to 90 paints columns 10 to 89, and column 90
    // keeps the magenta the canvas had before.
    EXPECT_EQ(canvas.Pixel(89, 5), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixel(90, 5), RGB(255, 0, 255));
    EXPECT_EQ(canvas.Pixel(50, 6), RGB(255, 0, 255));

    FillRoundedRect(canvas.dc(), {10, 10, 90, 50}, 6, theme.cardColor, theme.borderColor);
    EXPECT_EQ(canvas.Pixel(50, 30), theme.cardColor);
    // The outline is probed at the middle of the top and left edges, far from the rounded corners,
    // where it runs straight along the rectangle's first row and column.
    EXPECT_EQ(canvas.Pixel(50, 10), theme.borderColor);
    EXPECT_EQ(canvas.Pixel(10, 30), theme.borderColor);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 0, 255));  // the corner is round
}

TEST(Drawing, ToggleSwitchTrackAndKnobInBothThemes) {
    struct Case {
        int mode, dpi;
    } cases[] = {{ThemeLight, 96}, {ThemeDark, 96}, {ThemeLight, 144}, {ThemeDark, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi);
        UiTheme theme;
        MakeTheme(theme, c.mode, c.dpi);
        auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
        const RECT rect = {10, 10, 10 + s(44), 10 + s(24)};
        // The knob keeps a margin of s(4) above and below. At 96 dpi its diameter is 24 - 8 = 16,
        // and the centres below come out at y 22 and at x 22 (off) or 42 (on).
        const int diameter = s(24) - s(8);
        const int knobY = rect.top + s(4) + diameter / 2;
        const int leftKnobX = rect.left + s(4) + diameter / 2;
        // Subtracting the whole diameter before adding half of it starts from the knob's left
        // edge, so an odd diameter would round the same way as in leftKnobX.
        const int rightKnobX = rect.right - s(4) - diameter + diameter / 2;
        DibCanvas canvas(rect.right + 10, rect.bottom + 10);

        // The three flags are on, hover and disabled, in that order. All four states are drawn
        // over each other on one canvas, so each call must repaint the whole switch or the
        // previous knob would show through.
        DrawToggleSwitch(canvas.dc(), theme, rect, false, false, false);
        EXPECT_EQ(canvas.Pixel(leftKnobX, knobY), theme.mutedTextColor);
        EXPECT_EQ(canvas.Pixel(rightKnobX, knobY), theme.controlColor);
        EXPECT_EQ(canvas.Pixel(rect.left + s(22), rect.top), theme.mutedTextColor);  // outline

        DrawToggleSwitch(canvas.dc(), theme, rect, false, true, false);
        EXPECT_EQ(canvas.Pixel(rightKnobX, knobY), theme.hoverColor);

        DrawToggleSwitch(canvas.dc(), theme, rect, true, false, false);
        EXPECT_EQ(canvas.Pixel(rightKnobX, knobY), theme.onAccentColor);
        // The off knob stood at this point in the earlier draws, so the accent colour here also
        // proves that the track was painted over it.
        EXPECT_EQ(canvas.Pixel(leftKnobX, knobY), theme.accent);

        DrawToggleSwitch(canvas.dc(), theme, rect, true, true, true);  // disabled wins over on
        EXPECT_EQ(canvas.Pixel(leftKnobX, knobY), BlendColor(theme.mutedTextColor, theme.cardColor, 0.5));
        // Disabled changes the colours but not the position: the knob of a switch that is on stays
        // at the right.
        EXPECT_EQ(canvas.Pixel(rightKnobX, knobY), theme.windowColor);
        EXPECT_EQ(canvas.Pixel(rect.left + s(22), rect.top), theme.borderColor);
    }
}

TEST(Drawing, SwitchKnobSizeAndPlaceAt96Dpi) {
    UiTheme theme;
    MakeTheme(theme, ThemeLight, 96);
    DibCanvas canvas(80, 40);
    const RECT rect = {10, 8, 54, 32};  // 24 high: a knob of 16 at x + 4 when off
    DrawToggleSwitch(canvas.dc(), theme, rect, false, false, false);
    // Off, the knob spans x 14 to 29, so 15 and 28 lie just inside its ends and 32 is already
    // track. On, it starts at 54 - 20 = 34 and spans 34 to 49, which leaves 31 as track.
    EXPECT_EQ(canvas.Pixel(15, 20), theme.mutedTextColor);
    EXPECT_EQ(canvas.Pixel(28, 20), theme.mutedTextColor);
    EXPECT_EQ(canvas.Pixel(32, 20), theme.controlColor);
    DrawToggleSwitch(canvas.dc(), theme, rect, true, false, false);  // at right - 20 when on
    EXPECT_EQ(canvas.Pixel(36, 20), theme.onAccentColor);
    EXPECT_EQ(canvas.Pixel(49, 20), theme.onAccentColor);
    EXPECT_EQ(canvas.Pixel(31, 20), theme.accent);
}

TEST(Drawing, PushButtonFills) {
    for (int mode : {ThemeLight, ThemeDark}) {
        UiTheme theme;
        MakeTheme(theme, mode, 96);
        DibCanvas canvas(120, 40);
        const RECT rect = {10, 5, 110, 35};
        // The last two flags are primary and hover. A primary button has an outline of its own
        // fill colour, hence accent at the top edge too.
        DrawPushButton(canvas.dc(), theme, rect, L"", true, false);
        EXPECT_EQ(canvas.Pixel(60, 20), theme.accent);
        EXPECT_EQ(canvas.Pixel(60, 5), theme.accent);
        DrawPushButton(canvas.dc(), theme, rect, L"", true, true);
        EXPECT_EQ(canvas.Pixel(60, 20), BlendColor(theme.accent, theme.textColor, 0.12));
        DrawPushButton(canvas.dc(), theme, rect, L"", false, false);
        EXPECT_EQ(canvas.Pixel(60, 20), theme.controlColor);
        // The outline of a plain button is its fill mixed with some text colour, and the share
        // depends on the theme: 0.10 in dark, 0.15 in light.
        EXPECT_EQ(canvas.Pixel(60, 5), BlendColor(theme.controlColor, theme.textColor, mode == ThemeDark ? 0.10 : 0.15));
        DrawPushButton(canvas.dc(), theme, rect, L"Cancel", false, true);
        EXPECT_EQ(canvas.Pixel(13, 20), theme.hoverColor);  // beside the text
    }
}

TEST(Drawing, HeaderTileGrowsWithTheDpi) {
    for (int dpi : {96, 120, 144}) {
        UiTheme theme;
        MakeTheme(theme, ThemeDark, dpi);
        const int x = ScaleForDpi(theme, 24), tile = ScaleForDpi(theme, 48);
        DibCanvas canvas(ScaleForDpi(theme, 680), ScaleForDpi(theme, 100), theme.windowColor);
        DrawDialogHeader(canvas.dc(), theme, x, x, L"Tovrel", L"Version", canvas.width());
        // The tile starts at x in both directions. At 96 dpi it covers 24 to 71, so the probes at
        // 26 and 70 are inside and those at 73 are outside.
        EXPECT_EQ(canvas.Pixel(x + 2, x + tile / 2), theme.accent) << dpi;
        EXPECT_EQ(canvas.Pixel(x + tile / 2, x + tile - 2), theme.accent) << dpi;
        EXPECT_EQ(canvas.Pixel(x + tile + 1, x + tile / 2), theme.windowColor) << dpi;
        EXPECT_EQ(canvas.Pixel(x + tile / 2, x + tile + 1), theme.windowColor) << dpi;
    }
}

TEST(Drawing, TextIsMeasuredWithItsFont) {
    UiTheme theme;
    MakeTheme(theme, ThemeLight, 96);
    DibCanvas canvas(10, 10);
    EXPECT_EQ(MeasureTextWidth(canvas.dc(), L"", theme.uiFont), 0);
    const int narrow = MeasureTextWidth(canvas.dc(), L"Settings", theme.uiFont);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(MeasureTextWidth(canvas.dc(), L"Settings", theme.titleFont), narrow);
    HFONT font = CreateUiFont(L"Segoe UI", 90, FW_NORMAL, 144);
    EXPECT_GT(MeasureTextWidth(canvas.dc(), L"Settings", font), narrow);
    // The font made by CreateUiFont belongs to the caller, who must delete it.
    DeleteObject(font);
}

TEST(Drawing, DoubleBufferOfAnEmptyClientIsOnePixel) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        // The inner scope ends the paint object before DestroyWindow, while the window it was
        // built on still exists.
        DoubleBufferedPaint paint(window);
        ASSERT_NE(paint.buffer().bitmap, nullptr);
        BITMAP bitmap = {};
        GetObjectW(paint.buffer().bitmap, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 1);
        EXPECT_EQ(bitmap.bmHeight, 1);
        RECT all = paint.client();
        FillRect(paint.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    DestroyWindow(window);
}
