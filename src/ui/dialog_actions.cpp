/*
 * Turns keys and clicks into changes of the dialog's record. A dialog ends by setting done, while
 * accepted tells whether it was confirmed; the window itself is not closed here. ClickDialog needs
 * DialogHitTest to have run for the same point first, because ClickPageItem takes its row and
 * option from the hovered indexes and not from the point. The position buttons and the Up and Down
 * keys share StepPositionEdit.
 */
#include "ui/dialog_actions.h"

#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "ui/bitness_cleanup.h"
#include "ui/dialog_hit_test.h"
#include "ui/editor_launch.h"
#include "ui/order_window.h"

#include <shellapi.h>

#include <algorithm>

namespace {

// U+2013, shown where a file is missing.
constexpr wchar_t kNoFileMark = 0x2013;

// The number in the position edit, or the current position when it holds none: the edit takes
// only digits as they are typed, but a pasted text can be anything, and such a text must not move
// the plugin (to the top, as 0).
int PositionInEdit(const std::wstring& text, int position) {
    // With position 4, the text " 7 " gives 7, while "abc" and an empty text give 4.
    const std::wstring digits = TrimWhitespace(text);
    return !digits.empty() && IsAllDigits(digits) ? ParseDecimalInt(digits) : position;
}

void Repaint(const CustomDialog& dialog) {
    // The check matters: InvalidateRect with a null window would redraw every window on the
    // screen.
    if (dialog.hwnd) InvalidateRect(dialog.hwnd, nullptr, FALSE);
}

void ClickPageItem(CustomDialog& dialog) {
    // ChangePage moves currentPage but leaves hoveredSection alone, so a row remembered from
    // another page must be refused here.
    if (dialog.hoveredSection != dialog.currentPage || dialog.hoveredSection < 0 ||
        dialog.hoveredSection >= static_cast<int>(dialog.sections.size()))
        return;
    std::vector<DialogItem>& items = dialog.sections[dialog.hoveredSection].items;
    if (dialog.hoveredItem < 0 || dialog.hoveredItem >= static_cast<int>(items.size())) return;
    DialogItem& item = items[dialog.hoveredItem];

    switch (item.kind) {
        case ItemToggle:
            item.value = item.value ? 0 : 1;
            break;
        case ItemButton:
            if (dialog.packerParametersMode) {
                // The Default button: every flag of the first page takes the plugin's own value.
                std::vector<DialogItem>& flags = dialog.sections[0].items;
                // Unknown flags (-1) must change nothing, as -1 has every bit set and would switch
                // all rows on. The loop stops before the last item, which is not a flag row. With
                // caps 5, rows with the ids 1, 2 and 4 become 1, 0 and 1.
                if (dialog.pluginPackerCaps >= 0 && flags.size() >= 2) {
                    for (size_t i = 0; i + 1 < flags.size(); ++i)
                        flags[i].value = (flags[i].id & dialog.pluginPackerCaps) != 0 ? 1 : 0;
                }
            } else if (item.id == kOrderWindowButtonId) {
                ShowOrderWindow(dialog.hwnd, 0);
            } else {
                CleanUpUnusedBitnessFiles(dialog.hwnd);
            }
            break;
        case ItemFilePath:
            if (!item.options.empty()) OpenFilePathItem(dialog.hwnd, item.options[0]);
            break;
        case ItemCycle:
            // Wraps after the last option: with three options 0, 1, 2, then 0 again.
            if (!item.options.empty()) item.value = (item.value + 1) % static_cast<int>(item.options.size());
            break;
        case ItemChoice:
            if (dialog.hoveredOption < 0) return;
            if (!item.multiSelect) {
                item.value = dialog.hoveredOption;
            } else {
                // The click flips one bit. With value 3, option 0 leaves 2; with value 1 it would
                // leave 0, so the check below sets the bit again and the value stays 1.
                item.value ^= 1 << dialog.hoveredOption;
                // One of the first two options (Ctrl, Alt) always stays chosen.
                if ((item.value & 3) == 0) item.value |= 1 << dialog.hoveredOption;
            }
            break;
        default:
            return;
    }
    Repaint(dialog);
}

// The link of the current page (the maker's website on the Info page) opens in the browser.
void OpenLinkOfPage(const CustomDialog& dialog) {
    if (dialog.currentPage < 0 || dialog.currentPage >= static_cast<int>(dialog.sections.size())) return;
    for (const DialogItem& item : dialog.sections[dialog.currentPage].items) {
        // The hit code does not say which link row was clicked, so the first link on the page that
        // has a text is opened.
        if (item.kind != ItemLink || item.options.empty() || item.options[0].empty()) continue;
        ShellExecuteW(dialog.hwnd, L"open", item.options[0].c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
}

}  // namespace

int SteppedPosition(const std::wstring& text, int position, int positionCount, int step) {
    int number = PositionInEdit(text, position);
    // This must come before the step. With 10 positions and current position 3, the text "50" and
    // a step of +1 give 4, not 9.
    if (number > positionCount - 1) number = position;
    number += step;
    // The upper limit is applied first, so that a count of 0 still ends at 0 and not at -1.
    number = std::min(number, positionCount - 1);
    return std::max(number, 0);
}

int ReadBackPosition(const std::wstring& text, int position, int positionCount) {
    // Unlike in SteppedPosition, a number that is too large moves to the end: "50" with 10
    // positions gives 9.
    return std::max(0, std::min(PositionInEdit(text, position), positionCount - 1));
}

void StepPositionEdit(CustomDialog& dialog, int step) {
    if (!dialog.positionEdit) return;
    // Holds 15 characters, and longer text is cut off. If reading fails, the buffer stays empty
    // and the step starts from dialog.position.
    wchar_t buffer[16] = {};
    GetWindowTextW(dialog.positionEdit, buffer, 16);
    const int number = SteppedPosition(buffer, dialog.position, dialog.positionCount, step);
    SetWindowTextW(dialog.positionEdit, std::to_wstring(number).c_str());
    SendMessageW(dialog.positionEdit, EM_SETSEL, 0, -1);
}

void ChangePage(CustomDialog& dialog, int step) {
    const int count = static_cast<int>(dialog.sections.size());
    if (count == 0) return;
    // In C++ the remainder of a negative number is negative, hence the added count: from page 0 of
    // 3, a step of -1 gives -1, then 2. The check above keeps the division from running with a
    // count of 0.
    dialog.currentPage = ((dialog.currentPage + step) % count + count) % count;
    dialog.hoverKey = -2;
    Repaint(dialog);
}

bool HandleDialogKey(CustomDialog& dialog, HWND target, WPARAM key, bool ctrl, bool shift) {
    switch (key) {
        case VK_ESCAPE:
            // accepted stays false, which is how a cancelled dialog differs from a confirmed one.
            dialog.done = true;
            return true;
        case VK_RETURN:
            dialog.accepted = true;
            dialog.done = true;
            return true;
        case VK_UP:
        case VK_DOWN:
            // The arrows step the number only while the position edit is the target; elsewhere
            // they are left for normal dispatch.
            if (!dialog.positionEdit || target != dialog.positionEdit) break;
            StepPositionEdit(dialog, key == VK_UP ? -1 : 1);
            return true;
        default:
            break;
    }
    if (!dialog.paged) return false;
    // Reached only in the paged layout, so in the fixed layout Left and Right still move the caret
    // in the edits.
    if (key == VK_LEFT || key == VK_RIGHT) {
        ChangePage(dialog, key == VK_LEFT ? -1 : 1);
        return true;
    }
    if (key == VK_TAB && ctrl) {
        ChangePage(dialog, shift ? -1 : 1);
        return true;
    }
    return false;
}

void OpenFilePathItem(HWND window, const std::wstring& path) {
    if (path.empty() || path[0] == kNoFileMark) return;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // OPEN_ALWAYS keeps the content of a file that appeared since the check, where
        // CREATE_ALWAYS would empty it. The handle's scope ends before the shell opens the path.
        FileHandle created(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    ShellExecuteW(window, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ClickDialog(CustomDialog& dialog, int hitCode, POINT point) {
    // Tabs use a range of codes and not one case each: 32 is page 2.
    if (hitCode >= HitPageTab && hitCode < HitPageTab + kMaxPageTabs) {
        dialog.currentPage = hitCode - HitPageTab;
        dialog.hoverKey = -2;
        Repaint(dialog);
        return;
    }
    switch (hitCode) {
        case HitPageItem:
            ClickPageItem(dialog);
            return;
        case HitWebsiteLink:
            OpenLinkOfPage(dialog);
            return;
        case HitOk:
            dialog.accepted = true;
            dialog.done = true;
            return;
        case HitCancel:
            dialog.done = true;
            return;
        case HitEnabledToggle:
            dialog.enabled = !dialog.enabled;
            Repaint(dialog);
            return;
        case HitCommanderPathToggle:
            dialog.useCommanderPath = !dialog.useCommanderPath;
            Repaint(dialog);
            return;
        case HitUninstall:
            // Uninstalling also counts as accepted, whereas opening the plugin folder ends the
            // dialog with accepted untouched.
            dialog.uninstallRequested = true;
            dialog.accepted = true;
            dialog.done = true;
            return;
        case HitOpenPluginFolder:
            dialog.openFolderRequested = true;
            dialog.done = true;
            return;
        case HitPositionMinus:
        case HitPositionPlus:
            if (!dialog.positionEdit) break;  // a click beside the position row: maybe a chip
            StepPositionEdit(dialog, hitCode == HitPositionMinus ? -1 : 1);
            SetFocus(dialog.positionEdit);
            SendMessageW(dialog.positionEdit, EM_SETSEL, 0, -1);
            return;
        case HitOpenPluginIni:
            OpenInEditor(dialog.hwnd, dialog.pluginIniPath);
            return;
        case HitMoreChipsAbove:
        case HitMoreChipsBelow:
            ScrollChips(dialog, hitCode == HitMoreChipsBelow ? 1 : -1);
            return;
        case HitAllChips:
        case HitNoChips:
            // Locked chips keep their state. If chipLocked is shorter than chipChecked, the chips
            // beyond its end count as unlocked.
            for (size_t i = 0; i < dialog.chipChecked.size(); ++i) {
                if (i < dialog.chipLocked.size() && dialog.chipLocked[i]) continue;
                dialog.chipChecked[i] = hitCode == HitAllChips ? 1 : 0;
            }
            Repaint(dialog);
            return;
        default:
            break;
    }
    // Reached when no code above handled the click. Chips have no hit code of their own, so the
    // point is looked up here, and a locked chip or a gap gives -1.
    const int chip = ChipAtPoint(dialog, point);
    if (chip >= 0 && chip < static_cast<int>(dialog.chipChecked.size())) dialog.chipChecked[chip] ^= 1;
    Repaint(dialog);
}
