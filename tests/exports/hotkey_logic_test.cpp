// The hotkeys' decisions without typing: which key event is which hotkey, how list items are read
// as names, which list counts as this file system's, and the guard around the actions.

#include "exports/host_file_list.h"
#include "exports/hotkey_actions.h"
#include "exports/keyboard_hook.h"
#include "support/test_support.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// Tests the hotkeys' decisions piece by piece. Key events, item texts and list contents are passed
// as plain values; only the focus case needs a real list box, which it compares with the listing
// recorded last; and the guard runs whatever function the global HotkeyAction points to. The three
// constants are key flags as Windows hands them to a keyboard hook, with a repeat count of 1 in
// the low bits.
constexpr LPARAM kDown = 0x00000001;
// Bit 30 says that the key was already down, as it is while being held.
constexpr LPARAM kRepeat = 0x40000001;
// Bit 31 marks the release. The literal is unsigned because it does not fit a signed 32-bit int.
constexpr LPARAM kUp = static_cast<LPARAM>(0xC0000001u);

// Sets the switch too, since reordering is off by default and the keys alone would have no effect.
ManagerSettings WithReorder(int keys) {
    ManagerSettings settings;
    settings.reorderHotkey = true;
    settings.reorderKeys = keys;
    return settings;
}

}  // namespace

TEST(HotkeyDecision, KeysModifiersAndSettings) {
    const ManagerSettings defaults;  // reorder off, toggle on
    const ManagerSettings ctrlAlt = WithReorder(ModifierCtrl | ModifierAlt);
    ManagerSettings toggleOff;
    toggleOff.toggleHotkey = false;
    struct Case {
        const char* what;
        int code;
        WPARAM key;
        LPARAM flags;
        int modifiers;
        bool busy;
        // A reference, so the settings must outlive the table. The temporary from WithReorder(5)
        // does, because brace initialization of an aggregate extends its life to that of the
        // array; a constructor would not.
        const ManagerSettings& settings;
        Hotkey expected;
    };
    // Modifiers have to match exactly, one too many being as wrong as one missing: 7 is all three
    // and fails against Ctrl+Alt, while 5 is Alt+Shift and matches a setting of 5.
    const Case cases[] = {
        {"Alt+Enter", HC_ACTION, VK_RETURN, kDown, ModifierAlt, false, defaults, Hotkey::Settings},
        {"Alt+Enter repeated", HC_ACTION, VK_RETURN, kRepeat, ModifierAlt, false, defaults, Hotkey::Settings},
        {"Alt+Enter released", HC_ACTION, VK_RETURN, kUp, ModifierAlt, false, defaults, Hotkey::None},
        {"Alt+Ctrl+Enter", HC_ACTION, VK_RETURN, kDown, ModifierAlt | ModifierCtrl, false, defaults, Hotkey::None},
        {"Alt+Shift+Enter", HC_ACTION, VK_RETURN, kDown, ModifierAlt | ModifierShift, false, defaults, Hotkey::None},
        {"Enter", HC_ACTION, VK_RETURN, kDown, 0, false, defaults, Hotkey::None},
        {"while busy", HC_ACTION, VK_RETURN, kDown, ModifierAlt, true, defaults, Hotkey::None},
        {"HC_NOREMOVE", HC_NOREMOVE, VK_RETURN, kDown, ModifierAlt, false, defaults, Hotkey::None},
        {"Ctrl+Del", HC_ACTION, VK_DELETE, kDown, ModifierCtrl, false, defaults, Hotkey::Toggle},
        {"Ctrl+Shift+Del", HC_ACTION, VK_DELETE, kDown, ModifierCtrl | ModifierShift, false, defaults, Hotkey::None},
        {"Del", HC_ACTION, VK_DELETE, kDown, 0, false, defaults, Hotkey::None},
        {"Ctrl+Del, toggle off", HC_ACTION, VK_DELETE, kDown, ModifierCtrl, false, toggleOff, Hotkey::None},
        {"Ctrl+Alt+Down, reorder off", HC_ACTION, VK_DOWN, kDown, ModifierCtrl | ModifierAlt, false, defaults,
         Hotkey::None},
        {"Ctrl+Alt+Down", HC_ACTION, VK_DOWN, kDown, ModifierCtrl | ModifierAlt, false, ctrlAlt, Hotkey::MoveDown},
        {"Ctrl+Alt+Up repeated", HC_ACTION, VK_UP, kRepeat, ModifierCtrl | ModifierAlt, false, ctrlAlt,
         Hotkey::MoveUp},
        {"Ctrl+Alt+Shift+Down", HC_ACTION, VK_DOWN, kDown, 7, false, ctrlAlt, Hotkey::None},
        {"Ctrl+Down", HC_ACTION, VK_DOWN, kDown, ModifierCtrl, false, ctrlAlt, Hotkey::None},
        {"Alt+Shift+Up with Alt+Shift", HC_ACTION, VK_UP, kDown, 5, false, WithReorder(5), Hotkey::MoveUp},
        {"Ctrl+Alt+Left", HC_ACTION, VK_LEFT, kDown, ModifierCtrl | ModifierAlt, false, ctrlAlt, Hotkey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideHotkey(c.code, c.key, c.flags, c.modifiers, c.busy, c.settings), c.expected) << c.what;
}

TEST(HotkeyDecision, ItemTextsAsNames) {
    // Text from the first tab after the name is dropped, blanks are trimmed, then one pair of
    // quotes goes and the inside is trimmed again: "\" 01 Bar \"\tx" becomes "\" 01 Bar \"" and
    // then "01 Bar". A single quote is no pair and stays.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"01 Bar", L"01 Bar"},
        {L"  01 Bar \t", L"01 Bar"},
        {L"01 Bar\t12 KB\t2024-01-01", L"01 Bar"},
        {L"\"01 Bar\"", L"01 Bar"},
        {L"\" 01 Bar \"\tx", L"01 Bar"},
        {L"\"", L"\""},
        {L"\"\"", L""},
        {L"\"a", L"\"a"},
        {L"[..]", L"[..]"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(ItemTextAsName(text), name) << U8(text);
}

TEST(HotkeyDecision, OnlyAListThatShowsTheLastListingIsOurs) {
    using Items = std::vector<std::optional<std::wstring>>;
    const std::vector<std::wstring> listed{L"00 Foo", L"01 Bar", L"Zed (off)"};
    EXPECT_TRUE(ItemsMirrorListing(Items{L"..", L"00 Foo", L"01 Bar", L"Zed (off)"}, listed, {}));
    EXPECT_TRUE(ItemsMirrorListing(Items{L"[..]", L"zed (OFF)", L"01 bar", L"00 FOO"}, listed, {})) << "any order and case";
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"01 Bar", L"readme.txt"}, listed, {}));
    // Three names after the parent, as many as were listed, so the count alone would accept this
    // list; the foreign name decides.
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"00 Foo", L"01 Bar", L"notes.txt"}, listed, {}));
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"00 Foo", L"01 Bar", L"Zed (off)", L"x"}, listed, {}));
    EXPECT_FALSE(ItemsMirrorListing(Items{L"00 Foo", L"01 Bar", L"Zed (off)", L".."}, listed, {})) << "\"..\" first";
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"00 Foo", std::nullopt, L"Zed (off)"}, listed, {})) << "unreadable";
    // A parent entry alone proves nothing, as any empty folder looks like that.
    EXPECT_FALSE(ItemsMirrorListing(Items{L".."}, {}, {}));

    // Folders may be shown in brackets; files may not.
    const std::vector<std::wstring> root{L"By extension", L"WLX 00 Foo", L"Settings"};
    EXPECT_TRUE(ItemsMirrorListing(Items{L"[..]", L"[By extension]", L"WLX 00 Foo", L"Settings"}, root, {L"By extension"}));
    EXPECT_TRUE(ItemsMirrorListing(Items{L"..", L"By extension", L"WLX 00 Foo", L"Settings"}, root, {L"By extension"}));
    // The third argument names the folders. With none given, the brackets count as part of the
    // name and it no longer matches.
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"[By extension]", L"WLX 00 Foo", L"Settings"}, root, {}));
    EXPECT_FALSE(ItemsMirrorListing(Items{L"..", L"By extension", L"[WLX 00 Foo]", L"Settings"}, root, {L"By extension"}));
}

// The focused list box of this thread, read through the window messages: only the caret on ".." of
// a list that shows the last listing opens the settings.
TEST(HotkeyDecision, OwnListingFocusedWithTheCaretOnTheParent) {
    HWND top = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // Without LBS_SORT the items stay in the order they are added, which keeps ".." at index 0.
    HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(top && list);
    for (const wchar_t* item : {L"..", L"00 Foo", L"01 Bar"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(list);
    ASSERT_EQ(GetFocus(), list);
    RecordListing(L"\\Lister", {L"00 Foo", L"01 Bar"});

    HWND found = nullptr;
    // In a single-selection list box this moves the caret along with the selection.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    EXPECT_TRUE(IsOwnListingFocused(found));
    EXPECT_EQ(found, top);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    EXPECT_FALSE(IsOwnListingFocused(found)) << "caret on an entry";
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // The caret is back on the parent, so only the third name, which the list box does not show,
    // can cause the refusal.
    RecordListing(L"\\Lister", {L"00 Foo", L"01 Bar", L"02 Baz"});
    EXPECT_FALSE(IsOwnListingFocused(found)) << "another item count";
    RecordListing(L"\\Lister", {});
    EXPECT_FALSE(IsOwnListingFocused(found)) << "nothing listed";
    SendMessageW(list, LB_DELETESTRING, 0, 0);
    SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"[..]"));
    // Deleting the selected item took the selection with it, so it is set again on the new parent
    // text.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    RecordListing(L"\\Lister", {L"00 Foo", L"01 Bar"});
    EXPECT_TRUE(IsOwnListingFocused(found)) << "\"[..]\" as the parent";
    DestroyWindow(top);
    EXPECT_FALSE(IsOwnListingFocused(found));
    // The call before had stored the top window here; a failed check must not leave that destroyed
    // handle behind.
    EXPECT_EQ(found, nullptr);
}

TEST(HotkeyDecision, AnActionThatThrowsCountsAsACrash) {
    // The pointer is global, so it is put back at the end. The checks in between are EXPECTs,
    // which do not leave the test before that.
    bool (*const saved)(int) = HotkeyAction;
    // The return type is spelled out because a body that only throws would be deduced as void and
    // not fit the pointer.
    HotkeyAction = [](int) -> bool { throw std::runtime_error("broken"); };
    bool crashed = false;
    EXPECT_FALSE(RunHotkeyActionGuarded(1, crashed));
    EXPECT_TRUE(crashed);
    HotkeyAction = [](int delta) { return delta == 0; };
    crashed = false;
    EXPECT_TRUE(RunHotkeyActionGuarded(0, crashed));
    // False without a crash: the action merely declined, so callers need the flag to tell the two
    // apart.
    EXPECT_FALSE(RunHotkeyActionGuarded(-1, crashed));
    EXPECT_FALSE(crashed);
    HotkeyAction = saved;
}
