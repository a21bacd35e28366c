// The hotkeys end to end: the real plugin in the test host, its panel shown and focused, keys typed
// with SendInput (the way a person's keys reach Total Commander's thread and its keyboard hook).
// One shown window serves many cases: closing one costs wine about two seconds.

#include "exports/plugin_host_fixture.h"
#include "support/window_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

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

// Keys typed with SendInput go to the foreground window of the typing thread's desktop. Each test
// process types on a desktop of its own, so that windows of tests running beside it (message boxes,
// dialogs) cannot take the keys.
struct PrivateDesktop {
    HDESK desktop = nullptr;
    PrivateDesktop() {
        std::wstring name = L"tovrel-keys-" + std::to_wstring(GetCurrentProcessId());
        desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        EXPECT_NE(desktop, nullptr);
        EXPECT_TRUE(SetThreadDesktop(desktop)) << GetLastError();
    }
};

// wincmd.ini of the fixture after Ctrl+Del on "01 Bar".
std::string BarOffIni() {
    return IniWithSection("InactivePlugins",
                          "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\r\n"
                          "ListerPlugins;%COMMANDER_PATH%\\p\\Bar.wlx;1;=\r\n",
                          IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"})));
}

// Total Commander's own code probes memory and handles the fault itself, as Windows' IsBadReadPtr
// does, here under a lock of its own: a window procedure put in front of one of the host's windows
// that probes on one message before passing it on.
class HostProbe {
public:
    HostProbe(HWND window, UINT message) : window_(window), message_(message) {
        InitializeCriticalSection(&lock_);
        SetPropW(window_, kProperty, this);
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProbe::Proc)));
    }
    ~HostProbe() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(window_, kProperty);
        DeleteCriticalSection(&lock_);
    }
    HostProbe(const HostProbe&) = delete;
    HostProbe& operator=(const HostProbe&) = delete;

    int started = 0;
    int returned = 0;  // probes that came back to the host's code
    // Whether another thread can take the host's lock now.
    bool LockFree() {
        bool free = false;
        std::thread([&] {
            if (TryEnterCriticalSection(&lock_)) {
                free = true;
                LeaveCriticalSection(&lock_);
            }
        }).join();
        return free;
    }

private:
    static constexpr const wchar_t* kProperty = L"tovrel-test-host-probe";
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* probe = static_cast<HostProbe*>(GetPropW(window, kProperty));
        if (message == probe->message_) {
            EnterCriticalSection(&probe->lock_);
            ++probe->started;
            IsBadReadPtr(reinterpret_cast<const void*>(16), 4);
            ++probe->returned;
            LeaveCriticalSection(&probe->lock_);
        }
        return CallWindowProcW(probe->original_, window, message, wParam, lParam);
    }
    HWND window_;
    UINT message_;
    WNDPROC original_ = nullptr;
    CRITICAL_SECTION lock_;
};

// Total Commander's reread command (WM_USER+51 with 540) as a case needs it: put in front of the
// panel window, it either drops the command (the panel goes on showing the old names until the case
// lists the folder again, as a host that rereads later) or carries it out and then gives the focus
// to another window (the user went on to the other panel).
class RereadCommand {
public:
    RereadCommand(HWND window, HWND focusAfter) : window_(window), focusAfter_(focusAfter) {
        SetPropW(window_, kProperty, this);
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RereadCommand::Proc)));
    }
    ~RereadCommand() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(window_, kProperty);
    }
    RereadCommand(const RereadCommand&) = delete;
    RereadCommand& operator=(const RereadCommand&) = delete;

private:
    static constexpr const wchar_t* kProperty = L"tovrel-test-reread-command";
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* command = static_cast<RereadCommand*>(GetPropW(window, kProperty));
        if (message != tchost::WM_TC_COMMAND || wParam != tchost::cm_RereadSource)
            return CallWindowProcW(command->original_, window, message, wParam, lParam);
        if (!command->focusAfter_) return 0;
        const LRESULT result = CallWindowProcW(command->original_, window, message, wParam, lParam);
        SetFocus(command->focusAfter_);
        return result;
    }
    HWND window_;
    HWND focusAfter_;
    WNDPROC original_ = nullptr;
};

}  // namespace

TEST(Hotkeys, ReorderAndToggleMoveThePluginAndTheCaretFollowsIt) {
    PrivateDesktop desktop;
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

TEST(Hotkeys, EachFolderOnlyItsOwnListAndNothingBeforeTheFirstListing) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\n", true);
    tchost::TcHost& host = p.host;

    // File-system plugins swap their line slots; the comment between stays where it is.
    ShowWithCaret(host, L"\\File system", L"00 Net");
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("FileSystemPlugins", "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n"
                                                           "; a comment between\r\n"
                                                           "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"));
    EXPECT_EQ(CaretItem(host), L"01 Net");
    std::string ini = p.Ini();

    ShowWithCaret(host, L"\\Content", L"00 Info");
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("ContentPlugins", NumberedLines({"Meta", "Info"}, "wdx"), ini));
    EXPECT_EQ(CaretItem(host), L"01 Info");
    ini = p.Ini();

    // Packers have no order and are not switched by the hotkeys.
    ShowWithCaret(host, L"\\Packer", L"Zipper");
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), ini);

    // Another list of the same window (the other panel) whose caret item is named like a plugin of
    // the last listing: not this file system's list, the keys pass on.
    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    HWND other = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host.window(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    for (const std::vector<const wchar_t*>& items :
         {std::vector<const wchar_t*>{L"..", L"01 Bar", L"readme.txt"},
          std::vector<const wchar_t*>{L"..", L"00 Foo", L"01 Bar", L"02 Baz", L"notes.txt"}}) {
        SendMessageW(other, LB_RESETCONTENT, 0, 0);
        for (const wchar_t* item : items) SendMessageW(other, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(other, LB_SETCURSEL, 1 + (items.size() > 3 ? 1 : 0), 0);
        SetFocus(other);
        ASSERT_EQ(GetFocus(), other);
        ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
        ASSERT_TRUE(host.PressKey(VK_UP, ModCtrl | ModAlt));
        EXPECT_EQ(p.Ini(), ini) << items.size() << " items";
    }
    DestroyWindow(other);

    // The list view's root lists every plugin; there the type code leads the name.
    WriteBytes(p.tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nReorderHotkey=1\r\nView=1\r\nListShowNumber=1\r\n");
    ASSERT_TRUE(host.SetDefaultParams(U8(host.FsPluginIni())));
    ShowWithCaret(host, L"\\", L"WLX 01 Bar");
    ASSERT_TRUE(host.PressKey(VK_UP, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"}), ini));
    EXPECT_EQ(CaretItem(host), L"WLX 00 Bar");
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl, 300));
    EXPECT_EQ(CaretItem(host), L"WLX Bar (off)");
    ini = p.Ini();

    // A module loaded afresh has listed nothing yet: every key passes on.
    std::wstring error;
    ASSERT_TRUE(host.Reload(error)) << U8(error);
    ShowWithCaret(host, L"\\Lister", L"WLX 00 Foo");  // the panel only: nothing listed through the new module
    ASSERT_TRUE(host.Reload(error)) << U8(error);
    host.FocusPanel();
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl | ModAlt));
    EXPECT_EQ(p.Ini(), ini);
    EXPECT_TRUE(p.Messages().empty());
}

// A build of the plugin whose reorder and toggle actions fault after releasing the modifiers and
// locking the window: the guard takes the fault, the crash path undoes both and passes the key on,
// and the third crash switches the crashing hotkey off in memory.
TEST(Hotkeys, AnActionThatFaultsIsUndoneAndSwitchedOffAfterTheThirdCrash) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\nReorderKeys=Ctrl\r\n", true, ProgramFolder() + L"\\Tovrel-faulty.wfx64");
    tchost::TcHost& host = p.host;
    const std::string settings = ReadBytes(host.FsPluginIni());
    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    auto actionsRun = [&] {
        std::lock_guard<std::mutex> lock(host.recordsLock);
        return std::count_if(host.logs.begin(), host.logs.end(),
                             [](const tchost::LogCall& call) { return call.text == L"faulting hotkey action"; });
    };

    for (int crash = 1; crash <= 3; ++crash) {
        // Ctrl stays down after Del: the keyboard state the action released it in was restored.
        ASSERT_TRUE(host.SendKeys({{VK_CONTROL, true}, {VK_DELETE, true}, {VK_DELETE, false}}));
        EXPECT_EQ(actionsRun(), crash);
        EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000) << "crash " << crash;
        EXPECT_TRUE(LockWindowUpdate(host.window())) << "the update lock was ended, crash " << crash;
        LockWindowUpdate(nullptr);
        ASSERT_TRUE(host.SendKeys({{VK_CONTROL, false}}));
    }
    // The toggle is off now; the reorder keys still run their action once, and the key goes on to
    // the list (its caret moves down) both when the action crashed and when it no longer runs.
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
    EXPECT_EQ(actionsRun(), 3);
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl));
    EXPECT_EQ(actionsRun(), 4);
    EXPECT_EQ(CaretItem(host), L"02 Baz");
    ASSERT_TRUE(host.PressKey(VK_DOWN, ModCtrl));
    EXPECT_EQ(actionsRun(), 4);
    EXPECT_EQ(CaretItem(host), L"Zed (off)");

    EXPECT_EQ(p.Ini(), kPluginHostIni);
    EXPECT_EQ(ReadBytes(host.FsPluginIni()), settings) << "switched off in memory only";
}

namespace {

// How often the faulting action of Tovrel-faulty.wfx64 has run.
long FaultingActionsRun(tchost::TcHost& host) {
    std::lock_guard<std::mutex> lock(host.recordsLock);
    return static_cast<long>(std::count_if(host.logs.begin(), host.logs.end(), [](const tchost::LogCall& call) {
        return call.text == L"faulting hotkey action";
    }));
}

// Runs the call on a thread of its own while this thread goes on dispatching its messages. A call
// that has not returned after 20 s waits for a lock that nobody gives back (a change of the
// configuration gives up only after 30 s): the case fails, and as that thread can never end, the
// test program ends with it.
void ExpectReturnsSoon(tchost::TcHost& host, const std::string& what, const std::function<void()>& call) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        call();
        done = true;
    });
    for (int waited = 0; waited < 20000 && !done; waited += 10) host.PumpMessages(10);
    if (done) {
        thread.join();
        return;
    }
    ADD_FAILURE() << what << " did not return";
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
}

}  // namespace

// The action faults while it holds one of the module's locks: the guard gives the lock back before
// the key goes on, so that a rename, a loading of the settings and a listing on another thread, and
// the next export on Total Commander's own thread, all go on at once; the third crash switches the
// hotkey off as before.
TEST(Hotkeys, AFaultUnderALockGivesTheLockBack) {
    PrivateDesktop desktop;
    PluginHost p("", true, ProgramFolder() + L"\\Tovrel-faulty.wfx64");
    tchost::TcHost& host = p.host;
    const std::string settingsIni = U8(host.FsPluginIni());
    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    std::vector<std::string> listers = {"Foo", "Bar", "Baz"};
    long crashes = 0;
    for (const wchar_t* lock : {L"wincmd.ini", L"settings", L"language"}) {
        const std::string name = U8(lock);
        ScopedEnv holding(L"TOVREL_FAULT_HOLDING", lock);
        ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
        ASSERT_EQ(FaultingActionsRun(host), ++crashes) << name;
        if (crashes == 3) {
            // The third crash switched the toggle off (until the settings are loaded again, below):
            // Ctrl+Del runs no action now.
            ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
            EXPECT_EQ(FaultingActionsRun(host), 3);
        }

        // Bar moves to the front and back again, one rename after each crash.
        const bool barFirst = listers[0] == "Bar";
        std::optional<int> renamed;
        ExpectReturnsSoon(host, name + ": a rename on another thread", [&] {
            renamed = host.RenMovFile(barFirst ? L"\\Lister\\00 Bar" : L"\\Lister\\01 Bar",
                                      barFirst ? L"\\Lister\\01 Bar" : L"\\Lister\\00 Bar", true, false);
        });
        std::swap(listers[0], listers[1]);
        EXPECT_EQ(renamed, 0) << name;
        EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines(listers))) << name;
        EXPECT_TRUE(p.Messages().empty()) << name;

        ExpectReturnsSoon(host, name + ": the settings loaded on another thread",
                          [&] { host.SetDefaultParams(settingsIni); });
        size_t listedThere = 0;
        ExpectReturnsSoon(host, name + ": a listing on another thread",
                          [&] { listedThere = host.List(L"\\Lister").items.size(); });
        EXPECT_EQ(listedThere, 4u) << name;
        EXPECT_EQ(host.List(L"\\Lister").items.size(), 4u) << name;
    }
}

// Alt+Enter whose settings window throws (Tovrel-faulty.wfx64's does) goes on to Total Commander,
// and the hotkeys take keys again at once.
TEST(Hotkeys, ASettingsWindowThatThrowsLeavesTheHotkeysWorking) {
    PrivateDesktop desktop;
    PluginHost p("", true, ProgramFolder() + L"\\Tovrel-faulty.wfx64");
    tchost::TcHost& host = p.host;
    auto logged = [&](const wchar_t* text) {
        std::lock_guard<std::mutex> lock(host.recordsLock);
        return std::count_if(host.logs.begin(), host.logs.end(),
                             [text](const tchost::LogCall& call) { return call.text == text; });
    };
    for (int press = 1; press <= 2; ++press) {
        ShowWithCaret(host, L"\\Lister", L"..");
        ASSERT_TRUE(host.PressKey(VK_RETURN, ModAlt, 300));
        EXPECT_EQ(logged(L"throwing settings window"), press);
        ShowWithCaret(host, L"\\Lister", L"01 Bar");
        ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl));
        EXPECT_EQ(FaultingActionsRun(host), press) << "the hotkeys took the key again";
    }
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}

// Alt+Enter with the caret on ".." of the plugin's listing opens the settings (closed here with
// Escape from a thread timer); anywhere else the key is Total Commander's.
TEST(Hotkeys, AltEnterOnTheParentOpensTheSettings) {
    PrivateDesktop desktop;
    PluginHost p("", true);
    tchost::TcHost& host = p.host;
    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    for (const wchar_t* caret : {L"01 Bar", L".."}) {
        ShowWithCaret(host, L"\\Lister", caret);
        bool seen = false;
        TimerScript script({[&] {
                               HWND dialog = FindThreadWindow(L"TovrelWfxDlg_");
                               if (!dialog) return false;
                               seen = true;
                               PostKey(dialog, VK_ESCAPE);
                               return true;
                           }},
                           20, 20000);  // a dialog can take seconds on a busy machine
        ASSERT_TRUE(host.PressKey(VK_RETURN, ModAlt, 300));
        EXPECT_EQ(seen, std::wstring(caret) == L"..") << U8(caret);
        EXPECT_FALSE(script.TimedOut()) << U8(caret);
    }
    // Alt+Ctrl+Enter is not the settings hotkey.
    bool seen = false;
    TimerScript script({[&] {
                           seen = FindThreadWindow(L"TovrelWfxDlg_") != nullptr;
                           return false;
                       }},
                       20, 1000);
    ASSERT_TRUE(host.PressKey(VK_RETURN, ModAlt | ModCtrl, 300));
    EXPECT_FALSE(seen);
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}

// Keys typed into the manager's own windows are theirs: with the reorder keys set to Ctrl alone,
// Ctrl+Down in the order window moves its selected row, and Ctrl+Del there toggles nothing, while the
// panel behind it shows a plugin under its caret.
TEST(Hotkeys, KeysTypedIntoTheManagersWindowsPassTheHook) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\nReorderKeys=Ctrl\r\n", true);
    tchost::TcHost& host = p.host;
    ShowWithCaret(host, L"\\Lister", L"01 Bar");
    auto type = [](WORD key) {
        INPUT inputs[4] = {};
        const WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
        for (int i = 0; i < 4; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = keys[i];
            inputs[i].ki.dwFlags = (i >= 2 ? KEYEVENTF_KEYUP : 0) | (keys[i] == VK_CONTROL ? 0 : KEYEVENTF_EXTENDEDKEY);
        }
        SendInput(4, inputs, sizeof(INPUT));
    };
    HWND order = nullptr;
    TimerScript script({[&] {
                            order = FindThreadWindow(L"TovrelWfxOrder_");
                            if (!order || GetForegroundWindow() != order) return false;
                            type(VK_DOWN);  // moves the first row (Foo) one place down
                            type(VK_DELETE);
                            return true;
                        },
                        [] { return true; },  // a tick for the typed keys to arrive
                        [&] {
                            PostKey(order, VK_RETURN);  // OK: the window writes its order
                            return true;
                        }},
                       50, 10000);
    EXPECT_EQ(host.ExecuteFile(L"\\Order", L"open"), 0);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"})));
    EXPECT_TRUE(p.Messages().empty());
}

// Total Commander's own code raises and handles faults on its thread while a hotkey runs: in its
// list while the plugin moves, in its main window's timer while the settings are open. They stay
// Total Commander's: the plugin moves, the host's probe returns and its lock is free again, no
// crash is counted (the fourth move still runs), and the settings close as usual.
TEST(Hotkeys, FaultsThatTheHostHandlesItselfStayTheHosts) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\n", true);
    tchost::TcHost& host = p.host;
    ShowWithCaret(host, L"\\Lister", L"00 Foo");
    {
        HostProbe probe(host.fileList(), WM_KEYDOWN);
        for (int press = 1; press <= 4; ++press) {
            const bool down = press % 2 == 1;
            ASSERT_TRUE(host.PressKey(down ? VK_DOWN : VK_UP, ModCtrl | ModAlt));
            EXPECT_EQ(p.Ini(), down ? IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"}))
                                    : std::string(kPluginHostIni))
                << "press " << press;
            EXPECT_EQ(CaretItem(host), down ? L"01 Foo" : L"00 Foo") << "press " << press;
        }
        EXPECT_GE(probe.started, 4);
        EXPECT_EQ(probe.returned, probe.started);
        EXPECT_TRUE(probe.LockFree());
    }

    HostProbe probe(host.window(), WM_TIMER);
    ASSERT_NE(SetTimer(host.window(), 1, 10, nullptr), 0u);
    host.SetCaret(0);
    HWND dialog = nullptr;
    TimerScript script({[&] {
                            dialog = FindThreadWindow(L"TovrelWfxDlg_");
                            return dialog && probe.returned >= 3;  // the host's timer ran meanwhile
                        },
                        [&] {
                            PostKey(dialog, VK_ESCAPE);
                            return true;
                        }},
                       20, 20000);  // a dialog can take seconds on a busy machine
    ASSERT_TRUE(host.PressKey(VK_RETURN, ModAlt, 300));
    KillTimer(host.window(), 1);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog's own loop closed it";
    EXPECT_TRUE(IsWindowEnabled(host.window()));
    EXPECT_EQ(probe.returned, probe.started);
    EXPECT_TRUE(probe.LockFree());
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}

// After Ctrl+Del the panel rereads with the caret on its row, which now holds the next plugin, and
// only the reselection moves it back to the toggled one. Keys typed before that act on the toggled
// plugin (or are swallowed), and a held Ctrl+Del switches once.
TEST(Hotkeys, KeysTypedBeforeTheCaretFoundTheToggledPluginActOnIt) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\n", true);
    tchost::TcHost& host = p.host;
    using Keys = std::vector<tchost::TcHost::KeyEvent>;
    const Keys ctrlDown = {{VK_CONTROL, true}}, ctrlUp = {{VK_CONTROL, false}};
    const Keys del = {{VK_DELETE, true}, {VK_DELETE, false}};
    const Keys altDown = {{VK_MENU, true}, {VK_DOWN, true}, {VK_DOWN, false}, {VK_MENU, false}};
    const Keys held = {{VK_DELETE, true}, {VK_DELETE, true}, {VK_DELETE, true}, {VK_DELETE, false}};
    struct Case {
        const char* what;
        std::vector<Keys> keys;
        std::string ini;
        const wchar_t* caret;  // nullptr: not checked
    } cases[] = {
        {"two quick Ctrl+Del", {ctrlDown, del, del, ctrlUp}, kPluginHostIni, L"01 Bar"},
        {"three quick Ctrl+Del", {ctrlDown, del, del, del, ctrlUp}, BarOffIni(), L"Bar (off)"},
        {"a held Ctrl+Del", {ctrlDown, held, ctrlUp}, BarOffIni(), L"Bar (off)"},
        {"Ctrl+Del, then Ctrl+Alt+Down", {ctrlDown, del, altDown, ctrlUp}, BarOffIni(), nullptr},
    };
    for (const Case& c : cases) {
        p.tc.WriteIni(kPluginHostIni);
        ShowWithCaret(host, L"\\Lister", L"01 Bar");
        Keys typed;
        for (const Keys& keys : c.keys) typed.insert(typed.end(), keys.begin(), keys.end());
        ASSERT_TRUE(host.SendKeys(typed, 400));
        // On a busy machine the last toggle and the caret's way to it can take longer than that.
        const auto done = [&] { return p.Ini() == c.ini && (!c.caret || CaretItem(host) == c.caret); };
        for (DWORD start = GetTickCount(); !done() && GetTickCount() - start < 10000;) host.PumpMessages(20);
        EXPECT_EQ(p.Ini(), c.ini) << c.what;
        if (c.caret) {
            EXPECT_EQ(CaretItem(host), c.caret) << c.what;
        }
    }
    EXPECT_TRUE(p.Messages().empty());
}

// While the caret is on its way to the toggled plugin, a reorder key waits for it only in the list
// that shows this file system: there it is swallowed until the panel shows the plugin's new name. In
// another list (the other panel) the reselection ends and the key is that list's own.
TEST(Hotkeys, OnlyTheOwnListWaitsForTheToggledPlugin) {
    PrivateDesktop desktop;
    PluginHost p("ReorderHotkey=1\r\n", true);
    tchost::TcHost& host = p.host;
    const std::vector<tchost::TcHost::KeyEvent> toggleThenMove = {
        {VK_CONTROL, true}, {VK_DELETE, true}, {VK_DELETE, false}, {VK_MENU, true},
        {VK_DOWN, true},    {VK_DOWN, false},  {VK_MENU, false},   {VK_CONTROL, false}};

    // The panel rereads late: it still shows "01 Bar" under the caret, which names no plugin now.
    {
        RereadCommand late(host.window(), nullptr);
        ShowWithCaret(host, L"\\Lister", L"01 Bar");
        ASSERT_TRUE(host.SendKeys(toggleThenMove, 100));
        EXPECT_EQ(p.Ini(), BarOffIni());
        EXPECT_EQ(CaretItem(host), L"01 Bar") << "swallowed";
    }
    ASSERT_TRUE(host.ShowFolder(L"\\Lister"));  // the reread came: the caret finds the plugin
    host.PumpMessages(100);
    EXPECT_EQ(CaretItem(host), L"Bar (off)");

    HWND other = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host.window(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    for (const wchar_t* item : {L"..", L"readme.txt", L"notes.txt"})
        SendMessageW(other, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(other, LB_SETCURSEL, 0, 0);
    p.tc.WriteIni(kPluginHostIni);
    {
        RereadCommand thenTheOtherPanel(host.window(), other);
        ShowWithCaret(host, L"\\Lister", L"01 Bar");
        ASSERT_TRUE(host.SendKeys(toggleThenMove, 100));
        EXPECT_EQ(GetFocus(), other);
        EXPECT_EQ(p.Ini(), BarOffIni());
        EXPECT_EQ(SendMessageW(other, LB_GETCARETINDEX, 0, 0), 1) << "the other list moved its caret";
    }
    // The reselection has ended: back in the panel, the caret stays on the row the plugin left.
    host.FocusPanel();
    host.PumpMessages(100);
    EXPECT_EQ(CaretItem(host), L"01 Baz");
    DestroyWindow(other);
    EXPECT_TRUE(p.Messages().empty());
}

// Total Commander can show folder names in brackets, and the parent as "[..]": in the list view's
// root (with the "By extension" folder) the hotkeys find the plugin under the caret, and Alt+Enter
// on "[..]" of the grouped root (type folders only) opens the settings.
TEST(Hotkeys, FolderNamesInBracketsMatchTheListedFolders) {
    PrivateDesktop desktop;
    PluginHost p("View=1\r\nListShowNumber=1\r\n", true, L"", kPluginHostIni, true);
    tchost::TcHost& host = p.host;
    ShowWithCaret(host, L"\\", L"WLX 01 Bar");
    ASSERT_EQ(host.PanelItems()[1], L"[By extension]");
    ASSERT_TRUE(host.PressKey(VK_DELETE, ModCtrl, 300));
    EXPECT_EQ(p.Ini(), BarOffIni());
    EXPECT_EQ(CaretItem(host), L"WLX Bar (off)");

    WriteBytes(p.tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n");
    ASSERT_TRUE(host.SetDefaultParams(U8(host.FsPluginIni())));
    ShowWithCaret(host, L"\\", L"[..]");
    ASSERT_EQ(host.PanelItems()[2], L"[Lister]");
    bool seen = false;
    TimerScript script({[&] {
                           HWND dialog = FindThreadWindow(L"TovrelWfxDlg_");
                           if (!dialog) return false;
                           seen = true;
                           PostKey(dialog, VK_ESCAPE);
                           return true;
                       }},
                       20, 20000);  // a dialog can take seconds on a busy machine
    ASSERT_TRUE(host.PressKey(VK_RETURN, ModAlt, 300));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(script.TimedOut());
}

// A load of the module that listed, loaded its settings and ran a hotkey gives back the thread
// slots it took (the settings' and the fault guard's) when it is unloaded. Every free slot of the
// process is counted. The threads library linked into the module takes one slot of its own on the
// first call that needs it (any export does) and never gives it back: one per load, beyond what a
// load that called no export leaves behind.
TEST(Hotkeys, ReloadingTheModuleLeavesNoThreadSlotTaken) {
    PrivateDesktop desktop;
    auto freeSlots = [] {
        std::vector<DWORD> taken;
        for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) taken.push_back(slot);
        for (DWORD slot : taken) TlsFree(slot);
        return static_cast<int>(taken.size());
    };
    constexpr int kLoads = 3;
    constexpr int kRuntimeSlotsPerLoad = 1;

    // Loaded and freed with no export called; the first load may bring in libraries that stay.
    const std::wstring dll = ProgramFolder() + L"\\Tovrel.wfx64";
    auto plainLoad = [&] {
        HMODULE module = LoadLibraryW(dll.c_str());
        ASSERT_NE(module, nullptr);
        FreeLibrary(module);
    };
    plainLoad();
    const int beforePlain = freeSlots();
    for (int load = 0; load < kLoads; ++load) plainLoad();
    const int leftByPlainLoads = beforePlain - freeSlots();

    PluginHost p("", true);
    tchost::TcHost& host = p.host;
    auto loadAndUse = [&] {
        std::wstring error;
        EXPECT_TRUE(host.Reload(error)) << U8(error);    // FsInitW and FsSetDefaultParams
        ShowWithCaret(host, L"\\Lister", L"..");         // a listing
        EXPECT_TRUE(host.PressKey(VK_DELETE, ModCtrl));  // the guarded action, on no plugin
    };
    loadAndUse();
    const int beforeUsed = freeSlots();
    for (int load = 0; load < kLoads; ++load) loadAndUse();
    EXPECT_EQ(beforeUsed - freeSlots(), leftByPlainLoads + kLoads * kRuntimeSlotsPerLoad);
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}
