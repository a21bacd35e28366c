#pragma once
// The properties dialog as people see it, with made-up plugins of each kind: for the screenshots.

#include "ui/custom_dialog.h"

#include <windows.h>

enum class PropertiesScene {
    Lister,      // chips with a locked one and one the plugin offers, the position row, a hovered chip
    ListerText,  // a detect string with a top-level & as one text: no chips, 480 wide
    Packer,      // many extensions that scroll, some with their own packer parameters
    Content,     // disabled, no version, a file of the other bitness
    FileSystem,  // outside Total Commander's folder (COMMANDER_PATH cannot be used), an ini file to open
};

// Fills the dialog's record for one scene in a theme (ThemeLight or ThemeDark) at a DPI, laid out for
// a 1280 × 1024 screen; returns the size of its client area.
SIZE BuildPropertiesScene(CustomDialog& dialog, int themeMode, int dpi, PropertiesScene scene);

// Draws the texts of the dialog's two edits as the edit controls show them over the painted frames.
void PaintEditTexts(const CustomDialog& dialog, HDC dc);
