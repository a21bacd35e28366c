// The properties dialog without a window: what it shows for each kind of plugin, its layout at 96,
// 120 and 144 DPI, what it returns, its painting, and the search for the plugin's own ini file.

#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "support/test_support.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/properties_dialog.h"
#include "ui/properties_layout.h"
#include "ui/sample_entries.h"

#include <gtest/gtest.h>

namespace {

// Sets the fields the dialog reads to harmless values, so a test states just what it varies. The
// path ends in .wlx64 for every type, which shows that the type comes from entry.type and not from
// the file name.
PluginEntry Plugin(PluginType type, const std::wstring& detect = L"") {
    PluginEntry entry;
    entry.type = type;
    entry.name = L"Sample";
    entry.path = L"C:\\tc\\plugins\\sample\\Sample.wlx64";
    entry.detect = detect;
    entry.position = 1;
    entry.architecture = L"64";
    entry.version = L"1.0";
    entry.storedWithVariable = true;
    entry.inCommanderFolder = true;
    return entry;
}

// The theme has to be built first, because the layout scales its constants with the DPI held in
// dialog.theme. The result is the client size. workArea is the greatest client height the layout
// may aim for, in pixels at the given DPI.
SIZE Build(CustomDialog& dialog, const PluginEntry& entry, int dpi = 96, int positionCount = 3,
           int workArea = 1024, int themeMode = ThemeLight) {
    BuildUiThemeForDpi(dialog.theme, nullptr, themeMode, dpi);
    return BuildPropertiesDialog(dialog, entry, positionCount, workArea);
}

// The chips as one text: each label, + ticked or - not, ! when locked, :flags when it stores some.
std::string Chips(const CustomDialog& d) {
    std::string text;
    for (size_t i = 0; i < d.chipLabels.size(); ++i) {
        if (!text.empty()) text += " ";
        text += U8(d.chipLabels[i]) + (d.chipChecked[i] ? "+" : "-") + (d.chipLocked[i] ? "!" : "");
        // Flags are read for packers alone, and a negative value means that none are stored. So 7z
        // with flags 3 gives "7z+:3", flags 0 would give ":0", and rar with -1 gets no suffix.
        if (d.packerChips && d.chipPackerFlags[i] >= 0) text += ":" + std::to_string(d.chipPackerFlags[i]);
    }
    return text;
}

std::string Joined(const std::vector<std::wstring>& texts) {
    std::string text;
    for (const std::wstring& t : texts) text += (text.empty() ? "" : " ") + U8(t);
    return text;
}

std::wstring InfoValue(const CustomDialog& d, const std::wstring& label) {
    for (const InfoRow& row : d.infoRows)
        if (row.label == label) return row.value;
    // A text no real row holds, so that a row that is absent differs from one whose value is
    // empty, such as Position below.
    return L"(no row)";
}

POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// Goes through the hit test before the action, so a click in a test fails when either the
// rectangles or the handling of the hit is wrong.
void Click(CustomDialog& d, POINT point) { ClickDialog(d, DialogHitTest(d, point), point); }

// RECT has no operator==, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(PropertiesDialog, WhatEachPluginShows) {
    // This packer mixes all three sources of chips. ZIP falls together with the default zip and
    // ticks it under the default's spelling. 7z is registered without flags and also disabled with
    // "3,", so its chip is ticked and takes the 3. arj is disabled alone and stays unticked with
    // its 5.
    PluginEntry packer = Plugin(Packer);
    packer.defaultExtensions = {L"rar", L"zip"};
    packer.extensions = {L"ZIP", L"7z"};
    packer.extensionValues = {L"12,C:\\p\\x.wcx", L"C:\\p\\x.wcx"};
    packer.disabledExtensions = {L"arj", L"7Z"};
    packer.disabledExtensionValues = {L"5,C:\\p\\x.wcx", L"3,C:\\p\\x.wcx"};
    PluginEntry offered = Plugin(Lister);
    // The detect string itself stays empty here, so XML comes from the plugin's own report and is
    // offered unticked.
    offered.pluginDetect = L"EXT=\"XML\"";
    PluginEntry disabled = Plugin(Content, L"EXT=\"JPG\"");
    disabled.enabled = false;

    struct Case {
        const char* what;
        PluginEntry entry;
        // With 0 the position row disappears even though the entry holds position 1.
        int positionCount;
        // Written as Chips() prints them. An extension of a bracket with a further condition gets
        // a locked chip and the bracket stays in the edit text, while a top-level & gives no chips
        // and leaves the whole string to the edit.
        const char* chips;
        const wchar_t* editLabel;  // null: no edit
        const wchar_t* editText;
        // 540 where the dialog has a chip area, 480 where it has none. A packer keeps the area
        // even with no extension to show, hence 540 in the first case.
        int width;                 // at 96 DPI
        bool position;
        const char* kept;
        // Holds the unticked chips that are not locked, whether or not they were registered
        // before: rar and XML were merely offered and still appear here. Locked B is in neither
        // list.
        const char* removed;
    } cases[] = {
        {"packer without extensions and pluginst.inf", Plugin(Packer), 3, "", L"More extensions", L"", 540, false, "", ""},
        {"packer: defaults first, registered ticked, stored flags", packer, 3, "rar- zip+:12 7z+:3 arj-:5",
         L"More extensions", L"", 540, false, "zip 7z", "rar arj"},
        {"lister with an empty detect string, the plugin reports XML", offered, 3, "XML-",
         L"Further conditions (detect string)", L"", 540, true, "", "XML"},
        {"an extension inside a condition is locked", Plugin(Lister, L"EXT=\"A\" | (EXT=\"B\" & SIZE<10)"), 3,
         "A+ B+!", L"Further conditions (detect string)", L"(EXT=\"B\" & SIZE<10)", 540, true, "A", ""},
        {"one that is also a plain term is not", Plugin(Content, L"EXT=\"A\" | (ext=\"a\" & SIZE<10) | EXT=\"C\""), 3,
         "A+ C+", L"Further conditions (detect string)", L"(ext=\"a\" & SIZE<10)", 540, true, "A C", ""},
        {"a top-level & is one text", Plugin(Lister, L"EXT=\"A\" & SIZE<10"), 3, "", L"Detect string",
         L"EXT=\"A\" & SIZE<10", 480, true, "", ""},
        {"no extension anywhere", Plugin(Lister, L"FORCE"), 3, "", L"Detect string", L"FORCE", 480, true, "", ""},
        {"disabled: no position", disabled, 3, "JPG+", L"Further conditions (detect string)", L"", 540, false, "JPG", ""},
        {"no enabled plugin counted: no position", Plugin(Lister, L"EXT=\"A\""), 0, "A+",
         L"Further conditions (detect string)", L"", 540, false, "A", ""},
        {"file system: no chips, no edit", Plugin(FileSystem), 3, "", nullptr, L"", 480, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so no chips or flags carry over from the one before.
        CustomDialog d;
        const SIZE client = Build(d, c.entry, 96, c.positionCount);
        EXPECT_EQ(Chips(d), c.chips);
        EXPECT_EQ(d.showTextEdit, c.editLabel != nullptr);
        // A null label must not reach the comparison, since a std::wstring cannot be compared with
        // a null pointer.
        if (c.editLabel) {
            EXPECT_EQ(d.editLabel, c.editLabel);
        }
        EXPECT_EQ(d.editText, c.editText);
        EXPECT_EQ(client.cx, c.width);
        EXPECT_EQ(d.showPosition, c.position);
        // File, Architecture and Version make three rows; Position is the fourth when it is shown.
        EXPECT_EQ(d.infoRows.size(), c.position ? 4u : 3u);
        EXPECT_EQ(d.title, L"Sample");
        // The dialog holds the address of the entry and not a copy, so the entry has to live as
        // long as anything reads d.plugin.
        EXPECT_EQ(d.plugin, &c.entry);

        const PropertiesResult r = ReadPropertiesResult(d);  // as if OK was pressed at once
        EXPECT_EQ(Joined(r.keptExtensions), c.kept);
        EXPECT_EQ(Joined(r.removedExtensions), c.removed);
        // -1 tells the caller that no position was offered. Otherwise the untouched edit gives
        // back the entry's position, 1.
        EXPECT_EQ(r.newPosition, c.position ? 1 : -1);
        EXPECT_EQ(r.enabled, c.entry.enabled);
        EXPECT_EQ(r.useCommanderPath, true);
        EXPECT_EQ(r.detectByExtensions, d.detectByExtensions);
        EXPECT_EQ(r.editText, c.editText);
        // Flags read from the entry do not count as changes: the packer case has 12, 3 and 5
        // stored and still returns an empty list.
        EXPECT_TRUE(r.packerFlagChanges.empty());
        EXPECT_FALSE(r.accepted || r.uninstallRequested || r.openFolderRequested);
    }
}

TEST(PropertiesDialog, HeadersInfoRowsAndSwitches) {
    CustomDialog packer;
    Build(packer, Plugin(Packer));
    EXPECT_EQ(packer.chipHeader, L"Registered for (extensions) – right-click: parameters");
    EXPECT_EQ(packer.subtitle, L"Packer plugin (WCX)");
    // The chip area is there, but with no chips it has no rows; the minimum of one row applies
    // from the first chip on.
    EXPECT_EQ(packer.visibleChipRows, 0);
    CustomDialog lister;
    Build(lister, Plugin(Lister, L"EXT=\"A\""));
    EXPECT_EQ(lister.chipHeader, L"Registered for (extensions)");
    CustomDialog locked;
    // One locked chip is enough to change the header, which then explains why it is dimmed.
    Build(locked, Plugin(Lister, L"EXT=\"A\" | (EXT=\"B\" & SIZE<10)"));
    EXPECT_EQ(locked.chipHeader, L"Registered for – dimmed: part of an expression with conditions");

    PluginEntry missing = Plugin(Content);
    // Both flags are set to fix their order of precedence: the row says "File missing" and not
    // that the architecture does not fit.
    missing.missing = missing.incompatible = true;
    missing.version.clear();
    CustomDialog d;
    Build(d, missing);
    EXPECT_EQ(InfoValue(d, L"File"), L"C:\\tc\\plugins\\sample\\Sample.wlx64");
    EXPECT_EQ(InfoValue(d, L"Architecture"), L"File missing");
    EXPECT_EQ(InfoValue(d, L"Version"), L"\u2013");
    // The row exists but its value is empty, because the position edit and its two buttons take
    // the place of the text.
    EXPECT_EQ(InfoValue(d, L"Position"), L"");
    PluginEntry other = Plugin(FileSystem);
    other.architecture = L"32";
    other.incompatible = true;
    // Both are cleared together, which leaves the COMMANDER_PATH switch off and hides its toggle.
    other.storedWithVariable = other.inCommanderFolder = false;
    other.enabled = false;
    CustomDialog o;
    Build(o, other);
    EXPECT_EQ(InfoValue(o, L"Architecture"), L"32  \u2013 does not fit this Total Commander");
    EXPECT_FALSE(o.enabled);
    EXPECT_FALSE(o.useCommanderPath);
    EXPECT_FALSE(o.showCommanderPathToggle);
}

TEST(PropertiesDialog, AllAndNoneLeaveLockedChips) {
    CustomDialog d;
    // The plain terms come first, so B stands at index 2 although it is second in the string. At
    // 120 DPI the clicks also have to hit scaled rectangles.
    Build(d, Plugin(Lister, L"EXT=\"A\" | (EXT=\"B\" & SIZE<10) | EXT=\"C\""), 120);
    // An assertion that stops the test, because index 2 is written below and needs three chips to
    // exist.
    ASSERT_EQ(Chips(d), "A+ C+ B+!");
    Click(d, Center(d.noneRect));
    EXPECT_EQ(Chips(d), "A- C- B+!");
    // Clears the locked chip by hand. It was ticked until now, so without this step the test could
    // not tell whether All skips it or ticks it again.
    d.chipChecked[2] = 0;
    Click(d, Center(d.allRect));
    EXPECT_EQ(Chips(d), "A+ C+ B-!");
    const PropertiesResult r = ReadPropertiesResult(d);
    EXPECT_EQ(Joined(r.keptExtensions), "A C") << "locked chips are in neither list";
    EXPECT_EQ(Joined(r.removedExtensions), "");
}

// Names are matched without regard to case and the first spelling seen stays. The first call adds
// zip and rar and drops ZIP as a duplicate, the second ticks rar and adds 7z ticked, the third
// leaves 7z ticked and adds arj unticked.
TEST(PropertiesDialog, MergeChipsTicksButNeverClears) {
    CustomDialog d;
    MergeChips(d, {L"zip", L"rar", L"ZIP"}, false);
    MergeChips(d, {L"Rar", L"7z"}, true);
    MergeChips(d, {L"7Z", L"arj"}, false);
    EXPECT_EQ(Chips(d), "zip- rar+ 7z+ arj-");
}

TEST(PropertiesDialog, ChangedPackerParametersAreReturnedInChipOrder) {
    PluginEntry packer = Plugin(Packer);
    packer.extensions = {L"zip", L"7z", L"tar"};
    packer.extensionValues = {L"64,C:\\p\\x.wcx", L"C:\\p\\x.wcx", L"C:\\p\\x.wcx"};
    CustomDialog d;
    Build(d, packer);
    // tar at index 2 is changed before zip at index 0, so a result in order of change would give
    // tar first and fail below.
    d.chipPackerFlags[2] = 7;
    d.chipFlagsChanged[2] = 1;
    // -1 marked as changed means that the flags were taken away. It has to be returned like any
    // other value, which is why a separate mark says what changed.
    d.chipPackerFlags[0] = -1;
    d.chipFlagsChanged[0] = 1;
    d.chipPackerFlags[1] = 5;  // not marked changed: not returned
    const PropertiesResult r = ReadPropertiesResult(d);
    // Stops the test on a wrong count, since both entries are indexed next.
    ASSERT_EQ(r.packerFlagChanges.size(), 2u);
    EXPECT_EQ(r.packerFlagChanges[0].extension, L"zip");
    EXPECT_EQ(r.packerFlagChanges[0].flags, -1);
    EXPECT_EQ(r.packerFlagChanges[1].extension, L"tar");
    EXPECT_EQ(r.packerFlagChanges[1].flags, 7);
    EXPECT_TRUE(r.enabled) << "packers keep their state as read";
}

// The expected numbers are written out because each constant is rounded on its own before the sum.
// At 120 DPI a chip row of 30 becomes 38 and the padding of 8 becomes 10, so the grid is 58 high;
// the client height is 807, where 644 scaled in one step would be 805.
TEST(PropertiesDialog, LayoutScalesEachConstantAtEveryDpi) {
    // A lister at position 1 of 3 with two chips: four info rows, one chip row.
    struct Case {
        int dpi;
        SIZE client;
        RECT positionEdit, minus, plus, enabledToggle;
        int commanderPathTop, chipHeaderTop;
        RECT grid, edit, openFolder, ok, cancel;
    } cases[] = {
        {96, {540, 644}, {138, 215, 202, 241}, {266, 215, 292, 241}, {296, 215, 322, 241}, {456, 269, 500, 291}, 308,
         364, {24, 390, 516, 436}, {24, 476, 516, 510}, {24, 548, 214, 580}, {316, 592, 412, 624}, {420, 592, 516, 624}},
        {120, {675, 807}, {173, 269, 253, 301}, {333, 269, 365, 301}, {370, 269, 402, 301}, {570, 336, 625, 364}, 385,
         455, {30, 488, 645, 546}, {30, 596, 645, 639}, {30, 687, 268, 727}, {395, 742, 515, 782}, {525, 742, 645, 782}},
        {144, {810, 966}, {207, 323, 303, 362}, {399, 323, 438, 362}, {444, 323, 483, 362}, {684, 403, 750, 436}, 462,
         546, {36, 585, 774, 654}, {36, 714, 774, 765}, {36, 822, 321, 870}, {474, 888, 618, 936}, {630, 888, 774, 936}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        CustomDialog d;
        const SIZE client = Build(d, Plugin(Lister, L"EXT=\"A\" | EXT=\"B\""), c.dpi);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        EXPECT_TRUE(SameRect(d.positionEditRect, c.positionEdit));
        EXPECT_TRUE(SameRect(d.positionMinusRect, c.minus));
        EXPECT_TRUE(SameRect(d.positionPlusRect, c.plus));
        EXPECT_TRUE(SameRect(d.enabledToggleRect, c.enabledToggle));
        EXPECT_EQ(d.commanderPathRowTop, c.commanderPathTop);
        EXPECT_EQ(d.chipHeaderTop, c.chipHeaderTop);
        EXPECT_TRUE(SameRect(d.chipGridRect, c.grid));
        EXPECT_TRUE(SameRect(d.textEditRect, c.edit));
        EXPECT_TRUE(SameRect(d.openFolderRect, c.openFolder));
        EXPECT_TRUE(SameRect(d.okRect, c.ok));
        EXPECT_TRUE(SameRect(d.cancelRect, c.cancel));
        EXPECT_EQ(d.chipsPerRow, 6);
        EXPECT_EQ(d.visibleChipRows, 1);
        // The links end at the margin, None right of All, both on the header line.
        EXPECT_EQ(d.noneRect.right, client.cx - ScaleForDpi(d.theme, 24));
        EXPECT_LT(d.allRect.right, d.noneRect.left);
        EXPECT_EQ(d.allRect.top, c.chipHeaderTop);

        // Without chips 480 wide; a packer has no Enabled row, a file system no edit.
        CustomDialog text;
        // The top-level & prevents chips, so the narrow width applies: 480, 600 and 720 at the
        // three DPIs.
        EXPECT_EQ(Build(text, Plugin(Lister, L"SIZE>0 & EXT=\"A\""), c.dpi).cx, MulDiv(480, c.dpi, 96));
        CustomDialog packer;
        EXPECT_EQ(Build(packer, Plugin(Packer), c.dpi).cx, MulDiv(540, c.dpi, 96));
        // Three info rows of 40, as a packer has no position, then a gap of 12. The COMMANDER_PATH
        // row starts right there, where other types have Enabled first.
        EXPECT_EQ(packer.commanderPathRowTop, packer.infoTop + 3 * ScaleForDpi(packer.theme, 40) + ScaleForDpi(packer.theme, 12));
        CustomDialog fs;
        const SIZE fsClient = Build(fs, Plugin(FileSystem), c.dpi);
        // The folder button follows the COMMANDER_PATH row after two gaps, 16 and 12. They are
        // scaled apart, as the layout does it, so that rounding agrees.
        EXPECT_EQ(fs.openFolderRect.top, fs.commanderPathRowTop + ScaleForDpi(fs.theme, 40) +
                                             ScaleForDpi(fs.theme, 16) + ScaleForDpi(fs.theme, 12));
        EXPECT_EQ(fsClient.cy, fs.okRect.bottom + ScaleForDpi(fs.theme, 20));
    }
}

// The count is room divided by the row height, rounded down, then held between 1 and 7 and to the
// rows needed. At 96 DPI, 180 / 30 gives 6 and 29 / 30 gives 0, raised to 1. At 144 DPI, 400 / 45
// gives 8, cut to 7. Zero needed stays zero.
TEST(PropertiesDialog, VisibleChipRowsFollowTheWorkArea) {
    UiTheme at96, at144;
    BuildUiThemeForDpi(at96, nullptr, ThemeLight, 96);
    BuildUiThemeForDpi(at144, nullptr, ThemeLight, 144);
    struct Case {
        const UiTheme& theme;
        int needed, room, visible;
    } cases[] = {
        {at96, 12, 390, 7},  // 13 would fit: at most 7
        {at96, 12, 180, 6},
        {at96, 12, 60, 2},
        {at96, 12, 29, 1},   // no room for one: one all the same
        {at96, 12, -100, 1},
        {at96, 2, 390, 2},   // never more than needed
        {at96, 0, 390, 0},
        {at144, 12, 400, 7},  // rows of 45
        {at144, 12, 270, 6},
        {at144, 12, 89, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleChipRows(c.theme, c.needed, c.room), c.visible) << c.theme.dpi << " DPI, " << c.room;

    // Through the layout: 60 short chips are 10 rows of 6; a packer's dialog is 526 high without
    // them, so 6 rows fit a client area of at most 720.
    PluginEntry packer = Plugin(Packer);
    // Six letters with ten digits each, A0 to F9, give 60 different names of two characters.
    for (wchar_t letter = L'A'; letter < L'A' + 6; ++letter)
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit) packer.extensions.push_back({letter, digit});
    CustomDialog d;
    // 720 - 526 leaves 194, which is room for six rows of 30 with 14 to spare.
    Build(d, packer, 96, 3, 720);
    EXPECT_EQ(d.chipsPerRow, 6);
    EXPECT_EQ(d.visibleChipRows, 6);
    // The grid's padding of 8 above and below comes on top of the rows: 196 in all. It is already
    // part of the 526.
    EXPECT_EQ(d.chipGridRect.bottom - d.chipGridRect.top, 6 * 30 + 2 * 8);
    EXPECT_EQ(ChipRowCount(d), 10);
    CustomDialog low;
    // The room is used to the last pixel: 616 - 526 = 90, exactly three rows, which is the least
    // that keeps the ordinary layout when more rows are needed.
    EXPECT_EQ(Build(low, packer, 96, 3, 526 + 3 * 30).cy, 526 + 3 * 30);
    EXPECT_EQ(low.visibleChipRows, 3);
    EXPECT_FALSE(low.compact);
    // One pixel less and the ordinary layout cannot show three rows: the compact one (412 high
    // without chip rows) shows six, and four where it had shown one in the ordinary layout.
    CustomDialog lower;
    // With 615 the ordinary layout has 89 left, two rows. The compact one has 615 - 412 = 203, six
    // rows, and ends at 592.
    EXPECT_EQ(Build(lower, packer, 96, 3, 526 + 3 * 30 - 1).cy, 412 + 6 * 30);
    EXPECT_TRUE(lower.compact);
    EXPECT_EQ(lower.visibleChipRows, 6);
    CustomDialog one;
    // 556 - 412 = 144 gives four rows in the compact layout, so the dialog is 532 high.
    EXPECT_EQ(Build(one, packer, 96, 3, 526 + 30).cy, 412 + 4 * 30);
    EXPECT_TRUE(one.compact);
    EXPECT_EQ(one.visibleChipRows, 4);
    CustomDialog lowest;
    // The result, 442, exceeds the 300 asked for. A caller must therefore not take the limit as a
    // guarantee.
    EXPECT_EQ(Build(lowest, packer, 96, 3, 300).cy, 412 + 30) << "one row even when the dialog cannot fit";
    EXPECT_TRUE(lowest.compact);
    // Long extensions: at least 2 per row.
    PluginEntry wide = Plugin(Packer);
    // One name of 80 wide letters would leave room for a single column. The minimum of two holds,
    // so three chips take two rows.
    wide.extensions = {std::wstring(80, L'W'), L"b", L"c"};
    CustomDialog w;
    Build(w, wide, 96, 3, 800);
    EXPECT_EQ(w.chipsPerRow, 2);
    EXPECT_EQ(w.visibleChipRows, 2);
}

// The chip rows on the screens people use, with the taskbar taken off the screen and the frame and
// caption as Windows draws them: at least three rows (or all there are) wherever a layout shows them
// within the work area, the ordinary one only where it does; fewer only where not even the compact
// layout has the room for three.
TEST(PropertiesDialog, ChipRowsOnTheScreensPeopleUse) {
    struct Case {
        const char* screen;
        int workHeight, dpi;
        PluginType type;
        // 34 also selects the entry: it stands for ArchiverWith34Extensions() and the type is then
        // not used to build it. A generated sample with 34 extensions cannot be written in this
        // table.
        int extensions;  // 34: the archiver above
        int rows;
        bool compact;
    } cases[] = {
        {"1366 x 768 at 125 %, taskbar", 728, 120, Packer, 34, 4, true},
        {"1366 x 768 at 125 %, taskbar", 728, 120, Content, 10, 2, true},
        {"1366 x 768 at 125 %, taskbar", 728, 120, Lister, 40, 2, true},  // no room for three
        {"1366 x 768 at 125 %, hidden taskbar", 768, 120, Packer, 34, 5, true},
        {"1366 x 768 at 125 %, hidden taskbar", 768, 120, Content, 10, 2, true},
        {"1366 x 768 at 125 %, hidden taskbar", 768, 120, Lister, 40, 3, true},
        {"800 x 600 at 100 %, taskbar", 560, 96, Packer, 34, 3, true},
        {"800 x 600 at 100 %, taskbar", 560, 96, Content, 10, 1, true},  // no room for two
        {"1024 x 600 at 100 %, taskbar", 560, 96, Packer, 34, 3, true},
        {"1024 x 600 at 100 %, hidden taskbar", 600, 96, Packer, 34, 4, true},
        {"1024 x 600 at 100 %, hidden taskbar", 600, 96, Content, 10, 2, true},
        {"1280 x 1024 at 100 %, taskbar", 984, 96, Packer, 34, 7, false},
        {"1280 x 1024 at 100 %, taskbar", 984, 96, Content, 10, 2, false},
        {"1280 x 1024 at 100 %, taskbar", 984, 96, Lister, 40, 7, false},
        {"1920 x 1080 at 150 %, taskbar", 1020, 144, Packer, 34, 3, false},
        {"1920 x 1080 at 150 %, taskbar", 1020, 144, Content, 10, 2, true},
        {"1920 x 1080 at 150 %, taskbar", 1020, 144, Lister, 40, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ", " + std::to_string(c.extensions) + " extensions of type " +
                     std::to_string(c.type));
        // Turns the height of the work area into the greatest client height. For 728 at 120 DPI,
        // 39 becomes 49 and 679 remain.
        const int maxClient = c.workHeight - MulDiv(39, c.dpi, 96);
        CustomDialog d;
        const PluginEntry entry = c.extensions == 34 ? ArchiverWith34Extensions() : SamplePlugin(c.type, c.extensions);
        const SIZE client = Build(d, entry, c.dpi, 3, maxClient);
        EXPECT_EQ(d.visibleChipRows, c.rows) << "of " << ChipRowCount(d) << " rows, " << d.chipsPerRow << " to a row";
        EXPECT_EQ(d.compact, c.compact);
        EXPECT_LE(client.cy, maxClient);
        if (c.extensions == 34) {
            // The archiver's chips are wider than the two-character ones above, so five fit a row
            // instead of six and 34 of them need seven rows.
            EXPECT_EQ(d.chipsPerRow, 5);
        }
    }
}

namespace {

// Everything of the fixed layout in its place from top to bottom, inside the client area.
void ExpectTopToBottom(const CustomDialog& d, SIZE client) {
    int y = d.infoTop + d.infoRowHeight * d.infoRowCount;
    // The position edit lies inside the last info row, so it is held between that row's edges and
    // does not move y.
    if (d.showPosition) {
        EXPECT_GE(d.positionEditRect.top, y - d.infoRowHeight);
        EXPECT_LE(d.positionEditRect.bottom, y);
    }
    // Two parts may touch but not overlap: top may equal y. After the check y moves to the bottom
    // of the part, ready for the next one.
    auto below = [&y](int top, int bottom, const char* what) {
        EXPECT_LE(y, top) << what;
        y = bottom;
    };
    if (!d.packerChips) below(d.enabledRowTop, d.enabledRowTop + d.switchRowHeight, "Enabled");
    below(d.commanderPathRowTop, d.commanderPathRowTop + d.switchRowHeight, "COMMANDER_PATH");
    if (d.showChips) {
        below(d.chipHeaderTop, d.allRect.bottom, "chip header");
        below(d.chipGridRect.top, d.chipGridRect.bottom, "chip grid");
    }
    if (d.showTextEdit) {
        // The label has no bottom of its own here, so it is taken to reach down to the edit.
        below(d.editLabelTop, d.textEditRect.top, "edit label");
        below(d.textEditRect.top, d.textEditRect.bottom, "edit");
        below(d.editHintTop, d.editHintBottom, "hint");
    }
    below(d.openFolderRect.top, d.openFolderRect.bottom, "Open plugin folder");
    below(d.okRect.top, d.okRect.bottom, "OK");
    EXPECT_EQ(d.cancelRect.bottom, d.okRect.bottom);
    EXPECT_EQ(d.uninstallRect.bottom, d.okRect.bottom);
    // Passing the client height checks that the OK button, the last part, ends inside the client
    // area.
    below(client.cy, client.cy, "the client area's bottom");
    EXPECT_LE(d.cancelRect.right, client.cx);
}

}  // namespace

// On a laptop (800 x 560 at 96 DPI or 1366 x 728 at 120 DPI: the screen less a taskbar of 40) the
// dialog of every kind fits the work area whole, at every DPI from 96 to 192, also with the German
// hint of the detect string (two lines). The frame and caption are taken as Windows draws them, 39
// high at 96 DPI.
TEST(PropertiesDialog, EveryKindFitsALaptopWorkAreaAtEveryDpi) {
    const std::wstring germanHint = L"Leer = Plugin wird f\u00FCr jede Datei angeboten. Beispiel: EXT=\"XML\" | EXT=\"JSON\"";
    for (int dpi : {96, 120, 144, 168, 192}) {
        // Both screens grow with the DPI, so the room stays the same in relation to the dialog and
        // the rounding is what varies. At 96 DPI the heights are 560 and 582, at 192 DPI 1120 and
        // 1165.
        for (int workArea : {MulDiv(560, dpi, 96), MulDiv(728, dpi, 120)}) {
            const int maxClient = workArea - MulDiv(39, dpi, 96);
            for (PluginType type : {Lister, Packer, Content, FileSystem}) {
                // No chips, a few, and more than the seven visible rows at most can show.
                for (int extensions : {0, 3, 40}) {
                    for (bool german : {false, true}) {
                        SCOPED_TRACE(std::to_string(dpi) + " DPI, work area " + std::to_string(workArea) +
                                     ", type " + std::to_string(type) + ", " + std::to_string(extensions) +
                                     " extensions" + (german ? ", German hint" : ""));
                        CustomDialog d;
                        const PluginEntry entry = SamplePlugin(type, extensions);
                        SIZE client = Build(d, entry, dpi, 3, maxClient);
                        if (german && d.showTextEdit) {
                            d.editHint = germanHint;
                            // The height of the hint is part of the layout. After the text is
                            // replaced the layout has to run again, and its new client size takes
                            // the place of the one from Build.
                            client = LayoutPropertiesDialog(d, maxClient);
                        }
                        EXPECT_LE(client.cy, maxClient);
                        EXPECT_LE(client.cx, MulDiv(800, dpi, 96));
                        // Without extensions zero rows are right, and a file system plugin has no
                        // chips at all.
                        if (d.showChips && extensions > 0) {
                            EXPECT_GE(d.visibleChipRows, 1);
                        }
                        ExpectTopToBottom(d, client);
                    }
                }
            }
        }
    }
}

// Where there is room, the dialog keeps its ordinary layout; the compact one is taken only where
// that does not fit with one chip row.
TEST(PropertiesDialog, TheCompactLayoutOnlyWhereTheOrdinaryOneDoesNotFit) {
    CustomDialog roomy, tight;
    const PluginEntry lister = SamplePlugin(Lister, 40);
    const SIZE ordinary = Build(roomy, lister, 96, 3, 1024);
    EXPECT_FALSE(roomy.compact);
    EXPECT_EQ(roomy.infoRowHeight, 40);
    EXPECT_EQ(roomy.switchRowHeight, 40);
    const SIZE compact = Build(tight, lister, 96, 3, 560 - 39);
    EXPECT_TRUE(tight.compact);
    EXPECT_LT(tight.infoRowHeight, 40);
    // The chip rows are taken off both heights, as the two dialogs show different numbers of them.
    // What is left is the fixed part, which has to be smaller in the compact layout.
    EXPECT_LT(compact.cy - tight.visibleChipRows * 30, ordinary.cy - roomy.visibleChipRows * 30);
    // The position edit, its steps and the switches stay within their rows.
    const int lastRow = tight.infoTop + tight.infoRowHeight * (tight.infoRowCount - 1);
    EXPECT_GT(tight.positionEditRect.top, lastRow);
    EXPECT_LT(tight.positionPlusRect.bottom, lastRow + tight.infoRowHeight);
    EXPECT_GT(tight.enabledToggleRect.top, tight.enabledRowTop);
    EXPECT_LT(tight.enabledToggleRect.bottom, tight.enabledRowTop + tight.switchRowHeight);
}

TEST(PropertiesDialog, PaintsTheRealDialogInBothThemes) {
    // Two runs cover both themes and two scales; the probes are scaled with s(), so the same
    // checks serve both.
    for (const auto& [mode, dpi] : {std::pair{ThemeLight, 96}, std::pair{ThemeDark, 144}}) {
        SCOPED_TRACE(dpi);
        CustomDialog d;
        const SIZE client = Build(d, Plugin(Lister, L"EXT=\"A\" | (EXT=\"B\" & SIZE<10)"), dpi, 3, 1024, mode);
        const UiTheme& t = d.theme;
        auto s = [&t](int v) { return ScaleForDpi(t, v); };
        // Set by hand, so that the button at openIniRect is painted with an ini path present.
        d.pluginIniPath = L"C:\\tc\\plugins\\sample\\Sample.ini";
        DibCanvas canvas(client.cx, client.cy);
        PaintCustomDialog(d, canvas.dc(), canvas.Rect());

        EXPECT_EQ(canvas.Pixel(1, 1), t.windowColor);
        EXPECT_EQ(canvas.Pixel(s(24) + s(4), d.infoTop + s(20)), t.cardColor);
        // The probes lie a few scaled pixels inside the left edge, past the border and short of
        // the text or sign in the middle, where the plain fill shows.
        EXPECT_EQ(canvas.Pixel(d.positionMinusRect.left + s(3), d.positionMinusRect.top + s(3)), t.controlColor);
        EXPECT_EQ(canvas.Pixel(d.positionEditRect.left + s(3), Center(d.positionEditRect).y), t.controlColor);
        // Chip A ticked (accent), chip B locked (dimmed), both clear of the check mark.
        const int p = s(8), cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
        // Centres the box of 16 in the first chip row: with a row of 30 it begins 7 below the
        // row's top. Doubling before the division keeps the rounding to a single step.
        const int boxTop = (2 * (d.chipGridRect.top + p) + d.chipRowHeight - s(16)) / 2;
        // Aims at the middle of the box across, 6 for its inset plus 8 for half its width, but
        // just 2 below its top, above the check mark.
        auto box = [&](int i) { return canvas.Pixel(d.chipGridRect.left + p + i * cw + s(6) + s(8), boxTop + s(2)); };
        EXPECT_EQ(box(0), t.accent);
        EXPECT_EQ(box(1), BlendColor(t.cardColor, t.mutedTextColor, 0.55));
        EXPECT_EQ(canvas.Pixel(d.textEditRect.left + s(3), Center(d.textEditRect).y), t.controlColor);
        EXPECT_EQ(canvas.Pixel(d.okRect.left + s(6), Center(d.okRect).y), t.accent);
        EXPECT_EQ(canvas.Pixel(d.openIniRect.left + s(6), Center(d.openIniRect).y), t.controlColor);
        EXPECT_EQ(canvas.Pixel(d.uninstallRect.left + s(6), Center(d.uninstallRect).y), t.controlColor);
    }
}

TEST(PropertiesDialog, FindPluginIni) {
    TempDir dir;
    // The files are empty, because the search goes by names and not by content. No folder is made
    // beforehand, so WriteBytes has to create it.
    auto file = [&dir](const std::wstring& relative) { WriteBytes(dir.Path(relative), ""); };
    file(L"named\\Other.ini");
    // A decoy: it carries the full name of Foo64.wlx64, yet the name without "64" is expected to
    // win.
    file(L"named\\Foo64.ini");
    file(L"named\\foo.INI");
    file(L"only\\Settings.ini");
    // Two ini files and neither named after the plugin: the result has to be empty rather than a
    // guess. A single one, as in "only", is taken whatever its name.
    file(L"two\\a.ini");
    file(L"two\\b.ini");
    MakeDirs(dir.Path(L"folder\\x.ini"));
    // The directory has the very name searched for. It must neither be returned nor keep the
    // search from going on to Other.ini.
    MakeDirs(dir.Path(L"folderAndFile\\Foo.ini"));
    file(L"folderAndFile\\Other.ini");
    file(L"none\\readme.txt");

    struct Case {
        const wchar_t* plugin;
        const wchar_t* found;  // relative, "" for none
    } cases[] = {
        {L"named\\Foo64.wlx64", L"named\\foo.INI"},  // named after the plugin without "64", as on disk
        {L"named\\Foo.wlx", L"named\\foo.INI"},
        {L"named\\Foo64", L"named\\foo.INI"},        // a name without a dot stays whole
        {L"only\\Viewer.wlx64", L"only\\Settings.ini"},
        {L"two\\Viewer.wlx", L""},
        {L"folder\\x.wlx", L""},                     // a directory is never the ini file
        {L"folderAndFile\\Foo.wcx", L"folderAndFile\\Other.ini"},
        {L"none\\Foo.wdx", L""},
        {L"missing\\Foo.wdx", L""},
    };
    for (const Case& c : cases) {
        // An empty text stands for no result and must stay empty; passing it through dir.Path()
        // would not test that.
        const std::wstring expected = *c.found ? dir.Path(c.found) : L"";
        EXPECT_EQ(FindPluginIni(dir.Path(c.plugin)), expected) << U8(c.plugin);
    }
    // A bare file name has no folder to search, so nothing is found.
    EXPECT_EQ(FindPluginIni(L"Foo.wlx"), L"");
    // Forward slashes in the folder part are accepted and returned as given; the file name found
    // is joined to it with a backslash.
    EXPECT_EQ(FindPluginIni(dir.path() + L"/only/x.wlx"), dir.path() + L"/only\\Settings.ini");
}
