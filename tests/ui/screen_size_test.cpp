// Every window on the screens people use: 1366 x 768 at 125 %, 1920 x 1080 at 150 %, 800 x 600 at
// 100 %, and the first and the last with a taskbar of 40 pixels (work areas of 1366 x 728 and
// 800 x 560). These cases run only under tests/screen-run, which starts a screen of that size and
// sets the DPI in a wine prefix of its own (TOVREL_SCREEN says which); elsewhere they are disabled.
// A screen of the work area's size stands in for a screen with a taskbar.
//
// Every window opens whole in the work area over a Total Commander window that fills it, so that all
// its buttons can be reached with the mouse.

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

// Whole in the work area: every button can be reached with the mouse.
void ExpectWhole(const Opened& opened, const RECT& work, const std::string& what) {
    EXPECT_TRUE(Inside(opened.rect, work)) << what << " at " << RectText(opened.rect) << " in " << RectText(work)
                                           << (opened.showChips ? ", chip rows " + std::to_string(opened.visibleChipRows)
                                                                : std::string());
}

}  // namespace

TEST(ScreenSize, DISABLED_EveryWindowOpensWholeInTheWorkArea) {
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

    // The properties of every kind with 0, 3 and 40 extensions (chips of a detect string or of a
    // packer; a lister or content plugin without any shows its detect string as one text).
    const PluginType kinds[] = {Lister, Packer, Content, FileSystem};
    const char* const names[] = {"lister", "packer", "content plugin", "file-system plugin"};
    for (int k = 0; k < 4; ++k) {
        for (int extensions : {0, 3, 40}) {
            const PluginEntry plugin = SamplePlugin(kinds[k], extensions);
            const Opened opened = OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, plugin, 3); });
            ExpectWhole(opened, work, std::string("a ") + names[k] + " with " + std::to_string(extensions) + " extensions");
            if (opened.showChips && extensions > 0) {
                EXPECT_GE(opened.visibleChipRows, 1);
            }
        }
    }
    ExpectWhole(OpenAndClose(L"TovrelWfxDlg_",
                             [&] {
                                 ManagerSettings settings;
                                 ShowSettingsDialog(owner, settings, L"C:\\tc\\fsplugin.ini");
                             }),
                work, "the settings");
    const PluginEntry packer = SamplePlugin(Packer, 3);
    for (int reported : {7, -1})  // with and without the Default row
        ExpectWhole(OpenAndClose(L"TovrelWfxDlg_",
                                 [&] { ShowPackerParametersDialog(owner, packer, L"E1", 5, reported, true); }),
                    work, "the packer parameters, reported " + std::to_string(reported));
    TcFolder tc;
    std::string ini = "[ListerPlugins]\r\n";
    for (int i = 0; i < 40; ++i) ini += std::to_string(i) + "=c:\\p\\lister" + std::to_string(i) + ".wlx\r\n";
    tc.WriteIni(ini);
    ExpectWhole(OpenAndClose(L"TovrelWfxOrder_", [&] { ShowOrderWindow(owner, Lister); }), work, "the order window");

    // Every one of these screens has the room for three rows of a packer's chips.
    const PluginEntry archiver = ArchiverWith34Extensions();
    const Opened packerChips = OpenAndClose(L"TovrelWfxDlg_", [&] { ShowPropertiesDialog(owner, archiver, 3); });
    ExpectWhole(packerChips, work, "a packer with 34 extensions");
    EXPECT_GE(packerChips.visibleChipRows, 3) << "a packer with 34 extensions";
    DestroyWindow(owner);
}
