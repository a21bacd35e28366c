#pragma once
// A memory DC holding a 32-bpp top-down DIB section, for painting without a screen and reading the
// pixels back as COLORREF values. Read interior pixels only: edges of ellipses and round rectangles
// differ from Windows by a pixel, and text differs with the fonts wine has.

#include <windows.h>

class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF background = RGB(255, 0, 255));
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return dc_; }
    RECT Rect() const { return {0, 0, width_, height_}; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF Pixel(int x, int y) const;  // 0xFFFFFFFF outside the canvas
    void Fill(COLORREF color);
    // Writes the pixels as a 32-bpp BMP file (for looking at a failure or a screenshot).
    bool SaveBmp(const wchar_t* path) const;

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    const DWORD* bits_ = nullptr;
};
