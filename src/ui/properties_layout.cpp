#include "ui/properties_layout.h"

#include "config/win_handles.h"
#include "settings/language.h"
#include "ui/drawing.h"

#include <algorithm>

namespace {

constexpr int kWidthWithChips = 540;
constexpr int kWidthWithoutChips = 480;
constexpr int kRowHeight = 40;       // info rows and switch rows
constexpr int kChipRowHeight = 30;

// One 96-DPI length at the theme's DPI.
struct Scaler {
    const UiTheme& theme;
    int operator()(int v) const { return ScaleForDpi(theme, v); }
};

// A switch at the right end of a row whose top is `top`.
RECT SwitchRect(const Scaler& s, int width, int top) {
    const int right = width - s(24) - s(16);
    const int switchTop = top + (s(kRowHeight) - s(22)) / 2;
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

// The chip header with the All and None links at its right, and the grid below it with
// `visibleChipRows` rows. Returns the grid's bottom.
int LayOutChips(CustomDialog& dialog, const Scaler& s, int width, int top) {
    const int m = s(24);
    dialog.chipHeaderTop = top;
    const int noneWidth = LinkWidth(dialog, L"Keine", L"None");
    const int allWidth = LinkWidth(dialog, L"Alle", L"All");
    dialog.noneRect = {width - m - noneWidth - s(4), top, width - m, top + s(22)};
    const int noneLeft = dialog.noneRect.left;
    dialog.allRect = {noneLeft - s(16) - allWidth, top, noneLeft - s(16), top + s(22)};

    dialog.chipRowHeight = s(kChipRowHeight);
    dialog.chipScrollRow = 0;
    const int gridTop = top + s(26);
    dialog.chipGridRect = {m, gridTop, width - m, gridTop + dialog.visibleChipRows * s(kChipRowHeight) + 2 * s(8)};
    return dialog.chipGridRect.bottom;
}

// Every rectangle, top to bottom, with the chip rows the record holds; returns the client size.
SIZE LayOutRows(CustomDialog& dialog) {
    const Scaler s{dialog.theme};
    const int width = PropertiesDialogWidth(dialog), m = s(24);

    // The info card; the position edit and its steps sit in its last row.
    const int rows = static_cast<int>(dialog.infoRows.size());
    dialog.infoTop = m + s(64);
    dialog.infoRowCount = rows;
    if (dialog.showPosition) {
        const int t = dialog.infoTop + s(kRowHeight) * (rows - 1);
        dialog.positionEditRect = {m + s(114), t + s(7), m + s(178), t + s(33)};
        const int h = dialog.positionEditRect.bottom - dialog.positionEditRect.top;  // square steps as high as the edit
        const int minusLeft = m + s(242);
        dialog.positionMinusRect = {minusLeft, t + s(7), minusLeft + h, t + s(33)};
        dialog.positionPlusRect = {minusLeft + h + s(4), t + s(7), minusLeft + 2 * h + s(4), t + s(33)};
    }
    int y = dialog.infoTop + s(kRowHeight) * rows + s(12);

    if (!dialog.packerChips) {
        dialog.enabledRowTop = y;
        dialog.enabledToggleRect = SwitchRect(s, width, y);
        y += s(kRowHeight) + s(8);
    }
    dialog.commanderPathRowTop = y;
    dialog.commanderPathToggleRect = SwitchRect(s, width, y);
    y += s(kRowHeight) + s(16);

    if (dialog.showChips) y = LayOutChips(dialog, s, width, y) + s(16);

    if (dialog.showTextEdit) {
        dialog.editLabelTop = y;
        y += s(24);
        dialog.textEditRect = {m, y, width - m, y + s(34)};
        dialog.editHintTop = y + s(34) + s(4);
        y = dialog.editHintTop + s(22);
    }

    y += s(12);
    dialog.openFolderRect = {m, y, m + s(190), y + s(32)};
    dialog.openIniRect = {m + s(198), y, m + s(388), y + s(32)};
    const int y2 = y + s(32) + s(12);
    dialog.uninstallRect = {m, y2, m + s(130), y2 + s(32)};
    dialog.okRect = {width - m - s(8) - 2 * s(96), y2, width - m - s(8) - s(96), y2 + s(32)};
    dialog.cancelRect = {width - m - s(96), y2, width - m, y2 + s(32)};
    return {width, y2 + s(32) + s(20)};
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
    dialog.visibleChipRows = 0;
    const SIZE withoutRows = LayOutRows(dialog);
    if (!dialog.showChips) return withoutRows;
    const Scaler s{dialog.theme};
    dialog.chipsPerRow = ChipsPerRow(dialog, s, PropertiesDialogWidth(dialog));
    const int chips = static_cast<int>(dialog.chipLabels.size());
    const int rowsNeeded = (chips + dialog.chipsPerRow - 1) / dialog.chipsPerRow;
    dialog.visibleChipRows = VisibleChipRows(dialog.theme, rowsNeeded, maxClientHeight - withoutRows.cy);
    return LayOutRows(dialog);
}
