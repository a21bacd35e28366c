/*
 * Paints into a bitmap in memory through an ordinary GDI device context, then reads the same
 * pixels straight from the bitmap's memory. Because GDI may batch drawing calls, the reading
 * methods flush it first. The canvas owns both the context and the bitmap.
 */
#include "support/dib_canvas.h"

DibCanvas::DibCanvas(int width, int height, COLORREF background) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<const DWORD*>(bits);
    // The bitmap selected before is kept, since the destructor must put it back: a bitmap still
    // selected into a context cannot be deleted.
    previous_ = SelectObject(dc_, bitmap_);
    Fill(background);
}

DibCanvas::~DibCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

COLORREF DibCanvas::Pixel(int x, int y) const {
    // No RGB() value has a non-zero top byte, so this result cannot be mistaken for a colour.
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    GdiFlush();
    DWORD value = bits_[static_cast<size_t>(y) * width_ + x];  // 0x00RRGGBB
    // COLORREF keeps red in the low byte: 0x00112233 in the bitmap becomes 0x00332211.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

void DibCanvas::Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = Rect();
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

bool DibCanvas::SaveBmp(const wchar_t* path) const {
    if (!bits_) return false;
    GdiFlush();
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width_;
    // Negative as in the constructor, so the rows can be written in memory order. At 32 bits per
    // pixel they need no padding.
    info.biHeight = -height_;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const DWORD imageSize = static_cast<DWORD>(width_) * height_ * 4;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageSize;
    HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(handle, &file, sizeof file, &written, nullptr) &&
              WriteFile(handle, &info, sizeof info, &written, nullptr) &&
              WriteFile(handle, bits_, imageSize, &written, nullptr) && written == imageSize;
    CloseHandle(handle);
    return ok;
}
