// Where windows open: centred on their owner and kept inside the work area, top edge first; and how
// many chip rows the properties dialog shows so that it fits the laptop screens people use.

#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "ui/properties_dialog.h"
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

// The properties dialog shows at least one chip row and otherwise as many as fit the client height
// it may take; the one row is kept even when the dialog cannot fit at all.
TEST(WindowPlacement, ChipRowsShrinkToTheRoomDownToOne) {
    struct Case {
        int dpi, extensions, maxClient, rows;
    } cases[] = {
        {96, 40, 2000, 7}, {96, 40, 614 + 5 * 30, 5}, {96, 40, 614 + 30, 1}, {96, 40, 500, 1},
        {144, 40, 1080 - 34, 2},  // 1920 x 1080 at 150 %: the window fits with two rows
        {120, 40, 768 - 34, 1},   // 1366 x 768 at 125 %: one row (and the dialog is still too tall)
    };
    for (const Case& c : cases) {
        CustomDialog dialog;
        BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, c.dpi);
        const SIZE client = BuildPropertiesDialog(dialog, SamplePlugin(Lister, c.extensions), 3, c.maxClient);
        EXPECT_EQ(dialog.visibleChipRows, c.rows) << c.dpi << " DPI, " << c.maxClient;
        if (c.rows > 1) {
            EXPECT_LE(client.cy, c.maxClient) << c.dpi << " DPI, " << c.maxClient;
        }
    }
}
