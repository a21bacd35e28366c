#pragma once
// The order window as people see it, with made-up plugins, in each of its looks: for the screenshots.

#include "ui/order_window_state.h"

enum class OrderScene {
    Lister,      // the lister tab, a row selected, the content tab hovered, a scroll thumb at high DPI
    Dragging,    // a row dragged over the list: drop line and floating row
    FileSystem,  // the file-system tab with its long note, OK hovered
    Empty,       // the content tab without plugins
};

// Fills the window's record for one scene in a theme (ThemeLight or ThemeDark) at a DPI, laid out for
// a 1280 × 1024 screen; returns the size of its client area.
SIZE BuildOrderScene(OrderWindowState& state, int themeMode, int dpi, OrderScene scene);
