/*
 * Fills a CustomDialog record from top to bottom with a running y, so a changed height moves
 * everything below it. The theme has to be built first, since every length is scaled through it.
 * The function returns the client size that the finished layout needs.
 */
#pragma once
// A dialog record in the fixed layout, laid out by hand as a properties dialog would be: info rows,
// the position row, the two switches, 12 extension chips (5 per row, 2 rows visible, chip 3 locked),
// the text edit and the five buttons.

#include "settings/manager_settings.h"
#include "ui/custom_dialog.h"

// Pass a fresh record: the chip labels are appended, while the checked and locked flags are set to
// exactly 12. At 96 dpi the result is 560 by 632.
inline SIZE BuildFixedSample(CustomDialog& d, int dpi, int themeMode = ThemeLight) {
    BuildUiThemeForDpi(d.theme, nullptr, themeMode, dpi);
    auto s = [&d](int v) { return ScaleForDpi(d.theme, v); };
    const int width = s(560), m = s(24), right = width - m;

    d.title = L"Sample plugin";
    d.subtitle = L"Lister plugin";
    d.infoRows = {{L"Path", L"C:\\tc\\plugins\\wlx\\sample\\sample.wlx64", true}, {L"Version", L"1.0"}};
    d.infoTop = m + s(64);
    d.infoRowCount = 2;
    d.infoRowHeight = s(40);
    d.switchRowHeight = s(40);
    int y = d.infoTop + 2 * s(40) + s(12);

    d.showPosition = true;
    d.positionCount = 3;
    d.position = 1;
    d.positionEditRect = {m + s(114), y, m + s(114) + s(60), y + s(32)};
    d.positionMinusRect = {d.positionEditRect.right + s(60), y, d.positionEditRect.right + s(60) + s(32), y + s(32)};
    d.positionPlusRect = {d.positionMinusRect.right + s(6), y, d.positionMinusRect.right + s(6) + s(32), y + s(32)};
    y += s(32) + s(12);

    // The switch is 22 high in a row of 40, which leaves 9 above and below it.
    auto switchRect = [&](int top) { return RECT{right - s(16) - s(44), top + s(9), right - s(16), top + s(9) + s(22)}; };
    d.enabledRowTop = y;
    d.enabledToggleRect = switchRect(y);
    y += s(40) + s(8);
    d.commanderPathRowTop = y;
    d.commanderPathToggleRect = switchRect(y);
    d.showCommanderPathToggle = true;
    y += s(40) + s(12);

    d.showChips = true;
    d.chipHeader = L"Registered for";
    d.chipHeaderTop = y;
    d.noneRect = {right - s(50), y, right, y + s(22)};
    d.allRect = {right - s(100), y, right - s(56), y + s(22)};
    y += s(22) + s(4);
    for (int i = 0; i < 12; ++i) d.chipLabels.push_back(L"EXT" + std::to_wstring(i));
    d.chipChecked.assign(12, 0);
    // Chip 3 is both checked and locked, and chip 6 puts a checked one in the second row.
    d.chipChecked[0] = d.chipChecked[3] = d.chipChecked[6] = 1;
    d.chipLocked.assign(12, 0);
    d.chipLocked[3] = 1;
    d.chipsPerRow = 5;
    d.visibleChipRows = 2;
    d.chipRowHeight = s(32);
    // Each visible row takes 32 plus a gap of 8, so the grid is 80 high at 96 dpi. Twelve chips
    // need three rows, which leaves chips 10 and 11 outside the visible part.
    d.chipGridRect = {m, y, right, y + 2 * s(32) + 2 * s(8)};
    y = d.chipGridRect.bottom + s(12);

    d.showTextEdit = true;
    d.editLabel = L"Detect string";
    d.editLabelTop = y;
    d.textEditRect = {m, y + s(22), right, y + s(22) + s(32)};
    d.editHint = L"EXT=\"TXT\"";
    d.editHintTop = d.textEditRect.bottom + s(4);
    d.editHintBottom = d.editHintTop + s(20);
    y = d.editHintTop + s(20) + s(16);

    d.pluginIniPath = L"C:\\tc\\plugins\\wlx\\sample\\sample.ini";
    d.uninstallRect = {m, y, m + s(110), y + s(32)};
    d.openFolderRect = {m + s(118), y, m + s(118) + s(140), y + s(32)};
    d.openIniRect = {m + s(266), y, m + s(266) + s(110), y + s(32)};
    y += s(32) + s(12);
    // OK and Cancel are placed from the right margin inwards: at 96 dpi Cancel spans 440 to 536
    // and OK 336 to 432, with a gap of 8.
    d.okRect = {width - 2 * s(96) - m - s(8), y, width - s(96) - m - s(8), y + s(32)};
    d.cancelRect = {width - s(96) - m, y, width - m, y + s(32)};
    return {width, y + s(32) + s(20)};
}
