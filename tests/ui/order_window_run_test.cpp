// The order window's real modal loop under Xvfb, driven by a thread timer that posts mouse and key
// messages; what it returns, what it writes to wincmd.ini, the restart notice and the panel refresh
// that reaches the test host's window.

#include "config/change_fixture.h"
#include "config/plugin_file.h"
#include "filesystem/host_link.h"
#include "filesystem/listings.h"
#include "host/tc_host.h"
#include "ui/order_window.h"
#include "ui/order_window_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A script of steps run from a thread timer inside the window's modal loop. Each step gets the order
// window (null while none is open) and returns true when it is done; the next tick runs the next step.
class TimerScript {
public:
    using Step = std::function<bool(HWND orderWindow)>;

    explicit TimerScript(std::vector<Step> steps) : steps_(std::move(steps)), start_(GetTickCount()) {
        running_ = this;
        timer_ = SetTimer(nullptr, 0, 15, Tick);
    }
    ~TimerScript() {
        KillTimer(nullptr, timer_);
        running_ = nullptr;
    }
    TimerScript(const TimerScript&) = delete;
    TimerScript& operator=(const TimerScript&) = delete;
    bool Finished() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        TimerScript* script = running_;
        if (!script || script->Finished()) return;
        HWND window = FindThreadWindow(L"TovrelWfxOrder_");
        if (GetTickCount() - script->start_ > 15000) {  // stuck: close what is open so the test ends
            if (HWND box = FindThreadWindow(L"#32770")) PostMessageW(box, WM_COMMAND, IDOK, 0);
            if (window) PostMessageW(window, WM_CLOSE, 0, 0);
            return;
        }
        if (script->steps_[script->next_](window)) ++script->next_;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    DWORD start_;
    UINT_PTR timer_ = 0;
    static TimerScript* running_;

public:
    // A window of this thread whose class name starts with the prefix.
    static HWND FindThreadWindow(const wchar_t* prefix) {
        struct Search {
            std::wstring prefix;
            HWND found = nullptr;
        } search{prefix};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM context) -> BOOL {
                auto* s = reinterpret_cast<Search*>(context);
                wchar_t name[128] = {};
                GetClassNameW(window, name, 128);
                if (std::wstring(name).rfind(s->prefix, 0) != 0) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};
TimerScript* TimerScript::running_ = nullptr;

OrderWindowState& StateOf(HWND window) {
    return *reinterpret_cast<OrderWindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void PostMouse(HWND window, UINT message, POINT point, WPARAM keys = MK_LBUTTON) {
    PostMessageW(window, message, keys, MAKELPARAM(point.x, point.y));
}

// Drags row `from` of the current tab onto row `to` and lets go.
TimerScript::Step DragRow(int from, int to) {
    return [from, to](HWND window) {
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

TimerScript::Step Key(UINT key, bool ctrl = false) {
    return [key, ctrl](HWND window) {
        if (!window) return false;
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(window, WM_KEYDOWN, key, 1);
        return true;
    };
}

// Waits for a message box, keeps its text and closes it.
TimerScript::Step AnswerMessageBox(std::vector<std::wstring>& texts) {
    return [&texts](HWND) {
        HWND box = TimerScript::FindThreadWindow(L"#32770");
        if (!box) return false;
        wchar_t text[512] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        texts.push_back(text);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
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
                        [&](HWND window) {
                            parentDisabled = !IsWindowEnabled(parent);
                            iniWhileOpen = f.Ini();
                            return window != nullptr;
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
    EXPECT_FALSE(TimerScript::FindThreadWindow(L"TovrelWfxOrder_")) << "the window is gone";

    // The class stays registered under the module's name (this program's, as the code is linked in).
    const std::wstring className =
        OrderWindowClassNameFor(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr)), OwnMachineType);
    EXPECT_EQ(std::wstring(OrderWindowClassName), className);
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &info));
}

TEST(OrderWindowRun, EscapeClosesWithoutWriting) {
    RunFixture f(kListersAndContent);
    int32_t firstTab = -1;
    TimerScript script({[&](HWND window) {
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
// clears the listings, gives the notice and refreshes; no plugin needed a move.
TEST(OrderWindowRun, ATabMovedAndMovedBackStillRefreshes) {
    RunFixture f(kListersAndContent);
    TimerScript script({Key(VK_DOWN, true), Key(VK_UP, true), Key(VK_RETURN)});
    EXPECT_TRUE(ShowOrderWindow(f.host.window(), Content));
    EXPECT_EQ(f.Refreshes(), 1);
    EXPECT_EQ(LoggedTexts.size(), 1u);
    EXPECT_EQ(f.Ini(), f.ini);
}

// The button is still down when Tab switches to the next tab: the drag ends there and then (capture,
// timer, dragged row), and letting go over the content tab's rows moves nothing.
TEST(OrderWindowRun, SwitchingTabsMidDragEndsTheDrag) {
    RunFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx", "3=c:\\p\\d.wlx",
                        "4=c:\\p\\e.wlx", "5=c:\\p\\f.wlx", "[ContentPlugins]", "0=c:\\p\\x.wdx", "1=c:\\p\\y.wdx"}));
    bool capturedWhileDragging = false, timerAfterSwitch = true, captureAfterSwitch = true;
    int32_t sourceAfterSwitch = 0;
    TimerScript script({[&](HWND window) {
                            if (!window) return false;
                            const OrderWindowState& state = StateOf(window);
                            const POINT start = RowPoint(state, 5);
                            PostMouse(window, WM_LBUTTONDOWN, start);
                            PostMouse(window, WM_MOUSEMOVE, {start.x, start.y - 20});
                            return true;
                        },
                        [&](HWND window) {
                            capturedWhileDragging = StateOf(window).dragging && GetCapture() == window;
                            PostMessageW(window, WM_KEYDOWN, VK_TAB, 1);
                            return true;
                        },
                        [&](HWND window) {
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

TEST(OrderWindowRun, AFailedTabIsReportedOnceAndTheRestIsNotWritten) {
    RunFixture f(kListersAndContent);
    std::optional<WriteLock> lock;
    std::vector<std::wstring> messages;
    TimerScript script({DragRow(0, 1), Key(VK_TAB), DragRow(1, 0),
                        [&](HWND window) {
                            lock.emplace(f.host.WincmdIni());
                            return PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1) != FALSE;
                        },
                        AnswerMessageBox(messages)});
    EXPECT_TRUE(ShowOrderWindow(f.host.window(), Lister));
    lock.reset();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"cannot write"), std::wstring::npos) << U8(messages[0]);
    EXPECT_EQ(f.Ini(), f.ini) << "the content tab was not written";
    EXPECT_EQ(f.Refreshes(), 1);
    EXPECT_EQ(LoggedTexts.size(), 1u);
}

TEST(OrderWindowRun, WithoutWincmdIniTheWindowDoesNotOpen) {
    TcFolder tc;  // no wincmd.ini in it
    std::vector<std::wstring> messages;
    bool windowSeen = false;
    TimerScript script({[&](HWND window) {
        windowSeen = windowSeen || window;
        return AnswerMessageBox(messages)(window);
    }});
    EXPECT_FALSE(ShowOrderWindow(nullptr, Lister));
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Total Commander's wincmd.ini was not found."});
    EXPECT_FALSE(windowSeen);
}
