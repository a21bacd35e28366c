/*
 * Finds what lies under a point by testing rectangles in a fixed order, where the first match
 * wins. For the paged layout DialogHitTest first clears the hovered indexes and then fills them
 * for the row it finds, ready for the click code. In the fixed layout it changes nothing, and
 * chips are looked up separately through ChipAtPoint. The chip functions share chipScrollRow,
 * which ScrollChips keeps within the grid.
 */
#include "ui/dialog_hit_test.h"

#include <algorithm>

namespace {

// PtInRect leaves out the right and bottom edges, so adjoining rectangles never both match, and a
// rectangle left at zero is never hit.
bool Inside(const RECT& rect, POINT point) { return PtInRect(&rect, point) != FALSE; }

int PagedHitTest(CustomDialog& dialog, POINT point) {
    if (Inside(dialog.okRect, point)) return HitOk;
    if (Inside(dialog.cancelRect, point)) return HitCancel;
    // pageTabRects has kMaxPageTabs entries, so further sections must not be looked up in it.
    const int tabs = std::min(static_cast<int>(dialog.sections.size()), kMaxPageTabs);
    for (int i = 0; i < tabs; ++i) {
        if (Inside(dialog.pageTabRects[i], point)) return HitPageTab + i;
    }
    if (dialog.currentPage < 0 || dialog.currentPage >= static_cast<int>(dialog.sections.size())) return HitNone;

    const std::vector<DialogItem>& items = dialog.sections[dialog.currentPage].items;
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
        const DialogItem& item = items[k];
        // Text rows and dimmed rows are passed over, so a click on them does nothing.
        if (item.kind == ItemText || IsDimmedRow(dialog, dialog.currentPage, k)) continue;
        if (item.kind == ItemLink) {
            if (Inside(item.controlRect, point)) return HitWebsiteLink;
            continue;
        }
        // A toggle reacts across its whole row, a file path only on its button, and the other
        // kinds on their control.
        const RECT& area = item.kind == ItemFilePath ? item.buttonRect
                           : item.kind == ItemToggle ? item.rowRect
                                                     : item.controlRect;
        if (!Inside(area, point)) continue;
        dialog.hoveredSection = dialog.currentPage;
        dialog.hoveredItem = k;
        if (item.kind == ItemChoice && !item.options.empty()) {
            const int count = static_cast<int>(item.options.size());
            // Splits the control into equal segments. At 301 pixels and 3 options a segment is 100
            // wide: offset 250 is option 2, and offset 300 would be option 3, which the clamp
            // brings back to 2.
            const int width = (item.controlRect.right - item.controlRect.left) / count;
            const int option = width > 0 ? (point.x - item.controlRect.left) / width : 0;
            dialog.hoveredOption = std::clamp(option, 0, count - 1);
        }
        return HitPageItem;
    }
    return HitNone;
}

int FixedHitTest(const CustomDialog& dialog, POINT point) {
    if (dialog.showPosition) {
        if (Inside(dialog.positionMinusRect, point)) return HitPositionMinus;
        if (Inside(dialog.positionPlusRect, point)) return HitPositionPlus;
    }
    if (dialog.showChips) {
        if (Inside(dialog.allRect, point)) return HitAllChips;
        if (Inside(dialog.noneRect, point)) return HitNoChips;
        // The marks count only while rows are hidden on that side.
        if (ChipRowsHiddenAbove(dialog) && Inside(MoreChipsMarkRect(dialog, false), point)) return HitMoreChipsAbove;
        if (ChipRowsHiddenBelow(dialog) && Inside(MoreChipsMarkRect(dialog, true), point)) return HitMoreChipsBelow;
    }
    if (Inside(dialog.okRect, point)) return HitOk;
    if (Inside(dialog.cancelRect, point)) return HitCancel;
    if (Inside(dialog.uninstallRect, point)) return HitUninstall;
    if (Inside(dialog.openFolderRect, point)) return HitOpenPluginFolder;
    if (!dialog.pluginIniPath.empty() && Inside(dialog.openIniRect, point)) return HitOpenPluginIni;
    if (!dialog.packerChips && Inside(dialog.enabledToggleRect, point)) return HitEnabledToggle;
    if (dialog.showCommanderPathToggle && Inside(dialog.commanderPathToggleRect, point)) return HitCommanderPathToggle;
    return HitNone;
}

}  // namespace

int DialogHitTest(CustomDialog& dialog, POINT point) {
    if (!dialog.paged) return FixedHitTest(dialog, point);
    // An option left at -1 makes ClickPageItem ignore a click on a choice row without options.
    dialog.hoveredSection = dialog.hoveredItem = dialog.hoveredOption = -1;
    return PagedHitTest(dialog, point);
}

int ChipAtPoint(const CustomDialog& dialog, POINT point) {
    if (!dialog.showChips || !Inside(dialog.chipGridRect, point)) return -1;
    // Both values are divisors below.
    if (dialog.chipsPerRow <= 0 || dialog.chipRowHeight <= 0) return -1;
    const RECT& grid = dialog.chipGridRect;
    const int padding = ScaleForDpi(dialog.theme, 8);
    const int x = point.x - grid.left - padding;
    const int y = point.y - grid.top - padding;
    // Needed before dividing: integer division rounds towards zero, so a point in the left padding
    // would otherwise land in column 0.
    if (x < 0 || y < 0) return -1;
    const int columnWidth = (grid.right - 2 * padding - grid.left) / dialog.chipsPerRow;
    if (columnWidth <= 0) return -1;
    const int column = x / columnWidth;
    // The rounded column width can leave a strip at the right. With 304 usable pixels and 5
    // columns of 60, x = 302 gives column 5, which would pick the first chip of the next row.
    if (column >= dialog.chipsPerRow) return -1;
    const int row = y / dialog.chipRowHeight;
    if (row >= dialog.visibleChipRows) return -1;
    // The visible row is shifted by the scrolled rows: with 5 per row, scrolled by 2, column 3 of
    // row 1 is chip 3 + 5 * 3 = 18.
    const int index = column + dialog.chipsPerRow * (row + dialog.chipScrollRow);
    if (index >= static_cast<int>(dialog.chipLabels.size())) return -1;
    if (index < static_cast<int>(dialog.chipLocked.size()) && dialog.chipLocked[index]) return -1;
    return index;
}

int ChipRowCount(const CustomDialog& dialog) {
    if (dialog.chipsPerRow <= 0) return 0;
    const int chips = static_cast<int>(dialog.chipLabels.size());
    // Rounds up so that a partly filled last row counts: 11 chips at 5 per row make 3 rows.
    return (chips + dialog.chipsPerRow - 1) / dialog.chipsPerRow;
}

bool ChipRowsHiddenAbove(const CustomDialog& dialog) { return dialog.showChips && dialog.chipScrollRow > 0; }

bool ChipRowsHiddenBelow(const CustomDialog& dialog) {
    return dialog.showChips && dialog.chipScrollRow + dialog.visibleChipRows < ChipRowCount(dialog);
}

RECT MoreChipsMarkRect(const CustomDialog& dialog, bool below) {
    const RECT& grid = dialog.chipGridRect;
    // Must match the padding in ChipAtPoint, or the marks would overlap the chips.
    const int padding = ScaleForDpi(dialog.theme, 8);
    // Inside the card's outline, which is a pixel wide.
    if (below) return {grid.left + padding, grid.bottom - padding, grid.right - padding, grid.bottom - 1};
    return {grid.left + padding, grid.top + 1, grid.right - padding, grid.top + padding};
}

void ScrollChips(CustomDialog& dialog, int rows) {
    if (!dialog.showChips) return;
    // The last allowed first row still fills the view: 6 rows with 4 visible give 2, so scrolling
    // by 3 from row 1 stops at 2. When everything fits, it is 0.
    const int maxRow = std::max(0, ChipRowCount(dialog) - dialog.visibleChipRows);
    const int first = std::min(std::max(0, dialog.chipScrollRow + rows), maxRow);
    if (first == dialog.chipScrollRow) return;
    dialog.chipScrollRow = first;
    if (dialog.hwnd) InvalidateRect(dialog.hwnd, nullptr, FALSE);
}
