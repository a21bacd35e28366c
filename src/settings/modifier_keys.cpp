/*
 * Converts the modifier keys of the reorder hotkey between text and bit flags. ParseModifierKeys
 * splits the text at '+', accepts English and German key names and falls back to Ctrl+Alt when the
 * result would not be usable. FormatModifierKeys writes the English names only.
 */
#include "settings/modifier_keys.h"

#include "config/string_helpers.h"

namespace {

constexpr int kDefaultModifiers = ModifierCtrl | ModifierAlt;

std::wstring TrimBlanksAndTabs(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

int ParseModifierKeys(const std::wstring& text) {
    int flags = 0;
    size_t start = 0;
    for (;;) {
        size_t plus = text.find(L'+', start);
        // Without a further '+', npos as the count takes the rest of the text.
        std::wstring piece = TrimBlanksAndTabs(text.substr(start, plus == std::wstring::npos ? plus : plus - start));
        // Empty pieces are passed over, so "Ctrl++Alt" still gives 3.
        if (!piece.empty()) {
            if (EqualsIgnoreCase(piece, L"alt")) {
                flags |= ModifierAlt;
            } else if (EqualsIgnoreCase(piece, L"ctrl") || EqualsIgnoreCase(piece, L"strg") ||
                       EqualsIgnoreCase(piece, L"control")) {
                flags |= ModifierCtrl;
            } else if (EqualsIgnoreCase(piece, L"shift") || EqualsIgnoreCase(piece, L"umschalt")) {
                flags |= ModifierShift;
            } else {
                // Drops the flags gathered so far as well: "Alt+Foo" gives 3, not 1.
                return kDefaultModifiers;
            }
        }
        if (plus == std::wstring::npos) break;
        start = plus + 1;
    }
    // Shift alone is 4, and 4 & 3 is 0, so "Shift" and an empty text both become Ctrl+Alt.
    if ((flags & (ModifierAlt | ModifierCtrl)) == 0) return kDefaultModifiers;
    return flags;
}

std::wstring FormatModifierKeys(int flags) {
    std::wstring text;
    auto add = [&text](const wchar_t* word) {
        if (!text.empty()) text += L'+';
        text += word;
    };
    if (flags & ModifierCtrl) add(L"Ctrl");
    if (flags & ModifierAlt) add(L"Alt");
    if (flags & ModifierShift) add(L"Shift");
    return text;
}
