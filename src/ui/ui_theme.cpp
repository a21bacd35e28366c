/*
 * Works out the colours, DPI and fonts of a window's theme. BuildUiThemeForDpi is the centre: it
 * releases the old fonts, decides between dark and light, copies the matching palette, reads the
 * accent colour and creates five fonts. The decision itself is a pure function, ChooseDarkTheme,
 * fed with what the DWM and the registry report. Each lookup has a fallback, so a missing registry
 * value, API or icon font still leaves usable settings. The DPI lookup is shared by the whole
 * process, while the fonts belong to one UiTheme.
 */
#include "ui/ui_theme.h"

#include "config/win_handles.h"
#include "settings/manager_settings.h"

#include <dwmapi.h>

#include <cwchar>

namespace {

struct Palette {
    COLORREF window, card, border, text, mutedText, hover, control;
    // Which of the eight entries of the Windows accent palette to use; defaultAccent replaces it
    // when the palette cannot be read.
    int accentEntry;
    COLORREF defaultAccent;
};

// COLORREF values are 0x00BBGGRR. The greys read the same either way, but the accent 0xB85F00 is
// red 0x00, green 0x5F and blue 0xB8, a blue and not a brown.
constexpr Palette kLightPalette = {0xF3F3F3, 0xFBFBFB, 0xE5E5E5, 0x1B1B1B, 0x5D5D5D, 0xEAEAEA, 0xFFFFFF,
                                   4,        0xB85F00};
// The dark hover (0x444444) stands out from the card, the window and a control at rest at least as
// much as the light one does; a hover close to the card's grey could not be seen.
constexpr Palette kDarkPalette = {0x202020, 0x2B2B2B, 0x3A3A3A, 0xFFFFFF, 0xC5C5C5, 0x444444, 0x373737,
                                  1,        0xFFCD60};

constexpr DWORD kDwmUseImmersiveDarkMode = 20;

const wchar_t kTextFace[] = L"Segoe UI";
const wchar_t kIconFace[] = L"Segoe Fluent Icons";
const wchar_t kOlderIconFace[] = L"Segoe MDL2 Assets";

// GetDpiForWindow exists from Windows 10 1607 on: looked up once per process.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
// Guards getDpiForWindow, so that threads opening windows at the same time look it up once and see
// the finished pointer.
INIT_ONCE dpiLookupOnce = INIT_ONCE_STATIC_INIT;
GetDpiForWindowFunction getDpiForWindow = nullptr;

BOOL CALLBACK LookUpGetDpiForWindow(PINIT_ONCE, PVOID, PVOID*) {
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
        getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(GetProcAddress(user32, "GetDpiForWindow"));
    // Success is reported even when the function was not found. The lookup then counts as done,
    // the pointer stays null and WindowDpi takes its fallback.
    return TRUE;
}

// The host's own dark mode, from the DWM attribute of its top-level window; nothing when unknown.
std::optional<bool> TotalCommanderDark(HWND window) {
    if (!window) return std::nullopt;
    // The attribute belongs to the top-level window, while the given window may be a child.
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root) return std::nullopt;
    DWORD value = 0;
    if (FAILED(DwmGetWindowAttribute(root, kDwmUseImmersiveDarkMode, &value, sizeof value))) return std::nullopt;
    return value != 0;
}

// `found` carries the address of the bool in IsFontInstalled. Being called at all means that the
// face exists.
int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

void DeleteFont(HFONT& font) {
    if (font) DeleteObject(font);
    // Clearing the handle makes a second release harmless, for example when the destructor follows
    // DestroyUiTheme.
    font = nullptr;
}

}  // namespace

UiTheme::~UiTheme() { ReleaseThemeObjects(*this); }

// MulDiv rounds to the nearest integer: 7 at 120 DPI is 8.75 and becomes 9.
int ScaleForDpi(const UiTheme& theme, int v) { return MulDiv(v, theme.dpi, 96); }

COLORREF BlendColor(COLORREF from, COLORREF to, double t) {
    // The start value is added before the cast, so a falling channel is cut downwards too: from 10
    // to 5 at 0.5 gives 7.5 and then 7. For t outside 0 to 1 the mask can wrap a channel around.
    auto channel = [t](int a, int b) { return static_cast<int>((b - a) * t + a) & 0xFF; };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

bool WindowsUsesDarkTheme() {
    // Starts as light, and a failed read also counts as light.
    DWORD value = 1;
    DWORD size = sizeof value;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                  L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

COLORREF AccentColor(int entry, COLORREF fallback) {
    BYTE palette[64] = {};
    DWORD size = sizeof palette;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent",
                                  L"AccentPalette", RRF_RT_REG_BINARY, nullptr, palette, &size);
    // Eight entries of four bytes make 32, so a shorter value is refused along with an entry
    // outside 0 to 7. A value larger than the buffer makes the read fail and gives the fallback as
    // well.
    if (status != ERROR_SUCCESS || size < 32 || entry < 0 || entry > 7) return fallback;
    const BYTE* color = palette + entry * 4;  // red, green, blue, spare
    return RGB(color[0], color[1], color[2]);
}

COLORREF OnAccentColor(COLORREF accent) {
    // Weighted brightness from 0 to 1, with green counting most. The light palette's default
    // accent comes to about 0.30 and gets white text, the dark one's to about 0.70 and gets black.
    double luminance =
        (0.299 * GetRValue(accent) + 0.587 * GetGValue(accent) + 0.114 * GetBValue(accent)) / 255.0;
    return luminance > 0.5 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

bool ChooseDarkTheme(int themeMode, std::optional<bool> totalCommanderDark, bool windowsDark) {
    switch (themeMode) {
        case ThemeDark: return true;
        case ThemeLight: return false;
        case ThemeAuto: return windowsDark;
        case ThemeLikeTotalCommander: return totalCommanderDark ? *totalCommanderDark : windowsDark;
        default: return false;
    }
}

int WindowDpi(HWND window) {
    InitOnceExecuteOnce(&dpiLookupOnce, LookUpGetDpiForWindow, nullptr, nullptr);
    if (window && getDpiForWindow) {
        // A result of 0 means that the window is not valid; the screen's DPI is used then.
        if (UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
    }
    WindowDc screen(nullptr);
    int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

bool IsFontInstalled(const wchar_t* face) {
    LOGFONTW font = {};
    // DEFAULT_CHARSET makes the enumeration match the face name in any character set.
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    WindowDc screen(nullptr);
    if (!screen.Get()) return false;
    EnumFontFamiliesExW(screen.Get(), &font, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

HFONT CreateUiFont(const wchar_t* face, int tenthsOfPoint, int weight, int dpi) {
    LOGFONTW font = {};
    // A point is 1/72 inch, so tenths of a point are divided by 720: 90 at 96 DPI gives 12 pixels,
    // at 144 DPI 18. The minus sign asks for the height of the characters instead of that of the
    // line cell.
    font.lfHeight = -MulDiv(tenthsOfPoint, dpi, 720);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator for
    // a longer name.
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

void ReleaseThemeObjects(UiTheme& theme) {
    DeleteFont(theme.uiFont);
    DeleteFont(theme.uiFontSemibold);
    DeleteFont(theme.titleFont);
    DeleteFont(theme.iconFont);
    DeleteFont(theme.smallIconFont);
}

void DestroyUiTheme(UiTheme& theme) { ReleaseThemeObjects(theme); }

void BuildUiTheme(UiTheme& theme, HWND window, int themeMode) {
    BuildUiThemeForDpi(theme, window, themeMode, WindowDpi(window));
}

void BuildUiThemeForDpi(UiTheme& theme, HWND window, int themeMode, int dpi) {
    // Must come before the new fonts are assigned, or the old handles would be overwritten and
    // leak.
    ReleaseThemeObjects(theme);
    theme.dpi = dpi;

    std::optional<bool> totalCommanderDark;
    if (themeMode == ThemeLikeTotalCommander) totalCommanderDark = TotalCommanderDark(window);
    // The registry is read only where its answer counts: in automatic mode, or when the host's own
    // mode is unknown. Otherwise the value is false and ChooseDarkTheme does not use it.
    const bool windowsDark =
        (themeMode == ThemeAuto || (themeMode == ThemeLikeTotalCommander && !totalCommanderDark)) &&
        WindowsUsesDarkTheme();
    theme.dark = ChooseDarkTheme(themeMode, totalCommanderDark, windowsDark);

    const Palette& palette = theme.dark ? kDarkPalette : kLightPalette;
    theme.windowColor = palette.window;
    theme.cardColor = palette.card;
    theme.borderColor = palette.border;
    theme.textColor = palette.text;
    theme.mutedTextColor = palette.mutedText;
    theme.hoverColor = palette.hover;
    theme.controlColor = palette.control;
    theme.accent = AccentColor(palette.accentEntry, palette.defaultAccent);
    theme.onAccentColor = OnAccentColor(theme.accent);

    theme.uiFont = CreateUiFont(kTextFace, 90, FW_NORMAL, theme.dpi);
    theme.uiFontSemibold = CreateUiFont(kTextFace, 90, FW_SEMIBOLD, theme.dpi);
    theme.titleFont = CreateUiFont(kTextFace, 110, FW_SEMIBOLD, theme.dpi);
    // Both icon fonts use the same face, chosen once. The older face is the fallback and is not
    // checked itself.
    const wchar_t* iconFace = IsFontInstalled(kIconFace) ? kIconFace : kOlderIconFace;
    theme.iconFont = CreateUiFont(iconFace, 105, FW_NORMAL, theme.dpi);
    theme.smallIconFont = CreateUiFont(iconFace, 70, FW_NORMAL, theme.dpi);
}
