#pragma once
// Icons as pixels: reading an icon's colour image, drawing one image over another with straight
// (not premultiplied) alpha, and making an icon from pixels. Pixels are 32-bit, blue in bits 0-7,
// green 8-15, red 16-23, alpha 24-31, rows top to bottom.

#include <windows.h>

#include <cstdint>
#include <vector>

struct IconImage {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// The colour image of an icon; false when it has none or it cannot be read.
bool IconToPixels(HICON icon, std::vector<uint32_t>& pixels, int& width, int& height);
bool IconToImage(HICON icon, IconImage& image);

// One source pixel drawn over a destination pixel.
uint32_t BlendPixel(uint32_t destination, uint32_t source);

// One past the last column and row that hold a pixel with alpha above 32; the whole image when none
// does.
void VisibleExtent(const IconImage& image, int& right, int& bottom);

// Draws the overlay with its top left pixel at (left, top). Pixels outside the image are dropped,
// overlay pixels with alpha 0 leave the image as it is.
void DrawOverlay(IconImage& image, const IconImage& overlay, int left, int top);

// An icon (hotspot 0, 0) whose colour image holds the pixels with their alpha; null on failure.
HICON IconFromImage(const IconImage& image);
