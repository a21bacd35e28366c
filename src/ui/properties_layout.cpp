#include "ui/properties_layout.h"

#include "config/win_handles.h"
#include "settings/language.h"
#include "ui/drawing.h"

#include <algorithm>

namespace {

constexpr int kWidthWithChips = 540;
constexpr int kWidthWithoutChips = 480;
constexpr int kChipRowHeight = 30;
// The chip rows a layout is to show (or all there are, when fewer): the ordinary layout is taken only
// where it shows them, the compact one wherever it does; fewer only where not even that has the room.
constexpr int kWantedChipRows = 3;

// The vertical lengths of the layout at 96 DPI, top to bottom. The ordinary ones are taken where the
// dialog fits the work area with them and three chip rows; the compact ones, tighter rows and gaps,
// where it does not: so the dialog still fits a laptop's work area (800 x 560 at 96 DPI, 1366 x 728
// at 120 DPI) whole, with all its buttons and three rows of a packer's chips.
struct Spacing {
    int infoTop;            // below the margin: the header's height and its gap
    int infoRowHeight;
    int positionInset;      // the position edit's top below its row's top
    int positionHeight;     // the position edit and its steps
    int afterInfo;
    int switchRowHeight;
    int betweenSwitches;
    int afterSwitches;
    int gridBelowHeader;    // from the chip header's top to the grid's
    int afterGrid;
    int editLabel;          // from the label's top to the edit's
    int editHeight;
    int hintGap;            // between the edit and its hint
    int hintLine;           // the hint's box for one line; more lines make it higher
    int afterHint;
    int beforeButtons;
    int buttonHeight;
    int betweenButtonRows;
    int bottom;
};

constexpr Spacing kOrdinary = {64, 40, 7, 26, 12, 40, 8, 16, 26, 16, 24, 34, 4, 20, 2, 12, 32, 12, 20};
constexpr Spacing kCompact = {56, 28, 2, 24, 8, 32, 6, 10, 24, 10, 20, 28, 2, 16, 2, 8, 28, 8, 8};

// One 96-DPI length at the theme's DPI.
struct Scaler {
    const UiTheme& theme;
    int operator()(int v) const { return ScaleForDpi(theme, v); }
};

// A switch at the right end of a row whose top is `top`.
RECT SwitchRect(const Scaler& s, const Spacing& space, int width, int top) {
    const int right = width - s(24) - s(16);
    const int switchTop = top + (s(space.switchRowHeight) - s(22)) / 2;
    return {right - s(44), switchTop, right, switchTop + s(22)};
}

// Chips per row: as many columns of the widest chip (its text and the check box) as fit, 2 to 6.
int ChipsPerRow(const CustomDialog& dialog, const Scaler& s, int width) {
    WindowDc screen(nullptr);
    int widest = 0;
    for (const std::wstring& label : dialog.chipLabels)
        widest = std::max(widest, MeasureTextWidth(screen.Get(), label, dialog.theme.uiFont));
    const int columnWidth = widest + s(44);
    return std::clamp((width - 2 * (s(24) + s(8))) / columnWidth, 2, 6);
}

int LinkWidth(const CustomDialog& dialog, const wchar_t* german, const wchar_t* english) {
    WindowDc screen(nullptr);
    return MeasureTextWidth(screen.Get(), UiText(german, english), dialog.theme.uiFont);
}

// The hint below the edit, word-wrapped to the dialog's width: one line, or as many as it needs.
int HintHeight(const CustomDialog& dialog, const Scaler& s, const Spacing& space, int width) {
    WindowDc screen(nullptr);
    const int text = MeasureWrappedTextHeight(screen.Get(), dialog.editHint, dialog.theme.uiFont, width - 2 * s(24));
    return std::max(s(space.hintLine), text);
}

// The chip header with the All and None links at its right, and the grid below it with
// `visibleChipRows` rows. Returns the grid's bottom.
int LayOutChips(CustomDialog& dialog, const Scaler& s, const Spacing& space, int width, int top) {
    const int m = s(24);
    dialog.chipHeaderTop = top;
    const int noneWidth = LinkWidth(dialog, L"Keine", L"None");
    const int allWidth = LinkWidth(dialog, L"Alle", L"All");
    dialog.noneRect = {width - m - noneWidth - s(4), top, width - m, top + s(22)};
    const int noneLeft = dialog.noneRect.left;
    dialog.allRect = {noneLeft - s(16) - allWidth, top, noneLeft - s(16), top + s(22)};

    dialog.chipRowHeight = s(kChipRowHeight);
    dialog.chipScrollRow = 0;
    const int gridTop = top + s(space.gridBelowHeader);
    dialog.chipGridRect = {m, gridTop, width - m, gridTop + dialog.visibleChipRows * s(kChipRowHeight) + 2 * s(8)};
    return dialog.chipGridRect.bottom;
}

// Every rectangle, top to bottom, with the chip rows the record holds; returns the client size.
SIZE LayOutRows(CustomDialog& dialog, const Spacing& space) {
    const Scaler s{dialog.theme};
    const int width = PropertiesDialogWidth(dialog), m = s(24);

    // The info card; the position edit and its steps sit in its last row.
    const int rows = static_cast<int>(dialog.infoRows.size());
    dialog.infoTop = m + s(space.infoTop);
    dialog.infoRowCount = rows;
    dialog.infoRowHeight = s(space.infoRowHeight);
    if (dialog.showPosition) {
        const int t = dialog.infoTop + dialog.infoRowHeight * (rows - 1);
        const int top = t + s(space.positionInset), bottom = t + s(space.positionInset + space.positionHeight);
        dialog.positionEditRect = {m + s(114), top, m + s(178), bottom};
        const int h = bottom - top;  // square steps as high as the edit
        const int minusLeft = m + s(242);
        dialog.positionMinusRect = {minusLeft, top, minusLeft + h, bottom};
        dialog.positionPlusRect = {minusLeft + h + s(4), top, minusLeft + 2 * h + s(4), bottom};
    }
    int y = dialog.infoTop + dialog.infoRowHeight * rows + s(space.afterInfo);

    dialog.switchRowHeight = s(space.switchRowHeight);
    if (!dialog.packerChips) {
        dialog.enabledRowTop = y;
        dialog.enabledToggleRect = SwitchRect(s, space, width, y);
        y += dialog.switchRowHeight + s(space.betweenSwitches);
    }
    dialog.commanderPathRowTop = y;
    dialog.commanderPathToggleRect = SwitchRect(s, space, width, y);
    y += dialog.switchRowHeight + s(space.afterSwitches);

    if (dialog.showChips) y = LayOutChips(dialog, s, space, width, y) + s(space.afterGrid);

    if (dialog.showTextEdit) {
        dialog.editLabelTop = y;
        y += s(space.editLabel);
        dialog.textEditRect = {m, y, width - m, y + s(space.editHeight)};
        dialog.editHintTop = dialog.textEditRect.bottom + s(space.hintGap);
        dialog.editHintBottom = dialog.editHintTop + HintHeight(dialog, s, space, width);
        y = dialog.editHintBottom + s(space.afterHint);
    }

    y += s(space.beforeButtons);
    const int buttonHeight = s(space.buttonHeight);
    dialog.openFolderRect = {m, y, m + s(190), y + buttonHeight};
    dialog.openIniRect = {m + s(198), y, m + s(388), y + buttonHeight};
    const int y2 = y + buttonHeight + s(space.betweenButtonRows);
    dialog.uninstallRect = {m, y2, m + s(130), y2 + buttonHeight};
    dialog.okRect = {width - m - s(8) - 2 * s(96), y2, width - m - s(8) - s(96), y2 + buttonHeight};
    dialog.cancelRect = {width - m - s(96), y2, width - m, y2 + buttonHeight};
    return {width, y2 + buttonHeight + s(space.bottom)};
}

// The layout with the given lengths and as many chip rows as keep it within `maxClientHeight` (at
// least one, at most seven, never more than there are). Tells whether it shows the rows wanted: all
// of them, or at least three, within the height.
struct ChipRowsLayout {
    SIZE client;
    bool showsWantedRows;
};

ChipRowsLayout LayOutWithChipRows(CustomDialog& dialog, const Spacing& space, int maxClientHeight) {
    dialog.visibleChipRows = 0;
    const SIZE withoutRows = LayOutRows(dialog, space);
    if (!dialog.showChips) return {withoutRows, withoutRows.cy <= maxClientHeight};
    const Scaler s{dialog.theme};
    dialog.chipsPerRow = ChipsPerRow(dialog, s, PropertiesDialogWidth(dialog));
    const int chips = static_cast<int>(dialog.chipLabels.size());
    const int rowsNeeded = (chips + dialog.chipsPerRow - 1) / dialog.chipsPerRow;
    dialog.visibleChipRows = VisibleChipRows(dialog.theme, rowsNeeded, maxClientHeight - withoutRows.cy);
    const SIZE client = LayOutRows(dialog, space);
    const bool wanted = dialog.visibleChipRows >= std::min(rowsNeeded, kWantedChipRows);
    return {client, wanted && client.cy <= maxClientHeight};
}

}  // namespace

int PropertiesDialogWidth(const CustomDialog& dialog) {
    return ScaleForDpi(dialog.theme, dialog.showChips ? kWidthWithChips : kWidthWithoutChips);
}

int VisibleChipRows(const UiTheme& theme, int rowsNeeded, int room) {
    const int fit = room > 0 ? room / ScaleForDpi(theme, kChipRowHeight) : 0;
    return std::min(rowsNeeded, std::clamp(fit, 1, 7));
}

SIZE LayoutPropertiesDialog(CustomDialog& dialog, int maxClientHeight) {
    // Not the ordinary layout with a single chip row where the compact one has the room for three:
    // a larger screen would show fewer chips than a smaller one.
    dialog.compact = false;
    const ChipRowsLayout ordinary = LayOutWithChipRows(dialog, kOrdinary, maxClientHeight);
    if (ordinary.showsWantedRows) return ordinary.client;
    dialog.compact = true;
    return LayOutWithChipRows(dialog, kCompact, maxClientHeight).client;
}
