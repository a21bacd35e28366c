// Where windows open: centred on their owner and kept inside the work area, top edge first; and how
// many chip rows the properties dialog shows so that it fits the laptop screens people use.

#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "ui/order_window_paint.h"
#include "ui/order_window_state.h"
#include "ui/packer_parameters_dialog.h"
#include "ui/properties_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/sample_entries.h"
#include "ui/window_placement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentredOnTheOwnerAndKeptInsideTheWorkArea) {
    const RECT screen = {0, 0, 1366, 728};  // a taskbar of 40 at the bottom
    const RECT second = {1366, -200, 3286, 880};
    struct Case {
        SIZE window;
        RECT around, work, placed;
    } cases[] = {
        {{400, 300}, {0, 0, 1366, 768}, screen, {483, 234, 883, 534}},          // fits: centred
        {{681, 837}, {0, 0, 1366, 768}, screen, {342, 0, 1023, 837}},           // too tall: the top stays
        {{400, 300}, {-500, -400, 100, 100}, screen, {0, 0, 400, 300}},         // owner off the top left
        {{400, 300}, {1200, 600, 1366, 768}, screen, {966, 428, 1366, 728}},    // near the bottom right
        {{1500, 300}, {0, 0, 1366, 768}, screen, {0, 234, 1500, 534}},          // too wide: the left stays
        {{600, 500}, {1366, -200, 3286, 880}, second, {2026, 90, 2626, 590}},   // a second monitor
        {{600, 1200}, {1366, -200, 3286, 880}, second, {2026, -200, 2626, 1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectText(PlaceInWorkArea(c.window, c.around, c.work)), RectText(c.placed));
}

// The properties dialog shows as many chip rows as fit the client height it may take; where three
// rows do not fit the ordinary layout, it takes the compact one (478 high at 96 DPI without chip
// rows) with as many rows as fit there, at least one. The one row is kept even when the dialog cannot
// fit at all.
TEST(WindowPlacement, ChipRowsShrinkToTheRoomDownToOne) {
    struct Case {
        int dpi, extensions, maxClient, rows;
        bool compact;
    } cases[] = {
        {96, 40, 2000, 7, false}, {96, 40, 614 + 5 * 30, 5, false}, {96, 40, 614 + 3 * 30, 3, false},
        {96, 40, 614 + 3 * 30 - 1, 7, true}, {96, 40, 614 + 30, 5, true}, {96, 40, 478 + 30, 1, true},
        {96, 40, 500, 1, true},
        {144, 40, 1080 - 34, 7, true},  // 1920 x 1080 at 150 %: compact, all seven rows
        {120, 40, 768 - 34, 3, true},    // 1366 x 768 at 125 %: compact, three rows
        {120, 40, 728 - 34, 2, true},    // ... with a taskbar: two rows
    };
    for (const Case& c : cases) {
        CustomDialog dialog;
        BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, c.dpi);
        const SIZE client = BuildPropertiesDialog(dialog, SamplePlugin(Lister, c.extensions), 3, c.maxClient);
        EXPECT_EQ(dialog.visibleChipRows, c.rows) << c.dpi << " DPI, " << c.maxClient;
        EXPECT_EQ(dialog.compact, c.compact) << c.dpi << " DPI, " << c.maxClient;
        if (c.maxClient >= 508 * c.dpi / 96) {
            EXPECT_LE(client.cy, c.maxClient) << c.dpi << " DPI, " << c.maxClient;
        }
    }
}

// The settings, the packer parameters (with the Default row) and the order window (40 listers) fit a
// laptop's work area whole at every DPI from 96 to 192: 800 x 560 at 96 DPI or 1366 x 728 at 120 DPI,
// as the same share of the screen, less a frame and caption as Windows draws them (39 at 96 DPI).
TEST(WindowPlacement, TheOtherWindowsFitALaptopWorkAreaAtEveryDpi) {
    for (int dpi : {96, 120, 144, 168, 192}) {
        for (int workArea : {MulDiv(560, dpi, 96), MulDiv(728, dpi, 120)}) {
            SCOPED_TRACE(std::to_string(dpi) + " DPI, work area " + std::to_string(workArea));
            const int maxClient = workArea - MulDiv(39, dpi, 96);
            CustomDialog settings;
            BuildUiThemeForDpi(settings.theme, nullptr, ThemeLight, dpi);
            BuildSettingsDialog(settings, ManagerSettings(), L"C:\\tc\\fsplugin.ini");
            EXPECT_LE(LayoutSettingsDialog(settings).cy, maxClient) << "settings";

            CustomDialog parameters;
            BuildUiThemeForDpi(parameters.theme, nullptr, ThemeLight, dpi);
            BuildPackerParametersDialog(parameters, SamplePlugin(Packer, 3), L"E1", 5, 7);
            const SIZE parametersSize = LayoutPackerParametersDialog(parameters, maxClient);
            EXPECT_LE(parametersSize.cy, maxClient) << "packer parameters";
            EXPECT_LE(parameters.okRect.bottom, parametersSize.cy);
            EXPECT_LE(parameters.sections[0].cardRect.bottom, parameters.okRect.top);

            OrderWindowState order;
            BuildUiThemeForDpi(order.theme, nullptr, ThemeLight, dpi);
            order.tabs[0].entries.resize(40);
            order.tabs[0].order.resize(40);
            EXPECT_LE(LayoutOrderWindow(order, workArea, MeasureOrderNoteHeight(order.theme)).cy, maxClient)
                << "order window";
        }
    }
}
