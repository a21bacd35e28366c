// Texts drawn into boxes of a fixed size (long translations): each ends with an ellipsis inside its
// box when it does not fit, and the chip header stops before the All and None links.
//
// The long text is blanks with one letter at its end. Clipped at the box (centred or not), only
// blanks show and the box stays as it was; shortened with an ellipsis, the ellipsis shows. No
// assertion depends on the width of a font's letters.

#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "ui/dialog_paint.h"
#include "ui/drawing.h"
#include "ui/fixed_dialog_sample.h"
#include "ui/properties_dialog.h"
#include "ui/properties_layout.h"
#include "ui/sample_entries.h"
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const std::wstring kBlanksThenALetter = std::wstring(400, L' ') + L"W";

// Paints twice, once with the texts empty and once with them set, and tells whether any pixel of
// `box` differs.
bool InkIn(SIZE size, const RECT& box, const std::function<void(HDC, bool withTexts)>& paint) {
    DibCanvas without(size.cx, size.cy), with(size.cx, size.cy);
    paint(without.dc(), false);
    paint(with.dc(), true);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (without.Pixel(x, y) != with.Pixel(x, y)) return true;
    return false;
}

// The right quarter of a box: where a text that ends with an ellipsis shows it.
RECT RightQuarter(const RECT& box) { return {box.right - (box.right - box.left) / 4, box.top, box.right, box.bottom}; }

// Paints the dialog with two texts in turn and tells whether any pixel of `box` differs.
bool Differs(CustomDialog& dialog, SIZE size, const RECT& box, std::wstring& field, const std::wstring& first,
             const std::wstring& second) {
    return InkIn(size, box, [&](HDC dc, bool withSecond) {
        field = withSecond ? second : first;
        PaintCustomDialog(dialog, dc, {0, 0, size.cx, size.cy});
    });
}

}  // namespace

TEST(TextFit, AButtonTextThatDoesNotFitEndsWithAnEllipsis) {
    for (int dpi : {96, 120, 144}) {
        UiTheme theme;
        BuildUiThemeForDpi(theme, nullptr, ThemeLight, dpi);
        const RECT button = {10, 10, 10 + ScaleForDpi(theme, 96), 10 + ScaleForDpi(theme, 32)};
        EXPECT_TRUE(InkIn({200, 100}, button, [&](HDC dc, bool withText) {
            DrawPushButton(dc, theme, button, withText ? kBlanksThenALetter : L"", false, false);
        })) << dpi;
    }
}

TEST(TextFit, FixedLayoutLabelsEndWithAnEllipsis) {
    for (int dpi : {96, 144}) {
        CustomDialog dialog;
        const SIZE size = BuildFixedSample(dialog, dpi);
        const int s16 = ScaleForDpi(dialog.theme, 16), s40 = ScaleForDpi(dialog.theme, 40);
        const int m = ScaleForDpi(dialog.theme, 24);
        auto paintWith = [&](std::wstring CustomDialog::*field, std::wstring text) {
            return [&dialog, size, field, text](HDC dc, bool withText) {
                dialog.*field = withText ? text : L"";
                PaintCustomDialog(dialog, dc, {0, 0, size.cx, size.cy});
            };
        };
        const RECT header = {m, dialog.chipHeaderTop, dialog.allRect.left, dialog.chipHeaderTop + s40 / 2};
        EXPECT_TRUE(InkIn(size, header, paintWith(&CustomDialog::chipHeader, kBlanksThenALetter))) << dpi;
        const RECT label = {m, dialog.editLabelTop, size.cx - m, dialog.editLabelTop + s40 / 2};
        EXPECT_TRUE(InkIn(size, label, paintWith(&CustomDialog::editLabel, kBlanksThenALetter))) << dpi;
        const RECT hint = {m, dialog.editHintTop, size.cx - m, dialog.editHintTop + s40 / 2};
        EXPECT_TRUE(InkIn(size, hint, paintWith(&CustomDialog::editHint, kBlanksThenALetter))) << dpi;

        const RECT infoLabel = {m + s16, dialog.infoTop, m + ScaleForDpi(dialog.theme, 110), dialog.infoTop + s40};
        const std::wstring shortLabel = dialog.infoRows[0].label;
        EXPECT_TRUE(InkIn(size, infoLabel, [&](HDC dc, bool withText) {
            dialog.infoRows[0].label = withText ? kBlanksThenALetter : L"";
            PaintCustomDialog(dialog, dc, {0, 0, size.cx, size.cy});
        })) << dpi;
        dialog.infoRows[0].label = shortLabel;

        // However long the header, nothing of it is drawn where the links are.
        const RECT links = {dialog.allRect.left, dialog.chipHeaderTop, size.cx, dialog.allRect.bottom};
        EXPECT_FALSE(InkIn(size, links, paintWith(&CustomDialog::chipHeader, std::wstring(300, L'W')))) << dpi;
    }
}

TEST(TextFit, SegmentsOfAChoiceEndWithAnEllipsis) {
    CustomDialog dialog;
    BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, 96);
    BuildSettingsDialog(dialog, ManagerSettings(), L"C:\\fsplugin.ini");
    const SIZE size = LayoutSettingsDialog(dialog);
    DialogItem& theme = dialog.sections[PageAppearance].items[0];  // four segments
    ASSERT_EQ(theme.kind, ItemChoice);
    theme.value = 0;
    const RECT& control = theme.controlRect;
    const int width = (control.right - control.left) / static_cast<int>(theme.options.size());
    const int s2 = ScaleForDpi(dialog.theme, 2);
    const RECT second = {control.left + width + s2, control.top + s2, control.left + 2 * width - s2, control.bottom - s2};
    const std::wstring option = theme.options[1];
    EXPECT_TRUE(InkIn(size, second, [&](HDC dc, bool withText) {
        theme.options[1] = withText ? kBlanksThenALetter : L"";
        PaintCustomDialog(dialog, dc, {0, 0, size.cx, size.cy});
    }));
    theme.options[1] = option;
}

// The values of the properties' information card and of the settings' text rows end with an ellipsis
// when they do not fit (not a "..." at their start, not cut in the middle of a letter); a path keeps
// its file name, and ends with an ellipsis when even that does not fit.
TEST(TextFit, ValuesEndWithAnEllipsisAndPathsKeepTheirFileName) {
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        CustomDialog dialog;
        BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, dpi);
        const PluginEntry entry = SamplePlugin(Lister, 3);
        const SIZE size = BuildPropertiesDialog(dialog, entry, 3, 2000);
        auto s = [&dialog](int v) { return ScaleForDpi(dialog.theme, v); };
        auto valueBox = [&](int row) {
            const int top = dialog.infoTop + row * dialog.infoRowHeight;
            return RECT{s(24) + s(114), top, size.cx - s(24) - s(16), top + dialog.infoRowHeight};
        };
        ASSERT_TRUE(dialog.infoRows[0].isPath);
        ASSERT_FALSE(dialog.infoRows[1].isPath);
        std::wstring& file = dialog.infoRows[0].value;
        std::wstring& version = dialog.infoRows[1].value;
        const RECT fileEnd = RightQuarter(valueBox(0)), versionEnd = RightQuarter(valueBox(1));

        EXPECT_TRUE(Differs(dialog, size, versionEnd, version, L"", kBlanksThenALetter)) << "the version ends with ...";
        EXPECT_TRUE(Differs(dialog, size, fileEnd, file, L"", L"C:\\tc" + kBlanksThenALetter))
            << "a file name that does not fit ends with ...";
        const std::wstring folders = L"C:\\" + std::wstring(300, L' ') + L"\\";
        EXPECT_TRUE(Differs(dialog, size, fileEnd, file, folders + L"Name.wlx", folders + L"Name.wlW"))
            << "the file name is kept whole at the end";

        CustomDialog settings;
        BuildUiThemeForDpi(settings.theme, nullptr, ThemeLight, dpi);
        BuildSettingsDialog(settings, ManagerSettings(), L"C:\\fsplugin.ini");
        const SIZE settingsSize = LayoutSettingsDialog(settings);
        settings.currentPage = PageInfo;
        DialogItem& shown = settings.sections[PageInfo].items[0];  // the version, a Text row
        ASSERT_EQ(shown.kind, ItemText);
        EXPECT_TRUE(Differs(settings, settingsSize, RightQuarter(shown.controlRect), shown.options[0], L"",
                            kBlanksThenALetter))
            << "a text row ends with ...";
    }
}

// A hint longer than its line wraps: the layout gives it the lines it needs, and its last word shows.
TEST(TextFit, ALongHintWrapsAndShowsItsLastWord) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        CustomDialog dialog;
        BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, dpi);
        const PluginEntry entry = SamplePlugin(Lister, 0);  // the detect string as one text, and its hint
        BuildPropertiesDialog(dialog, entry, 3, 2000);
        std::wstring words;
        for (int i = 0; i < 30; ++i) words += L"Wort ";
        dialog.editHint = words + L"Ende";
        const SIZE size = LayoutPropertiesDialog(dialog, 2000);
        EXPECT_GE(dialog.editHintBottom - dialog.editHintTop, 2 * ScaleForDpi(dialog.theme, 12))
            << "room for more than one line";
        const RECT hint = {0, dialog.editHintTop, size.cx, dialog.editHintBottom};
        EXPECT_TRUE(Differs(dialog, size, hint, dialog.editHint, words + L"Ende", words + L"Endw"));
        EXPECT_LE(dialog.editHintBottom, dialog.openFolderRect.top);
    }
}
