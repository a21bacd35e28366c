// The order window's real modal loop under Xvfb, driven by a thread timer that posts mouse and key
// messages; what it returns, what it writes to wincmd.ini, the restart notice and the panel refresh
// that reaches the test host's window.

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "config/change_fixture.h"
#include "config/string_helpers.h"
#include "host/tc_host.h"
#include "host_link/host.h"
#include "support/window_driver.h"
#include "tree/listings.h"
#include "ui/order_texts.h"
#include "ui/order_window.h"
#include "ui/order_window_support.h"
#include "ui/settings_dialog.h"
#include "ui/window_class.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr wchar_t kOrderClass[] = L"TovrelWfxOrder_";

HWND OrderWindow() { return FindThreadWindow(kOrderClass); }

OrderWindowState& StateOf(HWND window) {
    return *reinterpret_cast<OrderWindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void PostMouse(HWND window, UINT message, POINT point, WPARAM keys = MK_LBUTTON) {
    PostMessageW(window, message, keys, MAKELPARAM(point.x, point.y));
}

// Drags row `from` of the current tab onto row `to` and lets go.
ScriptStep DragRow(int from, int to) {
    return [from, to] {
        HWND window = OrderWindow();
        if (!window) return false;
        const OrderWindowState& state = StateOf(window);
        const POINT start = RowPoint(state, from), end = RowPoint(state, to);
        PostMouse(window, WM_LBUTTONDOWN, start);
        PostMouse(window, WM_MOUSEMOVE, {start.x, start.y + (end.y > start.y ? 10 : -10)});
        PostMouse(window, WM_MOUSEMOVE, end);
        PostMouse(window, WM_LBUTTONUP, end, 0);
        return true;
    };
}

ScriptStep Key(UINT key, bool ctrl = false) {
    return [key, ctrl] {
        HWND window = OrderWindow();
        if (!window) return false;
        SetModifierKeys(ctrl, false, false);
        PostKey(window, key);
        return true;
    };
}

// Waits for a message box, keeps its text and closes it.
ScriptStep CloseMessageBox(std::vector<std::wstring>& texts) {
    return [&texts] {
        HWND box = FindMessageBox();
        if (!box) return false;
        texts.push_back(MessageBoxText(box));
        AnswerMessageBox(box, IDOK);
        return true;
    };
}

std::vector<std::wstring> LoggedTexts;
void WINAPI RecordLog(int, int, WCHAR* text) { LoggedTexts.push_back(text); }

// A test host (its panel window is the parent) over a Total Commander folder with this wincmd.ini;
// the restart notice of this program's module is recorded.
struct RunFixture {
    tchost::TcHost host;
    std::string ini;

    explicit RunFixture(const std::string& wincmd) : ini(wincmd) {
        std::wstring error;
        EXPECT_TRUE(host.Start(tchost::HostOptions(), error)) << U8(error);
        WriteBytes(host.WincmdIni(), ini);
        Host.LogProcW = RecordLog;
        RestartNoticeShown = false;
        LoggedTexts.clear();
    }
    ~RunFixture() { Host.LogProcW = nullptr; }
    std::string Ini() const { return ReadBytes(host.WincmdIni()); }
    int Refreshes() {
        host.PumpMessages();
        return host.refreshCount;
    }
};

const std::string kListersAndContent =
    Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "0_detect=\"EXT=\"A\"\"", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx",
           "[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx", "[FileSystemPlugins]", "fs=c:\\p\\fs.wfx"});

std::vector<std::wstring> ListedNames(int type) {
    std::vector<std::wstring> names;
    for (const ListingEntry& entry : GetTypeListing(type, false).entries) names.push_back(entry.displayName);
    return names;
}

}  // namespace

TEST(OrderWindowRun, ADraggedRowIsWrittenAfterOkAndThePanelRereads) {
    RunFixture f(kListersAndContent);
    HWND parent = f.host.fileList();  // a child: the refresh goes to its root owner, the panel window
    ASSERT_TRUE(parent);
    EXPECT_EQ(ListedNames(Lister), (std::vector<std::wstring>{L"00 a", L"01 b", L"02 c"}));

    bool parentDisabled = false;
    std::string iniWhileOpen;
    TimerScript script({DragRow(0, 2),
                        [&] {
                            parentDisabled = !IsWindowEnabled(parent);
                            iniWhileOpen = f.Ini();
                            return OrderWindow() != nullptr;
                        },
                        Key(VK_RETURN)});
    EXPECT_TRUE(ShowOrderWindow(parent, Lister));
    EXPECT_TRUE(script.Finished());

    EXPECT_TRUE(parentDisabled);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(iniWhileOpen, f.ini) << "nothing is written while the window is open";
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\b.wlx", "1=c:\\p\\c.wlx", "2=c:\\p\\a.wlx",
                              "2_detect=\"EXT=\"A\"\"", "[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx",
                              "[FileSystemPlugins]", "fs=c:\\p\\fs.wfx"}));
    EXPECT_EQ(f.Refreshes(), 1);
    EXPECT_EQ(LoggedTexts, std::vector<std::wstring>{L"Total Commander applies plugin changes after a restart."});
    EXPECT_EQ(ListedNames(Lister), (std::vector<std::wstring>{L"00 b", L"01 c", L"02 a"})) << "listings cleared";
    EXPECT_FALSE(OrderWindow()) << "the window is gone";

    // The class stays registered under the module's name (this program's, as the code is linked in).
    const std::wstring className =
        FormatWindowClassName(kOrderClass, reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr)));
    EXPECT_EQ(std::wstring(OrderWindowClassName), className);
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &info));
}

TEST(OrderWindowRun, EscapeClosesWithoutWriting) {
    RunFixture f(kListersAndContent);
    int32_t firstTab = -1;
    TimerScript script({[&] {
                            HWND window = OrderWindow();
                            if (!window) return false;
                            firstTab = StateOf(window).currentTab;
                            return true;
                        },
                        Key(VK_DOWN, true), Key(VK_ESCAPE)});
    EXPECT_FALSE(ShowOrderWindow(f.host.window(), Content));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(firstTab, 1) << "opens on the content tab";
    EXPECT_EQ(f.Ini(), f.ini);
    EXPECT_FALSE(FileExistsW(f.host.WincmdIni() + L".tovrel-bak"));
    EXPECT_EQ(f.Refreshes(), 0);
    EXPECT_TRUE(LoggedTexts.empty());
}

// Down and back up on the content tab: the order is as before, yet the tab was changed, so OK
// clears the listings and refreshes; no plugin needed a move, no file changed, and so there is no
// restart notice.
TEST(OrderWindowRun, ATabMovedAndMovedBackStillRefreshes) {
    RunFixture f(kListersAndContent);
    TimerScript script({Key(VK_DOWN, true), Key(VK_UP, true), Key(VK_RETURN)});
    EXPECT_TRUE(ShowOrderWindow(f.host.window(), Content));
    EXPECT_EQ(f.Refreshes(), 1);
    EXPECT_TRUE(LoggedTexts.empty());
    EXPECT_EQ(f.Ini(), f.ini);
    EXPECT_FALSE(FileExistsW(f.host.WincmdIni() + L".tovrel-bak"));
}

// The button is still down when Tab switches to the next tab: the drag ends there and then (capture,
// timer, dragged row), and letting go over the content tab's rows moves nothing.
TEST(OrderWindowRun, SwitchingTabsMidDragEndsTheDrag) {
    RunFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx", "3=c:\\p\\d.wlx",
                        "4=c:\\p\\e.wlx", "5=c:\\p\\f.wlx", "[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx"}));
    bool capturedWhileDragging = false, timerAfterSwitch = true, captureAfterSwitch = true;
    int32_t sourceAfterSwitch = 0;
    auto pressAndMove = [](HWND window) {
        const POINT start = RowPoint(StateOf(window), 5);
        PostMouse(window, WM_LBUTTONDOWN, start);
        PostMouse(window, WM_MOUSEMOVE, {start.x, start.y - 20});
    };
    int pressesLeft = 20;
    TimerScript script({[&] {
                            HWND window = OrderWindow();
                            if (!window) return false;
                            pressAndMove(window);
                            return true;
                        },
                        [&] {
                            HWND window = OrderWindow();
                            capturedWhileDragging = StateOf(window).dragging && GetCapture() == window;
                            // Another test's window on the shared screen can take the focus, and wine
                            // then cancels the capture (the drag ends, as it should): press again.
                            if (!capturedWhileDragging && --pressesLeft > 0) {
                                pressAndMove(window);
                                return false;
                            }
                            PostKey(window, VK_TAB);
                            return true;
                        },
                        [&] {
                            HWND window = OrderWindow();
                            const OrderWindowState& state = StateOf(window);
                            sourceAfterSwitch = state.dragSource;
                            captureAfterSwitch = GetCapture() == window;
                            timerAfterSwitch = KillTimer(window, 1) != FALSE;  // false: no timer was running
                            PostMouse(window, WM_MOUSEMOVE, RowPoint(state, 0));
                            PostMouse(window, WM_LBUTTONUP, RowPoint(state, 0), 0);
                            return true;
                        },
                        Key(VK_RETURN)});
    EXPECT_FALSE(ShowOrderWindow(f.host.window(), Lister)) << "no tab changed";
    EXPECT_TRUE(capturedWhileDragging);
    EXPECT_FALSE(captureAfterSwitch);
    EXPECT_FALSE(timerAfterSwitch);
    EXPECT_EQ(sourceAfterSwitch, -1);
    EXPECT_EQ(f.Ini(), f.ini);
    EXPECT_EQ(f.Refreshes(), 0);
}

namespace {

// Opens the window on the lister tab, drags a row there and on the content tab, and presses OK while
// another program holds `locked` open for writing; the texts of the message boxes shown.
std::vector<std::wstring> OkWithBothTabsChangedWhileLocked(RunFixture& f, const std::wstring& locked) {
    std::optional<WriteLock> lock;
    std::vector<std::wstring> messages;
    TimerScript script({DragRow(0, 1), Key(VK_TAB), DragRow(1, 0),
                        [&] {
                            lock.emplace(locked);
                            PostKey(OrderWindow(), VK_RETURN);
                            return true;
                        },
                        CloseMessageBox(messages)});
    EXPECT_TRUE(ShowOrderWindow(f.host.window(), Lister));
    return messages;
}

}  // namespace

TEST(OrderWindowRun, AFailedTabIsReportedOnceAndTheRestIsNotWritten) {
    RunFixture f(kListersAndContent);
    const std::vector<std::wstring> messages = OkWithBothTabsChangedWhileLocked(f, f.host.WincmdIni());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ConfigErrorText(StoreErrorToken({StoreFailure::CannotWrite, f.host.WincmdIni(), 32})));
    EXPECT_EQ(f.Ini(), f.ini) << "the content tab was not written";
    EXPECT_EQ(f.Refreshes(), 1);
    EXPECT_TRUE(LoggedTexts.empty()) << "no file changed";
}

// A tab saved before the one that failed is named in the message: the failure's "nothing was changed"
// is about its own tab.
TEST(OrderWindowRun, ATabSavedBeforeTheFailedOneIsNamed) {
    RunFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "[ContentPlugins]",
                        "RedirectSection=%COMMANDER_PATH%\\content.ini"}));
    const std::wstring contentIni = DirectoryPart(f.host.WincmdIni()) + L"\\content.ini";
    const std::string content = Lines({"[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx"});
    WriteBytes(contentIni, content);
    const std::vector<std::wstring> messages = OkWithBothTabsChangedWhileLocked(f, contentIni);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ConfigErrorText(StoreErrorToken({StoreFailure::CannotWrite, contentIni, 32})) +
                               L"\r\n\r\n" + OrderSavedTabsText({0}));
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\b.wlx", "1=c:\\p\\a.wlx", "[ContentPlugins]",
                              "RedirectSection=%COMMANDER_PATH%\\content.ini"}));
    EXPECT_EQ(ReadBytes(contentIni), content);
}

TEST(OrderWindowRun, WithoutWincmdIniTheWindowDoesNotOpen) {
    TcFolder tc;  // no wincmd.ini in it
    std::vector<std::wstring> messages;
    bool windowSeen = false;
    TimerScript script({[&] {
        windowSeen = windowSeen || OrderWindow();
        return CloseMessageBox(messages)();
    }});
    EXPECT_FALSE(ShowOrderWindow(nullptr, Lister));
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Total Commander's wincmd.ini was not found."});
    EXPECT_FALSE(windowSeen);
}

// Through the DLL: FsConfigure opens the settings, whose Open button on the Order page opens the
// order window over them. Its change is written when it closes, the panel (the root owner of the
// settings dialog) rereads, and the class goes away with the module.
TEST(OrderWindowRun, OpenedFromTheSettingsDialogOfTheDll) {
    RunFixture f(kListersAndContent);
    CustomDialog geometry;  // where the settings dialog puts its tabs and buttons
    BuildUiTheme(geometry.theme, nullptr, ThemeAuto);
    BuildSettingsDialog(geometry, ManagerSettings(), L"C:\\fsplugin.ini");
    LayoutSettingsDialog(geometry);
    const POINT orderTab = CenterOf(geometry.pageTabRects[PageOrder]);
    const POINT openButton = CenterOf(geometry.sections[PageOrder].items[0].controlRect);
    const POINT cancel = CenterOf(geometry.cancelRect);
    ASSERT_EQ(geometry.sections[PageOrder].items[0].id, kOrderWindowButtonId);

    TimerScript script({ClickIn(L"TovrelWfxDlg_", [&] { return orderTab; }),
                        ClickIn(L"TovrelWfxDlg_", [&] { return openButton; }), Key(VK_DOWN, true), Key(VK_RETURN),
                        [] { return OrderWindow() == nullptr; }, ClickIn(L"TovrelWfxDlg_", [&] { return cancel; })});
    EXPECT_EQ(f.host.Configure(), 0);
    EXPECT_TRUE(script.Finished());
    SetModifierKeys(false, false, false);

    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\b.wlx", "1=c:\\p\\a.wlx", "1_detect=\"EXT=\"A\"\"",
                              "2=c:\\p\\c.wlx", "[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx",
                              "[FileSystemPlugins]", "fs=c:\\p\\fs.wfx"}));
    EXPECT_EQ(f.Refreshes(), 1) << "the settings were cancelled: only the order window's refresh";
    ASSERT_EQ(f.host.logs.size(), 1u);
    EXPECT_EQ(f.host.logs[0].text, L"Total Commander applies plugin changes after a restart.");

    const HMODULE module = f.host.module();
    const std::wstring className = FormatWindowClassName(kOrderClass, reinterpret_cast<uintptr_t>(module));
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(module, className.c_str(), &info));
    f.host.Unload();
    EXPECT_FALSE(GetClassInfoExW(module, className.c_str(), &info));
}
