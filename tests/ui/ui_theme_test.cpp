#include "settings/manager_settings.h"
#include "support/scoped_registry.h"
#include "support/test_support.h"
#include "ui/ui_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t kAccent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";

void SetAppsUseLightTheme(ScopedRegistry& registry, DWORD value) {
    registry.SetCurrentUserValue(kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value);
}

// A palette of `size` bytes whose entry i is (10 + i, 20 + i, 30 + i).
void SetAccentPalette(ScopedRegistry& registry, DWORD size) {
    BYTE palette[64] = {};
    for (int i = 0; i < 16; ++i) {
        palette[i * 4] = static_cast<BYTE>(10 + i);
        palette[i * 4 + 1] = static_cast<BYTE>(20 + i);
        palette[i * 4 + 2] = static_cast<BYTE>(30 + i);
    }
    registry.SetCurrentUserValue(kAccent, L"AccentPalette", REG_BINARY, palette, size);
}

// The contrast ratio of two grey or coloured fills as people compare them: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter over the darker.
double Contrast(COLORREF a, COLORREF b) {
    auto luminance = [](COLORREF c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LONG FontHeight(HFONT font) {
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof logFont, &logFont)) return 0;
    return logFont.lfHeight;
}

}  // namespace

TEST(UiTheme, ScalesEachLengthOnItsOwn) {
    UiTheme theme;
    struct Case {
        int dpi, v, scaled;
    } cases[] = {{96, 24, 24}, {120, 24, 30}, {144, 24, 36}, {144, 48, 72}, {120, 1, 1}, {120, 2, 3}, {120, 5, 6}};
    for (const Case& c : cases) {
        theme.dpi = c.dpi;
        EXPECT_EQ(ScaleForDpi(theme, c.v), c.scaled) << c.v << " at " << c.dpi;
    }
    // Why each constant is scaled alone: at 120 DPI S1 + S1 is 2 where S2 is 3.
    theme.dpi = 120;
    EXPECT_NE(ScaleForDpi(theme, 1) + ScaleForDpi(theme, 1), ScaleForDpi(theme, 2));
}

TEST(UiTheme, BlendsChannelByChannelTruncating) {
    EXPECT_EQ(BlendColor(RGB(0, 0, 0), RGB(255, 255, 255), 0.5), RGB(127, 127, 127));
    EXPECT_EQ(BlendColor(RGB(255, 0, 100), RGB(0, 255, 100), 0.0), RGB(255, 0, 100));
    EXPECT_EQ(BlendColor(RGB(255, 0, 100), RGB(0, 255, 100), 1.0), RGB(0, 255, 100));
    EXPECT_EQ(BlendColor(RGB(255, 255, 255), RGB(0, 0, 0), 0.05), RGB(242, 242, 242));  // 242.25
    // The dimmed label colour of the light palette: muted text halfway to the card.
    EXPECT_EQ(BlendColor(0x5D5D5D, 0xFBFBFB, 0.5), RGB(172, 172, 172));
}

TEST(UiTheme, TextOnTheAccentIsBlackOrWhiteByLuminance) {
    EXPECT_EQ(OnAccentColor(RGB(96, 205, 255)), RGB(0, 0, 0));      // 0.698
    EXPECT_EQ(OnAccentColor(RGB(0, 95, 184)), RGB(255, 255, 255));  // 0.301
}

TEST(UiTheme, ThemeModeChoosesThePalette) {
    struct Case {
        int mode;
        std::optional<bool> host;
        bool windows, dark;
    } cases[] = {
        {ThemeLight, std::nullopt, true, false},
        {ThemeDark, std::nullopt, false, true},
        {ThemeAuto, std::nullopt, true, true},
        {ThemeAuto, true, false, false},  // the host's state matters only to "like Total Commander"
        {ThemeLikeTotalCommander, false, true, false},  // the host is light although Windows apps are dark
        {ThemeLikeTotalCommander, true, false, true},
        {ThemeLikeTotalCommander, std::nullopt, true, true},  // unknown: Windows decides
        {7, std::nullopt, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDarkTheme(c.mode, c.host, c.windows), c.dark) << "mode " << c.mode;
}

TEST(UiTheme, WindowsAppThemeAndAccentFromTheRegistry) {
    ScopedRegistry registry;
    EXPECT_FALSE(WindowsUsesDarkTheme());  // no value: light
    SetAppsUseLightTheme(registry, 0);
    EXPECT_TRUE(WindowsUsesDarkTheme());
    SetAppsUseLightTheme(registry, 1);
    EXPECT_FALSE(WindowsUsesDarkTheme());
    registry.SetCurrentUserValue(kPersonalize, L"AppsUseLightTheme", REG_SZ, L"0", 4);
    EXPECT_FALSE(WindowsUsesDarkTheme());  // only a DWORD counts

    EXPECT_EQ(AccentColor(4, 0x123456), 0x123456u);  // no palette
    SetAccentPalette(registry, 31);
    EXPECT_EQ(AccentColor(4, 0x123456), 0x123456u);
    SetAccentPalette(registry, 32);
    EXPECT_EQ(AccentColor(4, 0x123456), RGB(14, 24, 34));
    EXPECT_EQ(AccentColor(1, 0x123456), RGB(11, 21, 31));
}

TEST(UiTheme, BuildsPaletteAccentAndFonts) {
    ScopedRegistry registry;
    SetAppsUseLightTheme(registry, 0);
    UiTheme theme;
    BuildUiTheme(theme, nullptr, ThemeLight);
    EXPECT_FALSE(theme.dark);
    EXPECT_EQ(theme.windowColor, RGB(243, 243, 243));
    EXPECT_EQ(theme.cardColor, RGB(251, 251, 251));
    EXPECT_EQ(theme.controlColor, RGB(255, 255, 255));
    EXPECT_EQ(theme.accent, RGB(0, 95, 184));
    EXPECT_EQ(theme.onAccentColor, RGB(255, 255, 255));

    BuildUiTheme(theme, nullptr, ThemeAuto);  // Windows apps are dark
    EXPECT_TRUE(theme.dark);
    EXPECT_EQ(theme.windowColor, RGB(32, 32, 32));
    EXPECT_EQ(theme.textColor, RGB(255, 255, 255));
    EXPECT_EQ(theme.accent, RGB(96, 205, 255));
    EXPECT_EQ(theme.onAccentColor, RGB(0, 0, 0));

    BuildUiTheme(theme, nullptr, ThemeLikeTotalCommander);  // no window: the registry decides
    EXPECT_TRUE(theme.dark);
    // A window whose dark mode the DWM cannot tell (as under wine): the registry decides as well.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    BuildUiTheme(theme, window, ThemeLikeTotalCommander);
    EXPECT_TRUE(theme.dark);
    EXPECT_EQ(theme.dpi, WindowDpi(window));
    DestroyWindow(window);

    SetAccentPalette(registry, 32);
    BuildUiTheme(theme, nullptr, ThemeDark);
    EXPECT_EQ(theme.accent, RGB(11, 21, 31));  // entry 1 for the dark palette
    EXPECT_EQ(theme.onAccentColor, RGB(255, 255, 255));

    EXPECT_EQ(theme.dpi, WindowDpi(nullptr));
    for (HFONT font : {theme.uiFont, theme.uiFontSemibold, theme.titleFont, theme.iconFont, theme.smallIconFont})
        EXPECT_NE(font, nullptr);
    ReleaseThemeObjects(theme);
    EXPECT_EQ(theme.uiFont, nullptr);
    EXPECT_EQ(theme.smallIconFont, nullptr);
    ReleaseThemeObjects(theme);  // again: nothing to do
}

TEST(UiTheme, FontHeightsInTenthsOfAPointForTheDpi) {
    struct Case {
        int tenths, dpi;
        LONG height;
    } cases[] = {{90, 96, -12}, {110, 96, -15}, {105, 96, -14}, {70, 96, -9}, {90, 144, -18}, {90, 120, -15}};
    for (const Case& c : cases) {
        HFONT font = CreateUiFont(L"Segoe UI", c.tenths, FW_NORMAL, c.dpi);
        EXPECT_EQ(FontHeight(font), c.height) << c.tenths << " at " << c.dpi;
        DeleteObject(font);
    }
}

TEST(UiTheme, FontInstalledOnlyWhenTheFamilyEnumerates) {
    EXPECT_FALSE(IsFontInstalled(L"Tovrel No Such Face"));
    // Whatever face the screen DC uses by default is installed.
    HDC screen = GetDC(nullptr);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(IsFontInstalled(face)) << U8(face);
}

// The hover fill marks what the mouse is over: a chip or a tab on its card or window, a button or a
// switch at rest. It stands out from each at least as much in the dark palette as in the light one.
TEST(UiTheme, TheHoverStandsOutAsMuchInTheDarkAsInTheLight) {
    UiTheme light, dark;
    BuildUiTheme(light, nullptr, ThemeLight);
    BuildUiTheme(dark, nullptr, ThemeDark);
    for (COLORREF UiTheme::*under : {&UiTheme::cardColor, &UiTheme::windowColor, &UiTheme::controlColor}) {
        const double inLight = Contrast(light.hoverColor, light.*under), inDark = Contrast(dark.hoverColor, dark.*under);
        EXPECT_GE(inDark, inLight) << std::hex << "hover " << dark.hoverColor << " on " << dark.*under;
        EXPECT_GT(inLight, 1.05);
    }
}
