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

// The client height that a laptop's work area leaves a dialog: 800 x 560 at 96 DPI (a screen of 600
// less its taskbar), as the same share of the screen at any DPI, less a window frame and caption.
int LaptopClientHeight(int dpi);

// Fills the dialog's record for one scene in a theme (ThemeLight or ThemeDark) at a DPI, laid out for
// a 1280 × 1024 screen or for a laptop's work area; returns the size of its client area.
SIZE BuildPropertiesScene(CustomDialog& dialog, int themeMode, int dpi, PropertiesScene scene, bool laptop = false);

// The properties of a packer registered for 34 extensions as a screen shows them: `workHeight` (the
// screen less its taskbar) at `dpi`, less a window frame and caption as Windows draws them.
SIZE BuildArchiverOnScreen(CustomDialog& dialog, int themeMode, int dpi, int workHeight);

// Draws the texts of the dialog's two edits as the edit controls show them over the painted frames.
void PaintEditTexts(const CustomDialog& dialog, HDC dc);
