/*
 * Checks that texts such as "Ctrl+Alt" turn into bit flags (Alt 1, Ctrl 2, Shift 4) and back, with
 * 3 as the result for unusable text.
 */
#include "settings/modifier_keys.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(ModifierKeys, Parse) {
    // "alt + shift" gives 1 + 4 = 5, while Shift alone or an unknown name gives 3.
    struct Case {
        const wchar_t* text;
        int flags;
    } cases[] = {
        {L"Ctrl+Alt", 3},        {L"alt + shift", 5},   {L"Control+Umschalt", 6}, {L"Strg+Alt+Shift", 7},
        {L"\tALT\t+ CTRL ", 3},  {L"Ctrl", 2},          {L"Alt", 1},              {L"Shift", 3},
        {L"Ctrl+Win", 3},        {L"Ctrl++Alt", 3},     {L"+Alt+", 1},            {L"", 3},
        {L"Ctrl+\u00a0Alt", 3},  // only blanks and tabs are trimmed
        {L"Ctrl,Alt", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseModifierKeys(c.text), c.flags) << U8(c.text);
}

TEST(ModifierKeys, FormatAndReadBack) {
    const std::pair<int, const wchar_t*> cases[] = {
        {3, L"Ctrl+Alt"}, {5, L"Alt+Shift"}, {6, L"Ctrl+Shift"}, {7, L"Ctrl+Alt+Shift"},
        {1, L"Alt"},      {2, L"Ctrl"},      {0, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatModifierKeys(c.first), c.second) << c.first;
        // 0 formats to an empty text, which parses as 3, so it cannot make the round trip.
        if (c.first != 0) {
            EXPECT_EQ(ParseModifierKeys(FormatModifierKeys(c.first)), c.first);
        }
    }
}
