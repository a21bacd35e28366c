// The packer-parameters dialog: its result and what it does to the properties dialog's chip, its
// record and layout, the plugin file it asks, its painting, and the real modal loops opened by a right
// click on a packer chip.

#include "support/dib_canvas.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"
#include "support/window_driver.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/dialog_window.h"
#include "ui/fixed_dialog_sample.h"
#include "ui/packer_parameters_dialog.h"

#include <gtest/gtest.h>

namespace {

// Checks the packer-parameters dialog at two levels. The first tests build a CustomDialog record
// and lay it out without a window, then send points through DialogHitTest and ClickDialog, compare
// rectangles, read painted pixels or ask plugin files for their flags. The PackerParametersRun
// tests open the real dialogs: a TimerScript posts the input while RunCustomDialog blocks, and its
// steps find the windows by class and owner. Throughout, flags of -1 mean that there are none: a
// chip without its own flags, or a plugin that reports no value.
constexpr int kDefault = -1;  // a click on the Default button instead of a switch

POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// RECT has no comparison operator of its own.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The dialog has a single section, which exists once BuildPackerParametersDialog has run.
std::vector<DialogItem>& Items(CustomDialog& d) { return d.sections[0].items; }

// The row of the switch for `bit`, or the Default button's row for kDefault.
const DialogItem& Row(CustomDialog& d, int bit) {
    for (const DialogItem& item : Items(d)) {
        // A switch carries its flag bit as its id. The button's id is 0, so no bit can match it by
        // mistake, and it is looked up by kind instead.
        if (bit == kDefault ? item.kind == ItemButton : item.id == bit) return item;
    }
    ADD_FAILURE() << "no row for " << bit;
    // A reference has to be returned even on failure; the first row lets the test go on after the
    // failure is recorded.
    return Items(d).front();
}

// The point a person clicks: the switch of a row, or the Default button.
POINT ClickPoint(CustomDialog& d, int bit) { return Center(Row(d, bit).controlRect); }

// The flags the switches show.
int ShownFlags(CustomDialog& d) {
    int flags = 0;
    for (const DialogItem& item : Items(d)) {
        // Each id is a single bit, so joining them with OR rebuilds the value. Bits that have no
        // switch are missing from it: a dialog opened with 0x403 shows 0x3.
        if (item.kind == ItemToggle && item.value) flags |= item.id;
    }
    return flags;
}

// The dialog as ShowPackerParametersDialog builds and lays it out, at a DPI.
SIZE BuildAt(CustomDialog& d, const PluginEntry& plugin, const std::wstring& extension, int current, int reported,
             int dpi = 96, int themeMode = ThemeLight) {
    // The theme comes first because the layout takes its scale from it, and the rows must be built
    // before the layout can place them.
    BuildUiThemeForDpi(d.theme, nullptr, themeMode, dpi);
    BuildPackerParametersDialog(d, plugin, extension, current, reported);
    return LayoutPackerParametersDialog(d);
}

PluginEntry FooPacker(const std::wstring& path = L"C:\\tc\\plugins\\wcx\\Foo\\Foo.wcx") {
    PluginEntry plugin;
    plugin.type = Packer;
    plugin.name = L"Foo";
    plugin.path = path;
    return plugin;
}

// Just the start of the class name, as the full name goes on after it; FindDialog compares this
// prefix.
const wchar_t kDialogClass[] = L"TovrelWfxDlg_";

// The dialog window of this thread owned by `owner` (null: the properties dialog, which has none).
HWND FindDialog(HWND owner) {
    struct Search {
        HWND owner, found;
    } search = {owner, nullptr};
    // The callback has to turn into a plain function pointer, so it captures nothing; the wanted
    // owner and the window found travel through the context pointer.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // rfind with position 0 can match at the very start and nowhere else, which makes it a
            // prefix test. TRUE goes on to the next window, FALSE below ends the search; with no
            // match, found stays null.
            if (std::wstring(name).rfind(kDialogClass, 0) != 0 || GetWindow(window, GW_OWNER) != s->owner) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog window keeps a pointer to its record in its user data, so a step can read the live
// layout. The reference is good for as long as that dialog is open.
CustomDialog& RecordOf(HWND window) { return *reinterpret_cast<CustomDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// The centre of chip i's cell (the grid not scrolled).
POINT ChipCenter(const CustomDialog& d, int i) {
    // The grid has a padding of 8 scaled pixels on each side, and the width between is divided
    // into equal whole-pixel columns. With four chips per row, for example, chip 5 is in column 1
    // of row 1.
    const int p = ScaleForDpi(d.theme, 8);
    const int cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
    return {d.chipGridRect.left + p + (i % d.chipsPerRow) * cw + cw / 2,
            d.chipGridRect.top + p + (i / d.chipsPerRow) * d.chipRowHeight + d.chipRowHeight / 2};
}

// A right click on chip i of the properties dialog, once no parameters dialog is open on it.
ScriptStep RightClickChip(int chip) {
    return [chip] {
        HWND properties = FindDialog(nullptr);
        // Posted messages reach a disabled window too, so the step itself has to wait until the
        // previous parameters dialog or message box is gone. Returning false makes the script try
        // the step again.
        if (!properties || FindDialog(properties) || FindMessageBox()) return false;
        const LPARAM at = MAKELPARAM(ChipCenter(RecordOf(properties), chip).x, ChipCenter(RecordOf(properties), chip).y);
        PostMessageW(properties, WM_MOUSEMOVE, 0, at);
        // The key state names the right button while it is down; the release carries 0, as the
        // button is no longer held then.
        PostMessageW(properties, WM_RBUTTONDOWN, MK_RBUTTON, at);
        PostMessageW(properties, WM_RBUTTONUP, 0, at);
        return true;
    };
}

// Acts on the parameters dialog (window and record) once it is open.
ScriptStep OnParameters(std::function<void(HWND, CustomDialog&)> action) {
    return [action] {
        HWND properties = FindDialog(nullptr);
        HWND parameters = properties ? FindDialog(properties) : nullptr;
        // The window can be found before it is shown, so the step waits for visibility before it
        // acts. The action runs once, because the step then returns true and is finished.
        if (!parameters || !IsWindowVisible(parameters)) return false;
        action(parameters, RecordOf(parameters));
        return true;
    };
}

ScriptStep ClickParameters(int bit) {
    // The click point is worked out when the step runs, not when the script is written, because
    // the dialog's layout does not exist before that.
    return OnParameters([bit](HWND w, CustomDialog& d) { PostClick(w, ClickPoint(d, bit)); });
}

// A packer properties dialog in the fixed layout whose chip 1 stores the flags 5.
SIZE BuildPackerProperties(CustomDialog& properties, const PluginEntry& plugin) {
    const SIZE client = BuildFixedSample(properties, 96);
    properties.packerChips = true;
    // The record keeps a pointer, so the caller's plugin must outlive the dialog.
    properties.plugin = &plugin;
    // All chips start without flags of their own, and then chip 1 gets 5, that is create and
    // multiple files. The flags and the change marks are parallel to the labels, so they must have
    // the same length.
    properties.chipPackerFlags.assign(properties.chipLabels.size(), -1);
    properties.chipPackerFlags[1] = 5;
    properties.chipFlagsChanged.assign(properties.chipLabels.size(), 0);
    return client;
}

}  // namespace

// What EditPackerParameters decides around the dialog, with the clicks decoded as the window does.
TEST(PackerParameters, ResultAndChipFollowTheStoredAndReportedFlags) {
    // A result equal to the reported value is stored as -1 if something changed: 5 with 0x2
    // switched on is 7, which the plugin reports anyway. Without such a match the value itself is
    // stored: 7 with 0x1 switched off is 6. Bit 0x400 has no switch, so it does not appear in
    // shown but survives in the result, 0x403 with 0x8 giving 0x40B.
    struct Case {
        const char* what;
        int stored, reported;
        std::vector<int> clicks;  // switch bits, or kDefault
        bool ok;
        int shown;   // the switches before the clicks
        int result;  // of the dialog
        int chip;    // the chip's flags afterwards
        bool marked;
    } cases[] = {
        {"Default then OK gives the reported value: no own flags", 5, 7, {kDefault}, true, 5, -1, -1, true},
        {"no own flags, OK unchanged", -1, 7, {}, true, 7, -1, -1, false},
        {"no own flags, create switched off", -1, 7, {0x1}, true, 7, 6, 6, true},
        {"own flags equal to the reported ones stay while unchanged", 3, 3, {}, true, 3, 3, 3, false},
        {"a bit without a switch passes through", 0x403, -1, {0x8}, true, 0x3, 0x40B, 0x40B, true},
        {"switched back to the reported value", 5, 7, {0x2}, true, 5, -1, -1, true},
        {"switched on and off again", 5, 7, {0x8, 0x8}, true, 5, 5, 5, false},
        {"Default without a change", 7, 7, {kDefault}, true, 7, 7, 7, false},
        {"cancelled", 5, 7, {0x8, kDefault}, false, 5, kPackerParametersCancelled, 5, false},
        {"cancelled without own flags", -1, 7, {0x1}, false, 7, kPackerParametersCancelled, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PluginEntry plugin = FooPacker();
        // The dialog opens with the chip's own flags, or with the plugin's reported ones where the
        // chip has none.
        const int current = c.stored >= 0 ? c.stored : c.reported;
        CustomDialog d;
        BuildAt(d, plugin, L"rar", current, c.reported);
        EXPECT_EQ(ShownFlags(d), c.shown);
        for (int click : c.clicks) {
            const POINT at = ClickPoint(d, click);
            ClickDialog(d, DialogHitTest(d, at), at);
        }
        const POINT end = Center(c.ok ? d.okRect : d.cancelRect);
        ClickDialog(d, DialogHitTest(d, end), end);
        EXPECT_TRUE(d.done);
        // The last argument tells whether the chip had flags of its own, which the switches alone
        // cannot show: unchanged switches give 3 for a chip that stored 3, but -1 for a chip that
        // stored nothing.
        const int result = PackerParametersResultOf(d, current, c.reported, c.stored >= 0);
        EXPECT_EQ(result, c.result);

        CustomDialog properties;
        // The chip under test has a neighbour with flags 9, which shows that the result goes to
        // the given index and nowhere else.
        properties.chipLabels = {L"zip", L"rar"};
        properties.chipPackerFlags = {9, c.stored};
        properties.chipFlagsChanged = {0, 0};
        StorePackerParametersResult(properties, 1, result);
        EXPECT_EQ(properties.chipPackerFlags[1], c.chip);
        EXPECT_EQ(properties.chipFlagsChanged[1] != 0, c.marked);
        EXPECT_EQ(properties.chipPackerFlags[0], 9);
        EXPECT_EQ(properties.chipFlagsChanged[0], 0);
    }
}

TEST(PackerParameters, AChipOnceChangedStaysMarked) {
    CustomDialog properties;
    properties.chipLabels = {L"rar"};
    properties.chipPackerFlags = {5};
    properties.chipFlagsChanged = {0};
    StorePackerParametersResult(properties, 0, 6);
    // The mark records that the chip was edited, not that it differs from its first value, so
    // going from 5 to 6 and back leaves it set.
    StorePackerParametersResult(properties, 0, 5);  // the first value again
    EXPECT_EQ(properties.chipPackerFlags[0], 5);
    EXPECT_EQ(properties.chipFlagsChanged[0], 1);
    StorePackerParametersResult(properties, 0, kPackerParametersCancelled);
    StorePackerParametersResult(properties, 1, 3);  // no such chip
    // The index past the end neither changed the one chip nor made the vector longer.
    EXPECT_EQ(properties.chipPackerFlags, std::vector<int>{5});
    EXPECT_EQ(properties.chipFlagsChanged[0], 1);
}

TEST(PackerParameters, RecordHoldsTheTenSwitchesAndTheReportedValue) {
    const PluginEntry plugin = FooPacker();
    CustomDialog d;
    BuildAt(d, plugin, L"rar", 7, 0x21);
    EXPECT_TRUE(d.paged && d.packerParametersMode);
    EXPECT_EQ(d.pluginPackerCaps, 0x21);
    EXPECT_EQ(d.title, L"Packer parameters");
    EXPECT_EQ(d.caption, L"Packer parameters");
    // The subtitle joins the plugin's name, the extension with a dot and the flags the dialog
    // opened with.
    EXPECT_EQ(d.subtitle, L"Foo  \u00B7  .rar  \u00B7  7");
    ASSERT_EQ(d.sections.size(), 1u);
    EXPECT_TRUE(d.sections[0].title.empty() && d.sections[0].description.empty());
    const wchar_t* const labels[] = {L"Can create new archives",
                                     L"Can modify existing archives",
                                     L"Archive can contain multiple files",
                                     L"Can delete files",
                                     L"Has options dialog",
                                     L"Supports packing in memory",
                                     L"Detects archive type by content",
                                     L"Allows searching for text in archives",
                                     L"Don't open with Enter but with Ctrl+PgDn",
                                     L"Supports encryption"};
    ASSERT_EQ(Items(d).size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Items(d)[i].kind, ItemToggle);
        // The ids run from 1 to 512 in the order of the labels, so moving a label would silently
        // give it another flag.
        EXPECT_EQ(Items(d)[i].id, 1 << i);
        EXPECT_EQ(Items(d)[i].label, labels[i]);
        // 7 is 1 + 2 + 4, so the first three switches are on. The reported 0x21 would turn on the
        // first and the sixth instead, which shows that the current flags win.
        EXPECT_EQ(Items(d)[i].value, i < 3 ? 1 : 0);
    }
    const DialogItem& button = Items(d)[10];
    EXPECT_EQ(button.kind, ItemButton);
    EXPECT_EQ(button.id, 0);
    // 0x21 in decimal.
    EXPECT_EQ(button.label, L"Value the plugin reports itself: 33");
    EXPECT_EQ(button.options, std::vector<std::wstring>{L"Default"});

    CustomDialog unknown;
    BuildAt(unknown, plugin, L"rar", 7, -1);
    EXPECT_EQ(Items(unknown).size(), 10u) << "no reported value: no Default button";
    EXPECT_EQ(unknown.pluginPackerCaps, -1);
}

TEST(PackerParameters, LayoutScalesEachConstantAtEveryDpi) {
    // The rectangles are written as left, top, right, bottom.
    struct Case {
        int dpi;
        SIZE client, clientWithoutButton;
        RECT firstRow, firstSwitch, button, card, ok, cancel;
    } cases[] = {
        // 96 DPI: rows of 36 from 88, switches end at 480, eleven rows end at 484.
        {96, {520, 556}, {520, 520}, {24, 88, 496, 124}, {436, 95, 480, 117}, {370, 452, 480, 480}, {24, 88, 496, 484},
         {296, 504, 392, 536}, {400, 504, 496, 536}},
        // 120 DPI: S22 is 28 (27.5 rounded), so a switch sits (45 - 28) / 2 = 8 below its row's top.
        {120, {650, 695}, {650, 650}, {30, 110, 620, 155}, {545, 118, 600, 146}, {462, 565, 600, 600},
         {30, 110, 620, 605}, {370, 630, 490, 670}, {500, 630, 620, 670}},
        {144, {780, 834}, {780, 780}, {36, 132, 744, 186}, {654, 142, 720, 175}, {555, 678, 720, 720},
         {36, 132, 744, 726}, {444, 756, 588, 804}, {600, 756, 744, 804}},
    };
    const PluginEntry plugin = FooPacker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        CustomDialog d;
        const SIZE client = BuildAt(d, plugin, L"rar", 5, 7, c.dpi);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        EXPECT_TRUE(SameRect(Items(d)[0].rowRect, c.firstRow));
        // At 144 DPI the switch is 33 high in a row of 54, so it starts (54 - 33) / 2 = 10 below
        // the row's top: 132 + 10 = 142.
        EXPECT_TRUE(SameRect(Items(d)[0].controlRect, c.firstSwitch));
        EXPECT_TRUE(SameRect(Items(d)[10].controlRect, c.button));
        EXPECT_TRUE(SameRect(d.sections[0].cardRect, c.card));
        EXPECT_TRUE(SameRect(d.okRect, c.ok));
        EXPECT_TRUE(SameRect(d.cancelRect, c.cancel));
        // The rows adjoin without a gap, so no rounding of a scaled height may leave a pixel
        // between two of them.
        for (size_t k = 1; k < Items(d).size(); ++k)
            EXPECT_EQ(Items(d)[k].rowRect.top, Items(d)[k - 1].rowRect.bottom) << k;

        CustomDialog without;
        // Without the button the client area is one row shorter: 36 pixels at 96 DPI, 45 at 120
        // and 54 at 144.
        const SIZE smaller = BuildAt(without, plugin, L"rar", 5, -1, c.dpi);
        EXPECT_EQ(smaller.cx, c.clientWithoutButton.cx);
        EXPECT_EQ(smaller.cy, c.clientWithoutButton.cy);
        EXPECT_EQ(without.sections[0].cardRect.bottom, Items(without)[9].rowRect.bottom);
    }
}

// The 64-bit build asks x.wcx64 when it exists, the 32-bit build x.wcx; only a file of the build's
// own machine type is loaded, and it is unloaded again at once.
TEST(PackerParameters, ReportedValueComesFromTheFileOfTheOwnBitness) {
    TempDir dir;
    CopyTinyPlugin(kTinyPacker, dir.Path(L"both\\x.wcx64"));  // GetPackerCaps gives 7
    // Has the machine type in its header but cannot be loaded as a DLL, which separates choosing a
    // file from loading it.
    WriteFakePe(dir.Path(L"both\\x.wcx"), kMachineI386);
    CopyTinyPlugin(kTinyPacker, dir.Path(L"only64\\x.wcx"));
    CopyTinyPlugin(kTinyPacker, dir.Path(L"arm\\x.wcx64"));
    // The copy is a working plugin until its machine type is overwritten, so the type is the one
    // reason left to turn it down.
    SetPeMachine(dir.Path(L"arm\\x.wcx64"), kMachineArm64);
    CopyTinyPlugin(kTinyLister, dir.Path(L"nocaps\\x.wcx64"));

    EXPECT_EQ(OwnBitnessPluginFile(dir.Path(L"both\\x.wcx"), kMachineAmd64), dir.Path(L"both\\x.wcx64"));
    EXPECT_EQ(OwnBitnessPluginFile(dir.Path(L"both\\x.wcx"), kMachineI386), dir.Path(L"both\\x.wcx"));
    // The machine type is an argument, so the choices of both builds can be checked in one test
    // program.
    struct Case {
        const wchar_t* path;
        unsigned short ownMachine;
        int reported;
    } cases[] = {
        {L"both\\x.wcx", kMachineAmd64, 7},     // the twin is asked
        {L"both\\x.wcx64", kMachineAmd64, 7},   // registered with its "64" name
        {L"both\\x.wcx", kMachineI386, -1},     // x.wcx is asked: of the own type, but no DLL
        {L"only64\\x.wcx", kMachineI386, -1},   // a 64-bit file is never loaded by the 32-bit build
        {L"only64\\x.wcx", kMachineAmd64, 7},
        {L"arm\\x.wcx", kMachineAmd64, -1},     // ARM64 is never loaded
        {L"nocaps\\x.wcx", kMachineAmd64, -1},  // no GetPackerCaps
        {L"missing\\x.wcx", kMachineAmd64, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << U8(c.path) << " machine " << c.ownMachine);
        EXPECT_EQ(ReportedPackerCaps(FooPacker(dir.Path(c.path)), c.ownMachine), c.reported);
        const std::wstring asked = OwnBitnessPluginFile(dir.Path(c.path), c.ownMachine);
        // GetModuleHandleW finds a module that is already loaded without loading it or adding a
        // reference, so null means the plugin was freed after the question.
        EXPECT_EQ(GetModuleHandleW(asked.c_str()), nullptr) << "still loaded";
    }
}

TEST(PackerParameters, PaintsOneCardOfSwitchesWithoutTabsInBothThemes) {
    const PluginEntry plugin = FooPacker();
    for (int mode : {ThemeLight, ThemeDark}) {
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << dpi);
            CustomDialog d;
            // Flags 0x5 turn rows 0 and 2 on and leave row 1 off, so the samples below find a
            // switch in each state.
            const SIZE client = BuildAt(d, plugin, L"rar", 0x5, 7, dpi, mode);
            const UiTheme& t = d.theme;
            auto s = [&t](int v) { return ScaleForDpi(t, v); };
            DibCanvas canvas(client.cx, client.cy);
            PaintCustomDialog(d, canvas.dc(), canvas.Rect());

            const RECT card = d.sections[0].cardRect;
            EXPECT_EQ(canvas.Pixel(card.left + s(6), card.top - s(6)), t.windowColor) << "no tabs above the card";
            EXPECT_EQ(canvas.Pixel(card.left + s(6), Center(Items(d)[1].rowRect).y), t.cardColor);
            EXPECT_EQ(canvas.Pixel(card.left + s(8), Items(d)[1].rowRect.top), t.borderColor);  // separator
            // The switch that is on is sampled near its left end and the one that is off near its
            // right end, away from the knob in both cases.
            const RECT on = Items(d)[2].controlRect, off = Items(d)[1].controlRect;
            EXPECT_EQ(canvas.Pixel(on.left + s(8), Center(on).y), t.accent);
            EXPECT_EQ(canvas.Pixel(off.right - s(8), Center(off).y), t.controlColor);
            const RECT button = Items(d)[10].controlRect;
            EXPECT_EQ(canvas.Pixel(button.left + s(5), Center(button).y), t.controlColor);
            EXPECT_EQ(canvas.Pixel(card.left + s(6), card.bottom + s(10)), t.windowColor);
            // OK carries the accent colour and Cancel the plain control colour, which tells the
            // main button apart in both themes.
            EXPECT_EQ(canvas.Pixel(d.okRect.left + s(6), Center(d.okRect).y), t.accent);
            EXPECT_EQ(canvas.Pixel(d.cancelRect.left + s(6), Center(d.cancelRect).y), t.controlColor);
        }
    }
}

// The modal loops: a right click on a chip of the properties dialog opens the parameters dialog on
// top of it (disabled meanwhile); OK, Default and Esc end up in the chip.
TEST(PackerParametersRun, RightClickOnAPackerChipEditsItsFlags) {
    TempDir dir;
    CopyTinyPlugin(kTinyPacker, dir.Path(L"Foo.wcx64"));  // reports 7
    const PluginEntry plugin = FooPacker(dir.Path(L"Foo.wcx"));
    CustomDialog properties;
    const SIZE client = BuildPackerProperties(properties, plugin);
    bool disabledMeanwhile = false, enabledAfter = false;
    int shown = 0, flagsAfterOk = 0;
    std::wstring subtitle;
    // The script has to exist before RunCustomDialog is called, since that call does not return
    // until the last step has closed the properties dialog. The steps write to locals by
    // reference, which are checked afterwards.
    TimerScript script({
        RightClickChip(1),
        OnParameters([&](HWND w, CustomDialog& d) {
            disabledMeanwhile = !IsWindowEnabled(FindDialog(nullptr));
            shown = ShownFlags(d);
            // 5 with bit 0x8 switched on makes 13, the value that the second right click reads
            // from the chip.
            PostClick(w, ClickPoint(d, 0x8));
        }),
        OnParameters([](HWND w, CustomDialog& d) { PostClick(w, Center(d.okRect)); }),
        RightClickChip(1),
        OnParameters([&](HWND w, CustomDialog& d) {
            enabledAfter = true;
            // Read from the properties record while the second dialog is open, so this is what the
            // first OK stored.
            flagsAfterOk = properties.chipPackerFlags[1];
            subtitle = d.subtitle;
            // Default sets the switches to the reported 7. The two clicks on 0x4 then give 3 and 7
            // again, so OK finds the reported value and the chip goes back to having no flags of
            // its own.
            PostClick(w, ClickPoint(d, kDefault));
        }),
        ClickParameters(0x4),  // Default first, then multiple files off and on again
        ClickParameters(0x4),
        OnParameters([](HWND w, CustomDialog& d) { PostClick(w, Center(d.okRect)); }),
        RightClickChip(0),
        ClickParameters(0x1),
        OnParameters([](HWND w, CustomDialog&) { PostKey(w, VK_ESCAPE); }),
        [] {
            HWND w = FindDialog(nullptr);
            // Waits until Escape has closed the parameters dialog; the next Escape is meant for
            // the properties dialog and ends the modal loop.
            if (!w || FindDialog(w)) return false;
            PostKey(w, VK_ESCAPE);
            return true;
        },
    });
    RunCustomDialog(properties, nullptr, client.cx, client.cy);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(flagsAfterOk, 13) << "5 with Can delete files";
    EXPECT_EQ(subtitle, L"Foo  \u00B7  .EXT1  \u00B7  13");
    EXPECT_EQ(properties.chipPackerFlags[1], -1) << "the Default value is the plugin's own: no flags stored";
    EXPECT_EQ(properties.chipFlagsChanged[1], 1);
    // Chip 0 had no flags, so its dialog opened with the reported 7, and switching 0x1 off was
    // discarded along with the dialog.
    EXPECT_EQ(properties.chipPackerFlags[0], -1) << "Esc changes nothing";
    EXPECT_EQ(properties.chipFlagsChanged[0], 0);
    EXPECT_FALSE(properties.accepted);
}

// Without a reported value: only the information message (owned by the properties dialog) for a
// chip without flags; a chip with flags opens the dialog without the Default button.
TEST(PackerParametersRun, AnUnloadablePackerWithoutFlagsOnlyTellsSo) {
    TempDir dir;
    // The file exists but cannot be loaded, so there is no reported value to fall back on.
    WriteFakePe(dir.Path(L"Foo.wcx"), kMachineI386);
    const PluginEntry plugin = FooPacker(dir.Path(L"Foo.wcx"));
    CustomDialog properties;
    const SIZE client = BuildPackerProperties(properties, plugin);
    std::wstring message, caption;
    bool ownedByProperties = false;
    size_t rows = 0;
    // Kept outside the steps so that the one after the message can wait for this very window to be
    // destroyed before the next right click.
    HWND box = nullptr;
    TimerScript script({
        RightClickChip(0),
        [&] {
            box = FindMessageBox();
            if (!box) return false;
            message = MessageBoxText(box);
            wchar_t text[64] = {};
            GetWindowTextW(box, text, 64);
            caption = text;
            // The owner is read before the box is answered, as the window is gone afterwards.
            ownedByProperties = GetWindow(box, GW_OWNER) == FindDialog(nullptr);
            AnswerMessageBox(box, IDOK);
            return true;
        },
        [&] { return !IsWindow(box); },
        RightClickChip(1),
        OnParameters([&](HWND w, CustomDialog& d) {
            rows = Items(d).size();
            PostClick(w, Center(d.cancelRect));
        }),
        [] {
            HWND w = FindDialog(nullptr);
            // Cancel has to close the parameters dialog first; until then the properties dialog
            // still owns a window and the step waits.
            if (!w || FindDialog(w)) return false;
            PostKey(w, VK_ESCAPE);
            return true;
        },
    });
    RunCustomDialog(properties, nullptr, client.cx, client.cy);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(message, L"The plugin cannot be loaded in this Total Commander, so its default values are unknown.");
    EXPECT_EQ(caption, L"Tovrel");
    EXPECT_TRUE(ownedByProperties);
    EXPECT_EQ(rows, 10u) << "no Default button";
    EXPECT_EQ(properties.chipPackerFlags[0], -1);
    EXPECT_EQ(properties.chipPackerFlags[1], 5);
    // One mark for each of the sample's 12 chips: neither the message nor the cancelled dialog
    // counts as a change.
    EXPECT_EQ(properties.chipFlagsChanged, std::vector<unsigned char>(12, 0));
}
