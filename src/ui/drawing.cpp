/*
 * Draws the shapes, texts and controls of the windows with plain GDI calls on the DC it is given.
 * Buttons, switches and headers are put together from the fill and text functions, while paths and
 * wrapped texts are measured first to decide what is drawn. Objects are selected through a
 * SelectGuard for one function, but text colour, background mode and the DC brush and pen colours
 * stay set on the DC, so each function sets the ones it needs. BeginDoubleBufferedPaint and
 * EndDoubleBufferedPaint go in pairs on one PaintBuffer, with the drawing between them sent to its
 * memoryDc.
 */
#include "ui/drawing.h"

#include "config/win_handles.h"

#include <algorithm>

void DrawHorizontalLine(HDC dc, int left, int right, int y, COLORREF color) {
    // FillRect leaves out the right and bottom edges: left 10 and right 20 paint the pixels 10 to
    // 19 of the single row y.
    RECT line = {left, y, right, y + 1};
    SelectGuard brush(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, color);
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FillRoundedRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline) {
    SelectGuard brush(dc, GetStockObject(DC_BRUSH));
    SelectGuard pen(dc, GetStockObject(DC_PEN));
    // The stock DC brush and pen take their colours from the DC, so no GDI object has to be
    // created or deleted for a colour.
    SetDCBrushColor(dc, fill);
    SetDCPenColor(dc, outline);
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
}

void DrawTextInRect(HDC dc, const std::wstring& text, RECT rect, COLORREF color, HFONT font, UINT flags) {
    if (text.empty()) return;
    SelectGuard selected(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX keeps an ampersand in a name or path as a character; otherwise it would vanish
    // and underline the next one.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, flags | DT_NOPREFIX);
}

int MeasureTextWidth(HDC dc, const std::wstring& text, HFONT font) {
    if (text.empty()) return 0;
    SelectGuard selected(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int MeasureWrappedTextHeight(HDC dc, const std::wstring& text, HFONT font, int width) {
    if (text.empty()) return 0;
    SelectGuard selected(dc, font);
    // DT_CALCRECT draws nothing: it wraps at the box's width and moves its bottom down, so three
    // lines of 16 pixels give 48.
    RECT box = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom - box.top;
}

void DrawValueInRect(HDC dc, const std::wstring& text, const RECT& rect, COLORREF color, HFONT font) {
    // DT_VCENTER has an effect only together with DT_SINGLELINE.
    DrawTextInRect(dc, text, rect, color, font, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

std::wstring FitPathToWidth(HDC dc, const std::wstring& path, HFONT font, int width) {
    if (MeasureTextWidth(dc, path, font) <= width) return path;
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator == 0) return path;  // no folder to leave out
    // The name keeps its separator, so "C:\Tools\x.dll" ends in "...\x.dll".
    const std::wstring name = L"..." + path.substr(separator);
    // As much of the beginning as fits before the name: the longest k for which it does.
    size_t fits = 0, low = 1, high = separator;
    // Binary search, which relies on the width growing with k. With separator 10 and room for 6
    // characters, k runs 5 (fits), 8 (too wide), 6 (fits), 7 (too wide), and fits ends at 6. As
    // low starts at 1, k is at least 1 and high cannot wrap below zero.
    while (low <= high) {
        const size_t k = (low + high) / 2;
        if (MeasureTextWidth(dc, path.substr(0, k) + name, font) <= width) {
            fits = k;
            low = k + 1;
        } else {
            high = k - 1;
        }
    }
    return path.substr(0, fits) + name;  // with fits 0 the name alone, which ends with an ellipsis if need be
}

void DrawPathInRect(HDC dc, const std::wstring& path, const RECT& rect, COLORREF color, HFONT font) {
    DrawValueInRect(dc, FitPathToWidth(dc, path, font, rect.right - rect.left), rect, color, font);
}

void DrawWrappedText(HDC dc, const std::wstring& text, const RECT& rect, COLORREF color, HFONT font) {
    const int height = MeasureWrappedTextHeight(dc, text, font, rect.right - rect.left);
    if (height > rect.bottom - rect.top) {  // no room for its lines: one line that ends with an ellipsis
        DrawValueInRect(dc, text, rect, color, font);
        return;
    }
    RECT block = rect;
    // DT_VCENTER does not work on several lines, so the block is moved down by hand: 40 pixels of
    // text in a height of 100 start 30 below the top.
    block.top += (rect.bottom - rect.top - height) / 2;
    DrawTextInRect(dc, text, block, color, font, DT_WORDBREAK | DT_END_ELLIPSIS);
}

void DrawGlyphCentered(HDC dc, wchar_t glyph, RECT rect, COLORREF color, HFONT font) {
    SelectGuard selected(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // The length 1 is needed because a single wchar_t has no terminating null behind it.
    DrawTextW(dc, &glyph, 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawPushButton(HDC dc, const UiTheme& theme, const RECT& rect, const std::wstring& text, bool isDefault,
                    bool hovered) {
    const int radius = ScaleForDpi(theme, 4);
    COLORREF textColor = theme.textColor;
    if (isDefault) {
        COLORREF fill = hovered ? BlendColor(theme.accent, theme.textColor, 0.12) : theme.accent;
        // With the outline in the fill's colour, the default button shows no separate border.
        FillRoundedRect(dc, rect, radius, fill, fill);
        textColor = theme.onAccentColor;
    } else {
        COLORREF outline = BlendColor(theme.controlColor, theme.textColor, theme.dark ? 0.10 : 0.15);
        FillRoundedRect(dc, rect, radius, hovered ? theme.hoverColor : theme.controlColor, outline);
    }
    // A text wider than the button ends with an ellipsis inside it (centred and clipped, its middle
    // would run into the buttons beside it).
    RECT inside = rect;
    // The negative amount shrinks the rectangle, here on the left and right only.
    InflateRect(&inside, -ScaleForDpi(theme, 4), 0);
    DrawTextInRect(dc, text, inside, textColor, theme.uiFont, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void DrawToggleSwitch(HDC dc, const UiTheme& theme, const RECT& rect, bool on, bool hovered, bool disabled) {
    const int height = rect.bottom - rect.top;
    COLORREF fill, outline, knob;
    if (disabled) {
        fill = theme.windowColor;
        outline = theme.borderColor;
        knob = BlendColor(theme.mutedTextColor, theme.cardColor, 0.5);
    } else if (on) {
        fill = outline = theme.accent;
        knob = theme.onAccentColor;
    } else {
        fill = hovered ? theme.hoverColor : theme.controlColor;
        outline = knob = theme.mutedTextColor;
    }
    FillRoundedRect(dc, rect, height / 2, fill, outline);

    const int inset = ScaleForDpi(theme, 4);
    // The inset is left free above and below the knob: at 96 DPI a height of 20 gives a diameter
    // of 12, and with right 40 the knob of a switch that is on starts at 24.
    const int diameter = height - ScaleForDpi(theme, 8);
    const bool knobRight = on && !disabled;
    const int left = knobRight ? rect.right - inset - diameter : rect.left + inset;
    const int top = rect.top + inset;
    SelectGuard brush(dc, GetStockObject(DC_BRUSH));
    SelectGuard pen(dc, GetStockObject(NULL_PEN));
    // FillRoundedRect has left the brush colour at the track's fill, so the knob's colour must be
    // set before the ellipse.
    SetDCBrushColor(dc, knob);
    Ellipse(dc, left, top, left + diameter, top + diameter);
}

void DrawWindowHeader(HDC dc, const UiTheme& theme, int x, int y, wchar_t glyph, const std::wstring& title,
                      const std::wstring& subtitle, int width) {
    auto s = [&theme](int v) { return ScaleForDpi(theme, v); };
    const RECT tile = {x, y, x + s(48), y + s(48)};
    FillRoundedRect(dc, tile, s(8), theme.accent, theme.accent);

    LOGFONTW large = {};
    if (theme.iconFont && GetObjectW(theme.iconFont, sizeof large, &large)) {
        // lfHeight is negative for a character height and positive for a cell height; doubling
        // keeps the sign and so the meaning, as from -16 to -32.
        large.lfHeight *= 2;
        GdiObject font(CreateFontIndirectW(&large));
        DrawGlyphCentered(dc, glyph, tile, theme.onAccentColor, static_cast<HFONT>(font.Get()));
    } else {
        DrawGlyphCentered(dc, glyph, tile, theme.onAccentColor, theme.iconFont);
    }

    const UINT flags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
    // `width` is the full width, and x serves as the right margin too: at 96 DPI, x 24 and width
    // 600 put the text between 88 and 576.
    DrawTextInRect(dc, title, {x + s(64), y, width - x, y + s(24)}, theme.textColor, theme.titleFont, flags);
    DrawTextInRect(dc, subtitle, {x + s(64), y + s(24), width - x, y + s(46)}, theme.mutedTextColor, theme.uiFont,
                   flags);
}

void DrawDialogHeader(HDC dc, const UiTheme& theme, int x, int y, const std::wstring& title,
                      const std::wstring& subtitle, int width) {
    DrawWindowHeader(dc, theme, x, y, kGlyphSettings, title, subtitle, width);
}

void BeginDoubleBufferedPaint(PaintBuffer& buffer, HWND window) {
    // Clears all handles first, as EndDoubleBufferedPaint tells from window and bitmap what there
    // is to undo. A buffer still in use must not be passed, since its handles would be lost.
    buffer = PaintBuffer();
    buffer.window = window;
    HDC paintDc = BeginPaint(window, &buffer.paint);
    GetClientRect(window, &buffer.client);
    const int width = std::max(1, static_cast<int>(buffer.client.right - buffer.client.left));
    const int height = std::max(1, static_cast<int>(buffer.client.bottom - buffer.client.top));
    buffer.memoryDc = CreateCompatibleDC(paintDc);
    // The bitmap is made for the paint DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    if (buffer.memoryDc) buffer.bitmap = CreateCompatibleBitmap(paintDc, width, height);
    if (buffer.bitmap) {
        buffer.previousBitmap = SelectObject(buffer.memoryDc, buffer.bitmap);
    } else {
        // No off-screen bitmap: paint straight into the window rather than not at all.
        if (buffer.memoryDc) DeleteDC(buffer.memoryDc);
        // memoryDc is now the paint DC itself, which EndPaint releases; the null bitmap keeps
        // EndDoubleBufferedPaint from copying or deleting it.
        buffer.memoryDc = paintDc;
    }
}

void EndDoubleBufferedPaint(PaintBuffer& buffer) {
    if (!buffer.window) return;
    if (buffer.bitmap) {
        BitBlt(buffer.paint.hdc, buffer.client.left, buffer.client.top, buffer.client.right - buffer.client.left,
               buffer.client.bottom - buffer.client.top, buffer.memoryDc, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted properly while it is selected, so the previous one goes back
        // in first.
        SelectObject(buffer.memoryDc, buffer.previousBitmap);
        DeleteObject(buffer.bitmap);
        DeleteDC(buffer.memoryDc);
    }
    EndPaint(buffer.window, &buffer.paint);
    // The cleared window makes a second call return at once.
    buffer = PaintBuffer();
}
