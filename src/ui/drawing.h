#pragma once
// Drawing primitives shared by the dialogs and the order window, and the double buffer of WM_PAINT.
// Everything draws with the colours and fonts of a UiTheme; lengths are 96-DPI values scaled inside.

#include "ui/ui_theme.h"

#include <windows.h>

#include <string>

// Fills (left, y, right, y + 1).
void DrawHorizontalLine(HDC dc, int left, int right, int y, COLORREF color);
// RoundRect with corner ellipses of 2 × radius, filled and outlined.
void FillRoundedRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline);
// DrawTextW with flags | DT_NOPREFIX, transparent; nothing for an empty text. A null font keeps the
// DC's current one.
void DrawTextInRect(HDC dc, const std::wstring& text, RECT rect, COLORREF color, HFONT font, UINT flags);
int MeasureTextWidth(HDC dc, const std::wstring& text, HFONT font);
// The height of the text word-wrapped to `width` (0 for an empty text).
int MeasureWrappedTextHeight(HDC dc, const std::wstring& text, HFONT font, int width);
// A value on one line, vertically centred: when it does not fit, it ends with an ellipsis.
void DrawValueInRect(HDC dc, const std::wstring& text, const RECT& rect, COLORREF color, HFONT font);
// A path on one line, vertically centred: when it does not fit, folders are left out from its middle
// ("C:\Program Files\...\name.wlx"); when even its file name does not fit, that ends with an
// ellipsis too.
void DrawPathInRect(HDC dc, const std::wstring& path, const RECT& rect, COLORREF color, HFONT font);
// The text as it is drawn by DrawPathInRect, for `width` pixels.
std::wstring FitPathToWidth(HDC dc, const std::wstring& path, HFONT font, int width);
// A text word-wrapped to the rectangle's width, the block centred vertically in it; a line that
// cannot be broken ends with an ellipsis. Without room for all its lines it is drawn on one line that
// ends with an ellipsis.
void DrawWrappedText(HDC dc, const std::wstring& text, const RECT& rect, COLORREF color, HFONT font);
// One glyph of the icon face centred in the rectangle.
void DrawGlyphCentered(HDC dc, wchar_t glyph, RECT rect, COLORREF color, HFONT font);

void DrawPushButton(HDC dc, const UiTheme& theme, const RECT& rect, const std::wstring& text, bool isDefault,
                    bool hovered);
// The on/off switch: `disabled` wins over `on`.
void DrawToggleSwitch(HDC dc, const UiTheme& theme, const RECT& rect, bool on, bool hovered, bool disabled);
// The header of a window: an accent tile of 48 with `glyph` at (x, y), the title and the subtitle to
// its right, up to `width` - x.
void DrawWindowHeader(HDC dc, const UiTheme& theme, int x, int y, wchar_t glyph, const std::wstring& title,
                      const std::wstring& subtitle, int width);
// The dialogs' header: DrawWindowHeader with the settings gear.
void DrawDialogHeader(HDC dc, const UiTheme& theme, int x, int y, const std::wstring& title,
                      const std::wstring& subtitle, int width);

// One WM_PAINT drawn off-screen: BeginDoubleBufferedPaint calls BeginPaint and makes a memory DC of
// the client size (at least 1 × 1); EndDoubleBufferedPaint copies it to the window and calls EndPaint.
struct PaintBuffer {
    HWND window = nullptr;
    PAINTSTRUCT paint = {};
    RECT client = {};
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
};

void BeginDoubleBufferedPaint(PaintBuffer& buffer, HWND window);
void EndDoubleBufferedPaint(PaintBuffer& buffer);

// Ends the buffer at the end of the scope, also when painting is left by an exception.
class DoubleBufferedPaint {
public:
    explicit DoubleBufferedPaint(HWND window) { BeginDoubleBufferedPaint(buffer_, window); }
    ~DoubleBufferedPaint() { EndDoubleBufferedPaint(buffer_); }
    DoubleBufferedPaint(const DoubleBufferedPaint&) = delete;
    DoubleBufferedPaint& operator=(const DoubleBufferedPaint&) = delete;
    HDC dc() const { return buffer_.memoryDc; }
    const RECT& client() const { return buffer_.client; }
    const PaintBuffer& buffer() const { return buffer_; }

private:
    PaintBuffer buffer_;
};
