/*
 * Turns icons into pixel arrays and back, so that one icon can be drawn over another. The intended
 * path is IconToImage for both icons, VisibleExtent to find where the base really ends,
 * DrawOverlay to blend, and IconFromImage to make the result. The functions share no state; what
 * links them is the IconImage layout of width times height pixels, stored row by row.
 */
#include "tree/icon_pixels.h"

#include "config/win_handles.h"

#include <algorithm>

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace

bool IconToPixels(HICON icon, std::vector<uint32_t>& pixels, int& width, int& height) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    // Both bitmaps of the icon information are ours to delete, whatever happens below.
    GdiObject color(info.hbmColor), mask(info.hbmMask);
    // A black and white icon has no colour bitmap, only a mask, and is refused here.
    if (!color) return false;
    BITMAP bitmap = {};
    if (!GetObjectW(color.Get(), sizeof(bitmap), &bitmap) || bitmap.bmWidth <= 0 || bitmap.bmHeight <= 0) return false;

    std::vector<uint32_t> read(static_cast<size_t>(bitmap.bmWidth) * static_cast<size_t>(bitmap.bmHeight), 0);
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    WindowDc screen(nullptr);
    const int rows = GetDIBits(screen.Get(), static_cast<HBITMAP>(color.Get()), 0, static_cast<UINT>(bitmap.bmHeight),
                               read.data(), &format, DIB_RGB_COLORS);
    // The outputs are assigned only after a complete read, so a failure leaves the caller's image
    // untouched.
    if (rows != bitmap.bmHeight) return false;
    pixels = std::move(read);
    width = bitmap.bmWidth;
    height = bitmap.bmHeight;
    return true;
}

bool IconToImage(HICON icon, IconImage& image) { return IconToPixels(icon, image.pixels, image.width, image.height); }

// Source-over blending with integer division. A channel of 200 at alpha 128 over an opaque 100
// gives alpha 255 and (100 * 127 * 255 + 200 * 128 * 255) / (255 * 255) = 150.
uint32_t BlendPixel(uint32_t destination, uint32_t source) {
    const uint32_t sa = Channel(source, 24), da = Channel(destination, 24);
    const uint32_t outAlpha = sa + (255 - sa) * da / 255;
    // This also keeps the division below from dividing by zero.
    if (outAlpha == 0) return destination;  // nothing drawn over nothing
    uint32_t result = outAlpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t value =
            (Channel(destination, shift) * (255 - sa) * da + Channel(source, shift) * sa * 255) / (outAlpha * 255);
        // The cap is needed because outAlpha is rounded down: white at alpha 1 over white at alpha
        // 1 gives outAlpha 1 and a value of 509, which would spill into the next channel.
        result |= (value > 255 ? 255 : value) << shift;
    }
    return result;
}

void VisibleExtent(const IconImage& image, int& right, int& bottom) {
    right = 0;
    bottom = 0;
    bool any = false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (Channel(image.pixels[static_cast<size_t>(y) * image.width + x], 24) > 32) {
                any = true;
                if (x + 1 > right) right = x + 1;
                if (y + 1 > bottom) bottom = y + 1;
            }
    // An image whose alpha is 0 throughout would otherwise have extent 0, and
    // ComposeFolderIconFrom would compute a plug size of 0 from it.
    if (!any) {
        right = image.width;
        bottom = image.height;
    }
}

// The position may be negative or reach past the edge; each row and column is checked before the
// pixel is addressed. For a visible folder of 32 by 32 the plug is 3 * 32 / 5 = 19 wide, and at
// that size it lands at left 12, top 13.
void DrawOverlay(IconImage& image, const IconImage& overlay, int left, int top) {
    for (int y = 0; y < overlay.height; ++y) {
        const int row = top + y;
        if (row < 0 || row >= image.height) continue;
        for (int x = 0; x < overlay.width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= image.width) continue;
            const uint32_t source = overlay.pixels[static_cast<size_t>(y) * overlay.width + x];
            if (Channel(source, 24) == 0) continue;
            uint32_t& target = image.pixels[static_cast<size_t>(row) * image.width + column];
            target = BlendPixel(target, source);
        }
    }
}

HICON IconFromImage(const IconImage& image) {
    // The copy below trusts the pixel count, so a mismatch would write past the bitmap or leave
    // part of it unfilled.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    // The V5 header can state an alpha mask; the four masks spell out the pixel layout of
    // IconImage.
    BITMAPV5HEADER header = {};
    header.bV5Size = sizeof(header);
    header.bV5Width = image.width;
    header.bV5Height = -image.height;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    WindowDc screen(nullptr);
    GdiObject color(CreateDIBSection(screen.Get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                     nullptr, 0));
    // CreateIconIndirect requires a mask bitmap even though the colour image carries alpha.
    GdiObject mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
    if (!color || !mask || !bits) return nullptr;
    // Rows of 32-bit pixels have no padding, so one flat copy fills the bitmap. The memory belongs
    // to the bitmap and goes with it.
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<uint32_t*>(bits));
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = static_cast<HBITMAP>(color.Get());
    info.hbmMask = static_cast<HBITMAP>(mask.Get());
    return CreateIconIndirect(&info);  // copies both bitmaps; ours are deleted on return
}
