#pragma once
// The theme of one open window: its DPI, the light or dark palette, the Windows accent colour and the
// fonts. Every pixel length of the user interface is a 96-DPI value scaled at use with ScaleForDpi,
// each constant on its own: ScaleForDpi(t, 8) + ScaleForDpi(t, 24), never ScaleForDpi(t, 8 + 24).
//
// A theme is built when a window's modal call starts and destroyed when it ends; it owns its fonts.

#include <windows.h>

#include <optional>

struct UiTheme {
    bool dark = false;
    int dpi = 96;
    COLORREF windowColor = 0;     // background of the client area
    COLORREF cardColor = 0;       // section cards and list boxes
    COLORREF borderColor = 0;     // card outlines, separators, outline of a disabled switch
    COLORREF textColor = 0;       // primary text, edit-control text
    COLORREF mutedTextColor = 0;  // secondary text; outline and knob of a switch that is off
    COLORREF hoverColor = 0;      // hovered buttons, switches and tabs
    COLORREF controlColor = 0;    // buttons, switches and segmented controls at rest; edit background
    COLORREF accent = 0;          // the Windows accent colour, else the palette's default
    COLORREF onAccentColor = 0;   // black or white: text and glyphs drawn on the accent
    HFONT uiFont = nullptr;          // "Segoe UI" 9 pt
    HFONT uiFontSemibold = nullptr;  // "Segoe UI" 9 pt, weight 600
    HFONT titleFont = nullptr;       // "Segoe UI" 11 pt, weight 600
    HFONT iconFont = nullptr;        // icon face 10.5 pt
    HFONT smallIconFont = nullptr;   // icon face 7 pt

    UiTheme() = default;
    ~UiTheme();
    UiTheme(const UiTheme&) = delete;  // the fonts have one owner
    UiTheme& operator=(const UiTheme&) = delete;
};

// Glyphs of the icon face.
constexpr wchar_t kGlyphSettings = 0xE713;
constexpr wchar_t kGlyphChevronUp = 0xE70E;
constexpr wchar_t kGlyphChevronDown = 0xE70D;
constexpr wchar_t kGlyphCheckMark = 0xE73E;

// MulDiv(v, dpi, 96).
int ScaleForDpi(const UiTheme& theme, int v);

// Fills the theme for a window (may be null) and a ThemeMode value: its DPI, palette, accent and fonts.
// A theme may be built again; its previous fonts are released first.
void BuildUiTheme(UiTheme& theme, HWND window, int themeMode);
// The same for a given DPI (the layouts and the screenshots at 96, 120 and 144 DPI).
void BuildUiThemeForDpi(UiTheme& theme, HWND window, int themeMode, int dpi);
// Deletes the fonts and sets them to null (safe to call again).
void ReleaseThemeObjects(UiTheme& theme);
void DestroyUiTheme(UiTheme& theme);

// Each channel: trunc((to - from) * t + from), masked to 8 bits.
COLORREF BlendColor(COLORREF from, COLORREF to, double t);

// The Windows app theme is dark: AppsUseLightTheme is a DWORD 0.
bool WindowsUsesDarkTheme();
// Entry `entry` of the Windows accent palette, or the fallback when it cannot be read.
COLORREF AccentColor(int entry, COLORREF fallback);
// Black on a light accent, white on a dark one.
COLORREF OnAccentColor(COLORREF accent);
// Dark or light for a ThemeMode: `totalCommanderDark` is what the host window's DWM attribute said,
// or nothing when it could not be read; `windowsDark` decides where nothing else does.
bool ChooseDarkTheme(int themeMode, std::optional<bool> totalCommanderDark, bool windowsDark);
// The DPI of a window through GetDpiForWindow when the system has it, else the screen's LOGPIXELSY.
int WindowDpi(HWND window);

bool IsFontInstalled(const wchar_t* face);
// A font of `tenthsOfPoint` tenths of a point for a DPI; null when it cannot be created.
HFONT CreateUiFont(const wchar_t* face, int tenthsOfPoint, int weight, int dpi);
