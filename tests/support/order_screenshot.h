#pragma once
// The order window as people see it, painted with made-up plugins into a PNG file: for looking at
// the layout in the light and the dark theme at several DPI (scripts/screenshots-order).

#include <string>
#include <vector>

enum class OrderScene {
    Lister,      // the lister tab, a row selected, the content tab hovered, a scroll thumb at high DPI
    Dragging,    // a row dragged over the list: drop line and floating row
    FileSystem,  // the file-system tab with its long note
    Empty,       // the content tab without plugins
};

struct OrderSceneName {
    OrderScene scene;
    const wchar_t* name;
};
const std::vector<OrderSceneName>& OrderScenes();

// Paints the order window in one scene, in the light or dark palette at a DPI (fonts made for it),
// and writes it as PNG. False with an error text when the file cannot be written.
bool RenderOrderWindowScreenshot(const std::wstring& path, bool dark, int dpi, OrderScene scene, std::wstring& error);
