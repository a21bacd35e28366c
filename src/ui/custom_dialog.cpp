/*
 * Builds rows for a dialog's record and tells which rows are inactive. The Make functions pick the
 * label's language when they are called and leave id, multiSelect and the rectangles at their
 * defaults, so the dialog function sets those afterwards.
 */
#include "ui/custom_dialog.h"

#include "settings/language.h"

#include <utility>

DialogItem MakeToggleItem(const wchar_t* germanLabel, const wchar_t* englishLabel, bool on) {
    DialogItem item;
    item.kind = ItemToggle;
    item.label = UiText(germanLabel, englishLabel);
    item.value = on ? 1 : 0;
    return item;
}

DialogItem MakeChoiceItem(const wchar_t* germanLabel, const wchar_t* englishLabel, int value,
                          std::vector<std::wstring> options) {
    DialogItem item;
    item.kind = ItemChoice;
    item.label = UiText(germanLabel, englishLabel);
    item.value = value;
    item.options = std::move(options);
    return item;
}

DialogItem MakeInfoItem(const wchar_t* germanLabel, const wchar_t* englishLabel, const std::wstring& text, int kind) {
    DialogItem item;
    item.kind = kind;
    item.label = UiText(germanLabel, englishLabel);
    item.options = {text};
    return item;
}

bool IsDimmedRow(const CustomDialog& dialog, int page, int item) {
    // Indexes start at 0: items 3 and 4 are the dependent rows, and items[2] is the row they
    // follow. With fewer than five rows nothing is dimmed.
    if (page != 0 || dialog.packerParametersMode || (item != 3 && item != 4)) return false;
    if (dialog.sections.empty()) return false;
    const std::vector<DialogItem>& items = dialog.sections[0].items;
    return items.size() >= 5 && items[2].value == 0;
}
