// Icon pixels and the composed folder icon: blending, the overlay's place on a folder icon that the
// test makes itself (Wine has no stock folder icon), and icons made from pixels.

#include "support/test_support.h"
#include "tree/custom_icons.h"
#include "tree/icon_pixels.h"

#include <gtest/gtest.h>

namespace {

// The plugin DLL, loaded for its resources only.
struct PluginResources {
    HMODULE module = LoadLibraryExW((ProgramFolder() + L"\\Tovrel.wfx64").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~PluginResources() {
        if (module) FreeLibrary(module);
    }
};

IconImage Filled(int width, int height, uint32_t pixel) {
    IconImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, pixel);
    return image;
}

void FillRect(IconImage& image, int left, int top, int right, int bottom, uint32_t pixel) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] = pixel;
}

IconImage ReadBack(HICON icon) {
    IconImage image;
    EXPECT_TRUE(IconToImage(icon, image));
    return image;
}

// What the composed icon must hold: the folder with the plug of `size` pixels blended in, its last
// column one pixel left of `right` and its last row on the row before `bottom`.
IconImage ExpectedComposition(const IconImage& folder, HMODULE resources, int size, int right, int bottom) {
    HICON plug = static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(kPluginOnIcon), IMAGE_ICON, size, size, 0));
    EXPECT_NE(plug, nullptr);
    IconImage overlay = ReadBack(plug);
    DestroyIcon(plug);
    EXPECT_EQ(overlay.width, size);
    IconImage expected = folder;
    for (int y = 0; y < overlay.height; ++y)
        for (int x = 0; x < overlay.width; ++x) {
            const int column = right - overlay.width - 1 + x, row = bottom - overlay.height + y;
            const uint32_t source = overlay.pixels[static_cast<size_t>(y) * overlay.width + x];
            if (column < 0 || row < 0 || column >= folder.width || row >= folder.height) continue;
            if ((source >> 24) == 0) continue;
            uint32_t& target = expected.pixels[static_cast<size_t>(row) * folder.width + column];
            target = BlendPixel(target, source);
        }
    return expected;
}

size_t ChangedPixels(const IconImage& a, const IconImage& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) changed += a.pixels[i] != b.pixels[i];
    return changed;
}

}  // namespace

TEST(IconPixels, BlendingWithStraightAlpha) {
    struct Case {
        uint32_t destination, source, result;
    } cases[] = {
        {0xFF102030, 0xFF405060, 0xFF405060},  // opaque over anything
        {0xFF102030, 0x00405060, 0xFF102030},  // nothing over anything
        {0x00000000, 0x80FF0000, 0x80FF0000},  // over nothing: the source as it is
        {0xFF0000FF, 0x80FF0000, 0xFF80007F},  // half red over opaque blue
        {0x80000000, 0x80FFFFFF, 0xBFAAAAAA},  // half white over half black
        {0x40FFFFFF, 0x40000000, 0x6F6E6E6E},  // a quarter black over a quarter white
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendPixel(c.destination, c.source), c.result) << std::hex << c.destination << " " << c.source;
}

TEST(IconPixels, IconsKeepTheirPixelsAndAlpha) {
    IconImage image = Filled(20, 12, 0x00000000);
    FillRect(image, 2, 3, 9, 11, 0xFF3366CC);
    FillRect(image, 10, 0, 20, 4, 0x7F10E020);
    HICON icon = IconFromImage(image);
    ASSERT_NE(icon, nullptr);
    IconImage back = ReadBack(icon);
    DestroyIcon(icon);
    EXPECT_EQ(back.width, 20);
    EXPECT_EQ(back.height, 12);
    EXPECT_EQ(back.pixels, image.pixels);

    EXPECT_EQ(IconFromImage(IconImage()), nullptr);
    // A monochrome icon has no colour image.
    HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, nullptr};
    HICON monochrome = CreateIconIndirect(&info);
    DeleteObject(mask);
    ASSERT_NE(monochrome, nullptr);
    IconImage none;
    EXPECT_FALSE(IconToImage(monochrome, none));
    DestroyIcon(monochrome);
    EXPECT_FALSE(IconToImage(nullptr, none));
}

TEST(FolderIcon, PlugAtTheLowerRightOfTheVisibleFolder) {
    PluginResources resources;
    ASSERT_NE(resources.module, nullptr);
    // A 32-pixel folder whose visible part ends at column 29 and row 26; a faint pixel (alpha 32) in
    // the corner does not count as visible, and the top of the folder is half transparent.
    IconImage folder = Filled(32, 32, 0x00000000);
    FillRect(folder, 2, 5, 30, 27, 0xFFE8C060);
    FillRect(folder, 2, 5, 30, 14, 0x80E8C060);
    folder.pixels[31 * 32 + 31] = 0x20FFFFFF;
    HICON folderIcon = IconFromImage(folder);
    ASSERT_NE(folderIcon, nullptr);

    HICON composed = ComposeFolderIconFrom(folderIcon, resources.module);
    ASSERT_NE(composed, nullptr);
    const IconImage result = ReadBack(composed);
    DestroyIcon(composed);
    DestroyIcon(folderIcon);

    // The plug is three fifths of the visible width (18 of 30): columns 11 to 28, rows 9 to 26.
    const IconImage expected = ExpectedComposition(folder, resources.module, 18, 30, 27);
    EXPECT_EQ(result.pixels, expected.pixels);
    EXPECT_GT(ChangedPixels(folder, result), 100u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 11 || x > 28 || y < 9 || y > 26) {
                EXPECT_EQ(result.pixels[y * 32 + x], folder.pixels[y * 32 + x]) << x << "," << y;
            }
}

TEST(FolderIcon, PlugCutAtTheImageAndOverAnEmptyFolder) {
    PluginResources resources;
    ASSERT_NE(resources.module, nullptr);
    struct Case {
        const char* what;
        int visibleRight, visibleBottom;  // 0: nothing visible
        int size, right, bottom;          // where the plug goes
    } cases[] = {
        {"wide and low: the plug's upper rows fall outside", 30, 10, 18, 30, 10},
        {"nothing visible: the whole image counts", 0, 0, 19, 32, 32},
        {"small", 10, 10, 6, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IconImage folder = Filled(32, 32, 0x10102030);
        if (c.visibleRight) FillRect(folder, 0, 0, c.visibleRight, c.visibleBottom, 0xFF808080);
        HICON folderIcon = IconFromImage(folder);
        HICON composed = ComposeFolderIconFrom(folderIcon, resources.module);
        ASSERT_NE(composed, nullptr);
        EXPECT_EQ(ReadBack(composed).pixels,
                  ExpectedComposition(folder, resources.module, c.size, c.right, c.bottom).pixels);
        DestroyIcon(composed);
        DestroyIcon(folderIcon);
    }
    // Without the plug resource the folder stays as it was; without a folder there is nothing.
    IconImage folder = Filled(16, 16, 0xFF445566);
    HICON folderIcon = IconFromImage(folder);
    HICON unchanged = ComposeFolderIconFrom(folderIcon, GetModuleHandleW(nullptr));
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(ReadBack(unchanged).pixels, folder.pixels);
    DestroyIcon(unchanged);
    DestroyIcon(folderIcon);
    EXPECT_EQ(ComposeFolderIconFrom(nullptr, resources.module), nullptr);
}
