// Every window on the screens people use: 1366 x 768 at 125 %, 1920 x 1080 at 150 %, 800 x 600 at
// 100 %. These cases run only under tests/screen-run, which starts a screen of that size and sets the
// DPI in a wine prefix of its own (TOVREL_SCREEN says which); elsewhere they are disabled.
//
// A window opens over a Total Commander window that fills the work area, with its title bar on the
// screen and, when it is not taller than the work area, whole; a properties dialog that is still too
// tall shows a single chip row.

#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "ui/custom_dialog.h"
#include "ui/order_window.h"
#include "ui/order_window_state.h"
#include "ui/packer_parameters_dialog.h"
#include "ui/properties_dialog.h"
#include "ui/sample_entries.h"
#include "ui/settings_dialog.h"
#include "ui/window_placement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

struct Screen {
    int width = 0, height = 0, dpi = 0;
};

// TOVREL_SCREEN: "<width>x<height>@<dpi>".
Screen ScreenOfThisRun() {
    char value[64] = {};
    GetEnvironmentVariableA("TOVREL_SCREEN", value, sizeof value);
    Screen screen;
    sscanf(value, "%dx%d@%d", &screen.width, &screen.height, &screen.dpi);
    return screen;
}

struct Opened {
    RECT rect = {};
    bool dialog = false;      // a CustomDialog (else the order window)
    bool showChips = false;
    int visibleChipRows = 0;
};

// Runs `open` (which shows one window modally), notes where the window is and closes it.
Opened OpenAndClose(const wchar_t* classPrefix, const std::function<void()>& open) {
    Opened opened;
    TimerScript script({[&] {
        HWND window = FindThreadWindow(classPrefix);
        if (!window || !IsWindowVisible(window)) return false;
        GetWindowRect(window, &opened.rect);
        if (std::wstring(classPrefix) == L"TovrelWfxDlg_") {
            const auto& dialog = *reinterpret_cast<CustomDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            opened.dialog = true;
            opened.showChips = dialog.showChips;
            opened.visibleChipRows = dialog.visibleChipRows;
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    }});
    open();
    EXPECT_TRUE(script.Finished());
    return opened;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The title bar can be reached; a window no larger than the work area is whole in it, and one that
// is larger keeps its top left corner in it (a dialog with chips then shows one chip row).
void ExpectOnTheScreen(const Opened& opened, const RECT& work, const std::string& what) {
    SCOPED_TRACE(what + " at " + RectText(opened.rect) + " in " + RectText(work));
    const RECT& r = opened.rect;
    EXPECT_GE(r.top, work.top);
    EXPECT_GE(r.left, work.left);
    if (r.bottom - r.top <= work.bottom - work.top) {
        EXPECT_LE(r.bottom, work.bottom);
    } else {
        EXPECT_EQ(r.top, work.top);
        if (opened.showChips) {
            EXPECT_EQ(opened.visibleChipRows, 1);
        }
    }
    if (r.right - r.left <= work.right - work.left) {
        EXPECT_LE(r.right, work.right);
    }
}


}  // namespace

TEST(ScreenSize, DISABLED_EveryWindowOpensWithItsTitleBarOnTheScreen) {
    const Screen screen = ScreenOfThisRun();
    ASSERT_GT(screen.width, 0) << "TOVREL_SCREEN is not set: run through tests/screen-run";
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width) << "the screen of this run did not take effect";
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
    UiTheme theme;
    BuildUiTheme(theme, nullptr, ThemeLight);
    ASSERT_EQ(theme.dpi, screen.dpi) << "the DPI of this run did not take effect";

    // Total Commander, maximized: its window fills the work area.
    const RECT work = OwnerWorkArea(nullptr);
    HWND owner = CreateWindowExW(0, L"STATIC", L"Total Commander", WS_POPUP | WS_CAPTION, work.left, work.top,
                                 work.right - work.left, work.bottom - work.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    EXPECT_EQ(RectText(OwnerWorkArea(owner)), RectText(work));

    const PluginEntry threeExtensions = SamplePlugin(Lister, 3), fortyExtensions = SamplePlugin(Lister, 40);
    const PluginEntry packer = SamplePlugin(Packer, 60), fileSystem = SamplePlugin(FileSystem, 0);
    const Opened three = OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, threeExtensions, 3); });
    ExpectOnTheScreen(three, work, "a lister with three extensions");
    const Opened forty = OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, fortyExtensions, 3); });
    ExpectOnTheScreen(forty, work, "a lister with forty extensions");
    ExpectOnTheScreen(OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, packer, 0); }), work,
                      "a packer with sixty extensions");
    ExpectOnTheScreen(OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, fileSystem, 3); }), work,
                      "a file-system plugin");
    ExpectOnTheScreen(OpenAndClose(L"TovrelWfxDlg_",
                                   [&] {
                                       ManagerSettings settings;
                                       ShowSettingsDialog(owner, settings, L"C:\\tc\\fsplugin.ini");
                                   }),
                      work, "the settings");
    ExpectOnTheScreen(
        OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPackerParametersDialog(owner, packer, L"E1", 5, 7, true); }), work,
        "the packer parameters");
    TcFolder tc;
    std::string ini = "[ListerPlugins]\r\n";
    for (int i = 0; i < 40; ++i) ini += std::to_string(i) + "=c:\\p\\lister" + std::to_string(i) + ".wlx\r\n";
    tc.WriteIni(ini);
    ExpectOnTheScreen(OpenAndClose(L"TovrelWfxOrder_", [&] { ShowOrderWindow(owner, Lister); }), work,
                      "the order window");

    // What was seen before on these screens: the dialog above the top edge.
    if (screen.width == 1920) {
        EXPECT_TRUE(Inside(forty.rect, work)) << RectText(forty.rect) << ": a window with fewer chip rows fits";
        EXPECT_EQ(forty.visibleChipRows, 2);
    }
    // A window still taller than the work area keeps its top edge, the title bar, on the screen.
    if (three.rect.bottom - three.rect.top > work.bottom - work.top) {
        EXPECT_EQ(three.rect.top, work.top) << RectText(three.rect);
    }
    DestroyWindow(owner);
}
