// The hotkeys end to end: the real plugin in the test host, its panel shown and focused, keys typed
// with SendInput (the way a person's keys reach Total Commander's thread and its keyboard hook).
// One shown window serves many cases: closing one costs wine about two seconds.

#include "filesystem/plugin_host_fixture.h"

#include <gtest/gtest.h>

using tchost::ModAlt;
using tchost::ModCtrl;
using tchost::ModShift;

namespace {

using Items = std::vector<std::wstring>;

Items ListerItems(std::initializer_list<const wchar_t*> names) {
    Items items{L".."};
    for (const wchar_t* name : names) items.push_back(name);
    return items;
}

// The host's panel on a folder with the caret on a named item.
void ShowWithCaret(tchost::TcHost& host, const std::wstring& folder, const std::wstring& item) {
    ASSERT_TRUE(host.ShowFolder(folder));
    Items items = host.PanelItems();
    auto at = std::find(items.begin(), items.end(), item);
    ASSERT_NE(at, items.end()) << U8(item);
    host.SetCaret(static_cast<int>(at - items.begin()));
    host.FocusPanel();
}

std::wstring CaretItem(tchost::TcHost& host) {
    Items items = host.PanelItems();
    int caret = host.Caret();
    return caret >= 0 && caret < static_cast<int>(items.size()) ? items[static_cast<size_t>(caret)] : L"(none)";
}

}  // namespace

TEST(Hotkeys, ReorderAndToggleMoveThePluginAndTheCaretFollowsIt) {
    PluginHost p("ReorderHotkey=1\r\n", true);
    tchost::TcHost& host = p.host;

    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    const int refreshes = host.refreshCount;
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz", "Bar"})));
    EXPECT_EQ(host.PanelItems(), ListerItems({L"00 Foo", L"01 Baz", L"02 Bar", L"Zed (off)"}));
    EXPECT_EQ(CaretItem(host), L"02 Bar");
    EXPECT_EQ(host.refreshCount, refreshes + 1) << "the reread is sent";

    ASSERT_TRUE(host.PressKey(VK_UP, ModCtrl | ModAlt));
    ASSERT_TRUE(host.PressKey(VK_UP, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"})));
    EXPECT_EQ(CaretItem(host), L"00 Bar");

    // At the top: swallowed, nothing changes.
    ASSERT_TRUE(host.PressKey(VK_UP, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"})));
    EXPECT_EQ(CaretItem(host), L"00 Bar");
    // With Shift as well the modifiers do not match: the key reaches the list, which moves its caret.
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt | ModShift));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"})));
    EXPECT_EQ(CaretItem(host), L"01 Foo");
    host.SetCaret(1);

    // Holding the keys moves it again on each repeat.
    ASSERT_TRUE(host.SendKeys({{VK_CONTROL, true}, {VK_MENU, true}, {VK_DOWN, true}, {VK_DOWN, true},
                               {VK_DOWN, false}, {VK_MENU, false}, {VK_CONTROL, false}}));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz", "Bar"})));
    EXPECT_EQ(CaretItem(host), L"02 Bar");

    // Ctrl+Del switches it off; the caret finds it under its new name and place.
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl, 300));
    EXPECT_EQ(p.Ini(), IniWithSection("InactivePlugins",
                                      "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\r\n"
                                      "ListerPlugins;%COMMANDER_PATH%\\p\\Bar.wlx;2;=\r\n",
                                      IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"}))));
    EXPECT_EQ(host.PanelItems(), ListerItems({L"00 Foo", L"01 Baz", L"Bar (off)", L"Zed (off)"}));
    EXPECT_EQ(CaretItem(host), L"Bar (off)");

    // And on again, back at its place; the caret moves up to it.
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl, 300));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz", "Bar"})));
    EXPECT_EQ(CaretItem(host), L"02 Bar");

    // Del alone and Ctrl+Shift+Del are Total Commander's.
    ASSERT_TRUE(host.PressKey(VK_DELETE, 0));
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl | ModShift));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz", "Bar"})));
    EXPECT_TRUE(p.Messages().empty());
}
