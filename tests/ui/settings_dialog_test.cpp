/*
 * Checks the settings dialog without showing a window: a test fills a CustomDialog record, feeds
 * it points or keys, and looks at the record or at the ManagerSettings read back from it. BuildAt
 * prepares the record in a fixed order of theme, rows and layout, since the rectangles that clicks
 * and pixels refer to come from the layout. A click runs through DialogHitTest, which returns a
 * hit code and also notes the hovered row and option in the record, and then through ClickDialog,
 * which changes the row's value. The painting tests draw the record into a memory bitmap and
 * compare single pixels with the theme's colours.
 */
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

namespace {

// A build whose maker has a website.
const MakerInfo kMaker = {L"Sample Maker", L"https://maker.example/tovrel"};

// The settings dialog's record for a DPI, built and laid out as ShowSettingsDialog does.
SIZE BuildAt(CustomDialog& dialog, const ManagerSettings& settings, int dpi, int themeMode = ThemeLight,
             const std::wstring& path = L"C:\\tc\\fsplugin.ini", const MakerInfo& maker = kMaker) {
    // The theme carries the DPI that ScaleForDpi works with, so it is set before the layout. The
    // size returned at the end is that of the client area, for example 680 x 480 at 96 DPI.
    BuildUiThemeForDpi(dialog.theme, nullptr, themeMode, dpi);
    BuildSettingsDialog(dialog, settings, path, maker);
    return LayoutSettingsDialog(dialog);
}

// Returns a reference into the dialog, so a test that keeps it sees what later clicks change. The
// row index has no bounds check and counts the rows present: without a website, the file row of
// the Info page moves from 3 to 2.
DialogItem& Item(CustomDialog& dialog, int page, int item) { return dialog.sections[page].items[item]; }

// Right and bottom lie just outside a RECT, and the division rounds down, so the centre of a
// rectangle that is not empty is a point inside it.
POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A click as the window procedure decodes it.
void Click(CustomDialog& dialog, POINT point) { ClickDialog(dialog, DialogHitTest(dialog, point), point); }

// RECT has no operator==, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// The expected rectangles are literal pixels, so a changed constant or rounding shows up here.
// Each length is scaled and rounded on its own and then added up: at 120 DPI a tab of 126 becomes
// 158 (157.5 rounded) and the margin of 24 becomes 30, so the fifth tab starts at 30 + 4 * 158 =
// 662 and ends at 820.
TEST(SettingsDialog, LayoutScalesEachConstantAtEveryDpi) {
    struct Case {
        int dpi;
        SIZE client;
        // Controls are centred in their rows. At 96 DPI the theme row starts at 132 and its
        // control is 30 high, so it starts at 132 + (46 - 30) / 2 = 140. The toggle of row 3 is 22
        // high and starts at 132 + 3 * 46 + (46 - 22) / 2 = 282.
        RECT lastTab, themeChoice, showTypeToggle, ok, cancel;
    } cases[] = {
        // 96 DPI: tabs of 126 from 24, rows of 46 from 132, controls end at 640, the card at 408.
        {96, {680, 480}, {528, 88, 654, 124}, {304, 140, 640, 170}, {596, 282, 640, 304}, {456, 428, 552, 460},
         {560, 428, 656, 460}},
        // 120 DPI: S46 is 58 (57.5 rounded), so six rows are 348, not 345; the client is 850 x 603.
        {120, {850, 603}, {662, 110, 820, 155}, {380, 175, 800, 213}, {745, 354, 800, 382}, {570, 538, 690, 578},
         {700, 538, 820, 578}},
        {144, {1020, 720}, {792, 132, 981, 186}, {456, 210, 960, 255}, {894, 423, 960, 456}, {684, 642, 828, 690},
         {840, 642, 984, 690}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        CustomDialog dialog;
        const SIZE client = BuildAt(dialog, ManagerSettings(), c.dpi);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        EXPECT_TRUE(SameRect(dialog.pageTabRects[4], c.lastTab));
        EXPECT_TRUE(SameRect(Item(dialog, PageAppearance, 0).controlRect, c.themeChoice));
        EXPECT_TRUE(SameRect(Item(dialog, PageAppearance, 3).controlRect, c.showTypeToggle));
        EXPECT_TRUE(SameRect(dialog.okRect, c.ok));
        EXPECT_TRUE(SameRect(dialog.cancelRect, c.cancel));
        // Every row of every page lies inside its card, and every card above the buttons.
        for (const DialogSection& page : dialog.sections) {
            // The Appearance page with its six rows uses up this gap exactly: at 96 DPI its card
            // ends at 132 + 6 * 46 = 408 and OK starts at 428. One more row there fails the check
            // unless the buttons move down too.
            EXPECT_LE(page.cardRect.bottom + ScaleForDpi(dialog.theme, 20), dialog.okRect.top);
            for (const DialogItem& item : page.items) {
                EXPECT_GE(item.rowRect.top, page.cardRect.top);
                EXPECT_LE(item.rowRect.bottom, page.cardRect.bottom);
                EXPECT_GE(item.controlRect.left, item.rowRect.left);
                EXPECT_LE(item.controlRect.right, item.rowRect.right);
            }
        }
    }
}

// The description starts where the card of another page would, and the card follows 12 scaled
// units below it. A description that takes more height therefore pushes the rows down, and tests
// must take the positions on this page from the layout.
TEST(SettingsDialog, InfoPageRowsFollowItsDescription) {
    for (int dpi : {96, 144}) {
        CustomDialog dialog;
        BuildAt(dialog, ManagerSettings(), dpi);
        const DialogSection& info = dialog.sections[PageInfo];
        EXPECT_EQ(info.descriptionRect.top, dialog.sections[PageAppearance].cardRect.top);
        EXPECT_GT(info.descriptionRect.bottom, info.descriptionRect.top);
        EXPECT_EQ(info.cardRect.top, info.descriptionRect.bottom + ScaleForDpi(dialog.theme, 12));
        const DialogItem& link = info.items[2];
        EXPECT_EQ(link.kind, ItemLink);
        EXPECT_EQ(link.controlRect.bottom - link.controlRect.top, ScaleForDpi(dialog.theme, 20));
        EXPECT_GT(link.controlRect.right, link.controlRect.left);  // as wide as its text
        const DialogItem& file = info.items[3];
        EXPECT_EQ(file.kind, ItemFilePath);
        // The path gives way to the button at its right, with a gap of 12 scaled units between
        // them.
        EXPECT_EQ(file.controlRect.right, file.buttonRect.left - ScaleForDpi(dialog.theme, 12));
        EXPECT_EQ(file.options[0], L"C:\\tc\\fsplugin.ini");
        EXPECT_TRUE(dialog.sections[PageOrder].description.empty());
    }
}

// Takes settings to rows and back. The settings are read into a second ManagerSettings, so a row
// that is not read back leaves the default there instead of the value set here.
TEST(SettingsDialog, RowsShowTheSettingsAndReadBackUnchanged) {
    ManagerSettings settings;
    settings.theme = ThemeDark;
    settings.view = ViewList;
    settings.listShowType = false;
    settings.onlyOwnBitness = true;
    settings.messageAfterUninstall = false;
    settings.reorderHotkey = true;
    settings.reorderKeys = ModifierCtrl | ModifierShift;
    settings.openIniCommand = L"notepad.exe";
    CustomDialog dialog;
    BuildAt(dialog, settings, 96);
    EXPECT_EQ(dialog.title, L"Tovrel");
    EXPECT_EQ(dialog.subtitle, L"Version 1.8.2");
    EXPECT_TRUE(dialog.paged);
    // An assertion, not an expectation: with fewer sections the loop below would index past the
    // end.
    ASSERT_EQ(dialog.sections.size(), 5u);
    // The row counts hold for kMaker, whose website gives the Info page its link row.
    const size_t rows[] = {6, 3, 4, 6, 4};
    for (int page = 0; page < 5; ++page) EXPECT_EQ(dialog.sections[page].items.size(), rows[page]);
    EXPECT_EQ(Item(dialog, PageAppearance, 1).kind, ItemCycle);
    EXPECT_EQ(Item(dialog, PageAppearance, 1).options[0], L"Auto");
    EXPECT_EQ(Item(dialog, PageInstallation, 2).kind, ItemButton);
    EXPECT_EQ(Item(dialog, PageOrder, 0).id, kOrderWindowButtonId);
    EXPECT_EQ(Item(dialog, PageOrder, 4).value, 1 | 4);  // Ctrl is bit 0 of the row, Shift bit 2

    ManagerSettings read;
    // Differs from the "notepad.exe" the dialog was built with, so the check at the end would
    // notice if reading wrote this field.
    read.openIniCommand = L"kept";
    ReadSettingsDialog(dialog, read);
    EXPECT_EQ(read.theme, ThemeDark);
    EXPECT_EQ(read.view, ViewList);
    EXPECT_FALSE(read.listShowType);
    EXPECT_TRUE(read.onlyOwnBitness);
    EXPECT_FALSE(read.messageAfterUninstall);
    EXPECT_TRUE(read.reorderHotkey);
    EXPECT_EQ(read.reorderKeys, ModifierCtrl | ModifierShift);
    EXPECT_EQ(read.openIniCommand, L"kept");  // not the dialog's to change
}

TEST(SettingsDialog, ModifierBitsSwapCtrlAndAlt) {
    // The eight values are the combinations of three keys. The round trip alone would also pass if
    // both functions returned their argument unchanged, so the lines below pin the bit of each
    // key.
    for (int keys = 0; keys < 8; ++keys) EXPECT_EQ(ModifiersFromChoiceBits(ChoiceBitsFromModifiers(keys)), keys);
    EXPECT_EQ(ChoiceBitsFromModifiers(ModifierCtrl), 1);
    EXPECT_EQ(ChoiceBitsFromModifiers(ModifierAlt), 2);
    EXPECT_EQ(ChoiceBitsFromModifiers(ModifierShift), 4);
}

// An index past the end is clamped when the rows are built: with n choices, 99 becomes n - 1.
// Reading returns the clamped index, so the 99 does not survive a pass through the dialog.
TEST(SettingsDialog, LanguageBeyondTheListShowsTheLast) {
    ManagerSettings settings;
    settings.languageIndex = 99;
    CustomDialog dialog;
    BuildAt(dialog, settings, 96);
    const DialogItem& language = Item(dialog, PageAppearance, 1);
    EXPECT_EQ(language.value, static_cast<int>(LanguageChoiceList().size()) - 1);
    ManagerSettings read;
    ReadSettingsDialog(dialog, read);
    EXPECT_EQ(read.languageIndex, language.value);
    Click(dialog, Center(language.controlRect));  // the next option wraps around to the first
    EXPECT_EQ(language.value, 0);
}

TEST(SettingsDialog, ClicksChangeTheRows) {
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        ManagerSettings settings;
        settings.reorderKeys = ModifierCtrl | ModifierAlt;
        CustomDialog dialog;
        BuildAt(dialog, settings, dpi);
        auto s = [&dialog](int v) { return ScaleForDpi(dialog.theme, v); };

        // Like TC: the fourth option of the theme row.
        const RECT theme = Item(dialog, PageAppearance, 0).controlRect;
        // At 96 DPI the control runs from 304 to 640 in four segments of 84, so x = 630 falls into
        // segment (630 - 304) / 84 = 3.
        const POINT likeTc = {theme.right - s(10), Center(theme).y};
        EXPECT_EQ(DialogHitTest(dialog, likeTc), HitPageItem);
        EXPECT_EQ(dialog.hoveredOption, 3);
        Click(dialog, likeTc);

        // A toggle row reacts anywhere in the row, also on its label.
        const RECT entry = Item(dialog, PageAppearance, 5).rowRect;
        // 30 units from the row's left edge is far from the toggle at its right end. The entry is
        // on by default, so this one click turns it off.
        Click(dialog, {entry.left + s(30), Center(entry).y});

        // With View Grouped the two list-view rows are inert; with View List they toggle.
        const RECT showType = Item(dialog, PageAppearance, 3).rowRect;
        EXPECT_EQ(DialogHitTest(dialog, Center(showType)), HitNone);
        // This click must change nothing. The type is shown by default, so the final value of
        // false requires that only the later click, after the switch to List, toggles the row; if
        // both counted, it would be true again.
        Click(dialog, Center(showType));
        const RECT view = Item(dialog, PageAppearance, 2).controlRect;
        Click(dialog, {view.right - s(20), Center(view).y});
        Click(dialog, Center(showType));

        // Key combination Ctrl+Alt: Ctrl off leaves Alt; Alt off then is refused.
        Click(dialog, Center(dialog.pageTabRects[PageOrder]));
        EXPECT_EQ(dialog.currentPage, PageOrder);
        const RECT keys = Item(dialog, PageOrder, 4).controlRect;
        // The segments are Ctrl, Alt and Shift from left to right, as bits 1, 2 and 4. Half a
        // segment is added to click in the middle of each.
        const int segment = (keys.right - keys.left) / 3;
        Click(dialog, {keys.left + segment / 2, Center(keys).y});
        Click(dialog, {keys.left + segment + segment / 2, Center(keys).y});
        // The row starts at 1 | 2 = 3. The click on Ctrl leaves 2; the click on Alt would leave 0,
        // a combination without a key, so the value stays 2.
        EXPECT_EQ(Item(dialog, PageOrder, 4).value, 2);

        ManagerSettings read;
        ReadSettingsDialog(dialog, read);
        EXPECT_EQ(read.theme, ThemeLikeTotalCommander);
        EXPECT_FALSE(read.showSettingsEntry);
        EXPECT_EQ(read.view, ViewList);
        EXPECT_FALSE(read.listShowType);
        EXPECT_EQ(read.reorderKeys, ModifierAlt);
        // Changing rows and pages must not end the dialog.
        EXPECT_FALSE(dialog.done);
    }
}

TEST(SettingsDialog, InfoPageHitsOnlyTheLinkAndTheFileButton) {
    CustomDialog dialog;
    BuildAt(dialog, ManagerSettings(), 96);
    // Hit tests look at the rows of the current page, so the page is set before points on it are
    // tried.
    dialog.currentPage = PageInfo;
    EXPECT_EQ(DialogHitTest(dialog, Center(Item(dialog, PageInfo, 0).controlRect)), HitNone);  // text
    EXPECT_EQ(DialogHitTest(dialog, Center(Item(dialog, PageInfo, 2).controlRect)), HitWebsiteLink);
    // The link has a hit code of its own and does not count as a hovered row, unlike the file
    // button below, which reports its row 3.
    EXPECT_EQ(dialog.hoveredItem, -1);
    EXPECT_EQ(DialogHitTest(dialog, Center(Item(dialog, PageInfo, 3).controlRect)), HitNone);  // the path itself
    EXPECT_EQ(DialogHitTest(dialog, Center(Item(dialog, PageInfo, 3).buttonRect)), HitPageItem);
    EXPECT_EQ(dialog.hoveredItem, 3);

    CustomDialog noFile;  // no settings file known: a dash that does nothing
    BuildAt(noFile, ManagerSettings(), 96, ThemeLight, L"");
    noFile.currentPage = PageInfo;
    EXPECT_EQ(Item(noFile, PageInfo, 3).kind, ItemText);
    EXPECT_EQ(Item(noFile, PageInfo, 3).options[0], L"\u2013");
    EXPECT_EQ(DialogHitTest(noFile, Center(Item(noFile, PageInfo, 3).rowRect)), HitNone);
}

// The maker's name and website are the build's (CMake cache values a packager sets); without a
// website the page has no link row.
TEST(SettingsDialog, InfoPageShowsTheMakerOfTheBuild) {
    CustomDialog dialog;
    BuildAt(dialog, ManagerSettings(), 96);
    const std::vector<DialogItem>& items = dialog.sections[PageInfo].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].options[0], L"Sample Maker");
    EXPECT_EQ(items[2].kind, ItemLink);
    EXPECT_EQ(items[2].options[0], L"https://maker.example/tovrel");

    CustomDialog withoutSite;
    // With an empty website the link row is left out, not shown blank, and the file row moves up
    // to index 2.
    BuildAt(withoutSite, ManagerSettings(), 96, ThemeLight, L"C:\\tc\\fsplugin.ini", {L"Sample Maker", L""});
    withoutSite.currentPage = PageInfo;
    const std::vector<DialogItem>& rows = withoutSite.sections[PageInfo].items;
    ASSERT_EQ(rows.size(), 3u);
    for (const DialogItem& row : rows) {
        EXPECT_NE(row.kind, ItemLink);
        EXPECT_NE(DialogHitTest(withoutSite, Center(row.controlRect)), HitWebsiteLink);
    }
    EXPECT_EQ(rows[2].kind, ItemFilePath);

    // This build's values: the website, when the build has one, is the link.
    const MakerInfo build = ThisBuildsMaker();
    EXPECT_FALSE(build.name.empty());
    CustomDialog real;
    BuildUiThemeForDpi(real.theme, nullptr, ThemeLight, 96);
    // Called without a maker, the dialog takes the values of ThisBuildsMaker. No layout is needed,
    // since only the rows' kinds and texts are read.
    BuildSettingsDialog(real, ManagerSettings(), L"C:\\tc\\fsplugin.ini");
    const std::vector<DialogItem>& shown = real.sections[PageInfo].items;
    EXPECT_EQ(shown[1].options[0], build.name);
    EXPECT_EQ(shown[2].kind, build.website.empty() ? ItemFilePath : ItemLink);
    if (!build.website.empty()) {
        EXPECT_EQ(shown[2].options[0], build.website);
    }
}

// The last two arguments are the state of Ctrl and Shift. A result of true means the key was used
// up; false leaves it to the normal dispatch. Page changes wrap around at both ends: back from 0
// gives 4, and on from 4 gives 0.
TEST(SettingsDialog, KeysChangeThePageAndEndTheDialog) {
    CustomDialog dialog;
    BuildAt(dialog, ManagerSettings(), 96);
    EXPECT_TRUE(HandleDialogKey(dialog, nullptr, VK_TAB, true, true));  // Ctrl+Shift+Tab on page 0 of 5
    EXPECT_EQ(dialog.currentPage, 4);
    EXPECT_TRUE(HandleDialogKey(dialog, nullptr, VK_RIGHT, false, false));
    EXPECT_EQ(dialog.currentPage, 0);
    EXPECT_TRUE(HandleDialogKey(dialog, nullptr, VK_TAB, true, false));
    EXPECT_EQ(dialog.currentPage, 1);
    EXPECT_FALSE(HandleDialogKey(dialog, nullptr, VK_TAB, false, false));  // Tab alone is dispatched
    EXPECT_FALSE(HandleDialogKey(dialog, nullptr, VK_UP, false, false));
    EXPECT_TRUE(HandleDialogKey(dialog, nullptr, VK_LEFT, false, false));
    EXPECT_EQ(dialog.currentPage, 0);

    // With a single page, wrapping around ends on the same page, and the key still counts as
    // handled.
    CustomDialog onePage;
    onePage.paged = true;
    onePage.sections.resize(1);
    EXPECT_TRUE(HandleDialogKey(onePage, nullptr, VK_LEFT, false, false));
    EXPECT_EQ(onePage.currentPage, 0);

    EXPECT_TRUE(HandleDialogKey(dialog, nullptr, VK_ESCAPE, false, false));
    EXPECT_TRUE(dialog.done);
    EXPECT_FALSE(dialog.accepted);
    // Escape has already set done on the first record, so Return is tried on a fresh one. Both
    // keys set done; accepted tells them apart.
    CustomDialog entered;
    BuildAt(entered, ManagerSettings(), 96);
    EXPECT_TRUE(HandleDialogKey(entered, nullptr, VK_RETURN, false, false));
    EXPECT_TRUE(entered.done && entered.accepted);
}

TEST(SettingsDialog, PaintsCardsTabsSwitchesAndSegmentsInBothThemes) {
    struct Case {
        int mode, dpi;
    } cases[] = {{ThemeLight, 96}, {ThemeDark, 96}, {ThemeLight, 144}, {ThemeDark, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.dpi);
        ManagerSettings settings;
        settings.theme = ThemeDark;  // the row's value, not the colours
        settings.listShowType = true;  // dimmed: View is Grouped
        CustomDialog dialog;
        const SIZE client = BuildAt(dialog, settings, c.dpi, c.mode);
        const UiTheme& t = dialog.theme;
        auto s = [&t](int v) { return ScaleForDpi(t, v); };
        // The code of a tab is HitPageTab plus its page index, so the second tab is drawn as
        // hovered while page 0 stays the current one.
        dialog.hoverCode = HitPageTab + 1;
        DibCanvas canvas(client.cx, client.cy);
        PaintCustomDialog(dialog, canvas.dc(), canvas.Rect());

        EXPECT_EQ(canvas.Pixel(2, 2), t.windowColor);
        const RECT card = dialog.sections[0].cardRect;
        const RECT row1 = Item(dialog, 0, 1).rowRect;
        EXPECT_EQ(canvas.Pixel(card.left + s(6), Center(row1).y), t.cardColor);
        EXPECT_EQ(canvas.Pixel(card.left + s(8), row1.top), t.borderColor);  // separator

        const RECT current = dialog.pageTabRects[0], hovered = dialog.pageTabRects[1], other = dialog.pageTabRects[2];
        // The bottom edge is exclusive, so bottom - 1 is the tab's last line of pixels, where the
        // current tab has its accent line.
        EXPECT_EQ(canvas.Pixel(Center(current).x, current.bottom - 1), t.accent);
        EXPECT_EQ(canvas.Pixel(Center(other).x, other.bottom - 1), t.windowColor);
        EXPECT_EQ(canvas.Pixel(hovered.left + s(6), hovered.top + s(4)), t.hoverColor);

        // Theme row: the third segment (Dark) is selected.
        const RECT theme = Item(dialog, 0, 0).controlRect;
        const int w = (theme.right - theme.left) / 4;
        const int y = Center(theme).y;
        // At 96 DPI a segment is 84 wide, so x = 304 + 2 * 84 + 4 = 476 lies just inside the
        // third. Points this close to a segment's edge meet its fill and not its centred text.
        EXPECT_EQ(canvas.Pixel(theme.left + 2 * w + s(4), y), t.accent);
        EXPECT_EQ(canvas.Pixel(theme.left + w + s(4), y), t.controlColor);
        EXPECT_EQ(canvas.Pixel(theme.left, y), t.borderColor);

        // "Show the Settings entry" is on: accent track, knob on the right.
        const RECT on = Item(dialog, 0, 5).controlRect;
        // The knob leaves 4 scaled units free on each side of the track: at 96 DPI, 22 - 8 = 14.
        // Switched on, its centre is at 640 - 4 - 7 = 629; switched off, it is the same distance
        // from the left edge.
        const int knob = (on.bottom - on.top) - s(8);
        EXPECT_EQ(canvas.Pixel(on.right - s(4) - knob / 2, Center(on).y), t.onAccentColor);
        EXPECT_EQ(canvas.Pixel(on.left + s(8), Center(on).y), t.accent);
        // The dimmed "show the type" row is greyed although it is on: knob left, window-coloured track.
        const RECT dim = Item(dialog, 0, 3).controlRect;
        EXPECT_EQ(canvas.Pixel(dim.left + s(4) + knob / 2, Center(dim).y), BlendColor(t.mutedTextColor, t.cardColor, 0.5));
        EXPECT_EQ(canvas.Pixel(dim.right - s(10), Center(dim).y), t.windowColor);
        // OK is the accent button, Cancel a plain one.
        EXPECT_EQ(canvas.Pixel(dialog.okRect.left + s(6), Center(dialog.okRect).y), t.accent);
        EXPECT_EQ(canvas.Pixel(dialog.cancelRect.left + s(6), Center(dialog.cancelRect).y), t.controlColor);
    }
}

TEST(SettingsDialog, HoveredSegmentAndButtonAndTheOtherPages) {
    CustomDialog dialog;
    const SIZE client = BuildAt(dialog, ManagerSettings(), 96, ThemeLight);
    const UiTheme& t = dialog.theme;
    dialog.currentPage = PageInstallation;
    const RECT button = Item(dialog, PageInstallation, 2).controlRect;
    // Called for its side effect: it notes the hovered row in the dialog. The hit code has to be
    // stored separately in hoverCode, and painting needs both to highlight the button.
    DialogHitTest(dialog, Center(button));
    dialog.hoverCode = HitPageItem;
    DibCanvas canvas(client.cx, client.cy);
    PaintCustomDialog(dialog, canvas.dc(), canvas.Rect());
    EXPECT_EQ(canvas.Pixel(button.left + 5, Center(button).y), t.hoverColor);
    EXPECT_EQ(canvas.Pixel(Center(dialog.pageTabRects[1]).x, dialog.pageTabRects[1].bottom - 1), t.accent);
    // The card ends with the Installation page's three rows.
    const RECT card = dialog.sections[PageInstallation].cardRect;
    // At 96 DPI three rows end at 132 + 3 * 46 = 270, so the pixel at 274 shows the window and not
    // the card.
    EXPECT_EQ(canvas.Pixel(card.left + 6, card.bottom + 4), t.windowColor);

    dialog.currentPage = PageAppearance;
    const RECT view = Item(dialog, PageAppearance, 2).controlRect;
    // hoverCode still holds HitPageItem from above, so this call only has to update the hovered
    // row and option.
    DialogHitTest(dialog, {view.right - 10, Center(view).y});  // over "List"
    EXPECT_EQ(dialog.hoveredOption, 1);
    PaintCustomDialog(dialog, canvas.dc(), canvas.Rect());
    // The segments are 84 wide, so this is 5 pixels inside "List". Plain pixel numbers are fine
    // here because the dialog is laid out at 96 DPI, where scaling changes nothing.
    EXPECT_EQ(canvas.Pixel(view.right - 84 + 5, Center(view).y), t.hoverColor);
    EXPECT_EQ(canvas.Pixel(view.left + 5, Center(view).y), t.accent);  // Grouped is chosen
}
