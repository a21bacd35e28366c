// The real modal loops, driven by a thread timer that posts keys and mouse messages.

#include "host/tc_host.h"
#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "ui/bitness_cleanup.h"
#include "ui/dialog_window.h"
#include "ui/fixed_dialog_sample.h"
#include "ui/settings_dialog.h"
#include "ui/window_class.h"

#include <gtest/gtest.h>

namespace {

// Only the beginning of the class name: FormatWindowClassName appends the module handle, so
// FindThreadWindow has to find the window by this part.
const wchar_t kDialogClass[] = L"TovrelWfxDlg_";

// Where a row sits in the settings dialog that ShowSettingsDialog builds (at the screen's DPI).
struct SettingsGeometry {
    // A second dialog that is never shown. It goes through the same building and layout steps, so
    // its rectangles tell where to click in the real one.
    CustomDialog dialog;
    explicit SettingsGeometry(const ManagerSettings& settings = ManagerSettings()) {
        // Takes the theme from the current settings, so ApplySettings must have run before a
        // geometry is made; the fixture's SetUp sees to that.
        BuildUiTheme(dialog.theme, nullptr, CurrentSettings().theme);
        BuildSettingsDialog(dialog, settings, L"C:\\fsplugin.ini");
        // Has to come last: it places the rows that BuildSettingsDialog created, and the functions
        // below read those rectangles.
        LayoutSettingsDialog(dialog);
    }
    // The point is right only while that page is shown. A script has to switch to the page before
    // it clicks one of its controls.
    POINT Control(int page, int item) const { return CenterOf(dialog.sections[page].items[item].controlRect); }
    POINT Tab(int page) const { return CenterOf(dialog.pageTabRects[page]); }
    POINT Ok() const { return CenterOf(dialog.okRect); }
    POINT Cancel() const { return CenterOf(dialog.cancelRect); }
};

ScriptStep Click(POINT point) {
    return ClickIn(kDialogClass, [point] { return point; });
}

ScriptStep Key(UINT key) { return KeyIn(kDialogClass, key); }

// Runs `action` on the dialog's window once it exists.
ScriptStep OnDialog(std::function<void(HWND)> action) {
    // A step that returns false is tried again on a later tick, and one that returns true lets the
    // script go on. The action is captured by value because the step runs long after this function
    // has returned.
    return [action] {
        HWND window = FindThreadWindow(kDialogClass);
        if (!window) return false;
        action(window);
        return true;
    };
}

class DialogRun : public ::testing::Test {
protected:
    // Held modifier keys would change what the posted keys mean, so they are released before each
    // test and again after it, even if the test stopped early.
    void SetUp() override {
        ApplySettings(ManagerSettings());
        SetModifierKeys(false, false, false);
    }
    void TearDown() override { SetModifierKeys(false, false, false); }
};

}  // namespace

TEST_F(DialogRun, SettingsOkReturnsTheClickedRows) {
    ManagerSettings settings;
    // No step touches this value; it must come through OK unchanged.
    settings.openIniCommand = L"editor.exe %1";
    const SettingsGeometry at(settings);
    bool own = false;
    // A window of a system class on the same thread, as the counter-example for IsOwnWindow.
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The script must exist before the dialog opens, because ShowSettingsDialog returns only when
    // the dialog has closed. Right moves from the appearance page to the installation page, whose
    // control is clicked next.
    TimerScript script({Click(at.Control(PageAppearance, 5)), Key(VK_RIGHT),
                        OnDialog([&](HWND w) { own = IsOwnWindow(w) && !IsOwnWindow(other); }),
                        Click(at.Control(PageInstallation, 1)), Click(at.Ok())});
    EXPECT_TRUE(ShowSettingsDialog(nullptr, settings, L"C:\\fsplugin.ini"));
    DestroyWindow(other);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(own);  // keys typed into the dialog are the dialog's, not hotkeys
    // Both switches flipped from their defaults: showSettingsEntry starts on and onlyOwnBitness
    // starts off.
    EXPECT_FALSE(settings.showSettingsEntry);
    EXPECT_TRUE(settings.onlyOwnBitness);
    EXPECT_EQ(settings.openIniCommand, L"editor.exe %1");
    // The window must be gone by the time the call returns; with none found, IsWindow gets null
    // and answers false.
    EXPECT_FALSE(IsWindow(FindThreadWindow(kDialogClass)));
}

TEST_F(DialogRun, SettingsEscapeAndCancelLeaveTheSettings) {
    ManagerSettings settings;
    const SettingsGeometry at;
    {
        // Each way out has its own block, so one script is gone before the next is made. The same
        // click comes first in all three, so that there is a change to throw away.
        TimerScript script({Click(at.Control(PageAppearance, 5)), Key(VK_ESCAPE)});
        EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
        EXPECT_TRUE(script.Finished());
    }
    {
        TimerScript script({Click(at.Control(PageAppearance, 5)), Click(at.Cancel())});
        EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
        EXPECT_TRUE(script.Finished());
    }
    {
        // Posted and not sent, so the step has returned before the dialog starts to close.
        TimerScript script({Click(at.Control(PageAppearance, 5)), OnDialog([](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); })});
        EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_TRUE(settings.showSettingsEntry);
}

TEST_F(DialogRun, AQuitMessageEndsTheDialogAndReachesTheOuterLoop) {
    ManagerSettings settings;
    const SettingsGeometry at;
    // The dialog's loop takes WM_QUIT out of the queue. It has to post it again with the same
    // code, or the loop around the dialog would go on running.
    TimerScript script({Click(at.Control(PageAppearance, 5)), OnDialog([](HWND) { PostQuitMessage(7); })});
    EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
    EXPECT_TRUE(settings.showSettingsEntry);
    MSG message;
    // Also removes the message, which would otherwise end the dialog of the next test at once.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(DialogRun, TextEditIsReadBackWholeWhateverItsLength) {
    // A detect string or an extension list far longer than 2048 characters, left as it was.
    std::wstring longText;
    // The loop runs until the length is reached; i only makes the terms differ.
    for (int i = 0; longText.size() < 5000; ++i) longText += L"EXT=\"X" + std::to_wstring(i) + L"\" | ";
    CustomDialog untouched;
    SIZE client = BuildFixedSample(untouched, 96);
    // Set after BuildFixedSample, which fills in the dialog, and before RunCustomDialog, which
    // puts the text into the edit control.
    untouched.editText = longText;
    {
        TimerScript script({Key(VK_ESCAPE)});
        RunCustomDialog(untouched, nullptr, client.cx, client.cy);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_FALSE(untouched.accepted);
    EXPECT_EQ(untouched.editText, longText);

    // Changed and then cancelled: the changed text is read back all the same.
    const std::wstring changed = longText + L"EXT=\"LAST\"";
    CustomDialog edited;
    client = BuildFixedSample(edited, 96);
    edited.editText = L"EXT=\"TXT\"";
    {
        // The text goes straight into the edit control. That it turns up in editText although
        // Escape closed the dialog shows that a caller must check accepted before using it.
        TimerScript script({OnDialog([&](HWND w) { SetDlgItemTextW(w, kTextEditId, changed.c_str()); }), Key(VK_ESCAPE)});
        RunCustomDialog(edited, nullptr, client.cx, client.cy);
    }
    EXPECT_FALSE(edited.accepted);
    EXPECT_EQ(edited.editText, changed);
}

// The mouse rests on a chip and the wheel scrolls a row on: the chip now under the mouse is the one
// hovered, not the one that scrolled away.
TEST_F(DialogRun, AfterAWheelScrollTheChipUnderTheMouseIsHovered) {
    CustomDialog dialog;
    const SIZE client = BuildFixedSample(dialog, 96);  // 12 chips, 5 a row, 2 rows shown
    const int p = ScaleForDpi(dialog.theme, 8);
    // Chip 1 is the second cell of the first row: one whole column and a half in from the padding.
    // The point is in client coordinates.
    const int cw = (dialog.chipGridRect.right - 2 * p - dialog.chipGridRect.left) / dialog.chipsPerRow;
    const POINT onChip1 = {dialog.chipGridRect.left + p + cw + cw / 2,
                           dialog.chipGridRect.top + p + dialog.chipRowHeight / 2};
    // -1 already means that no chip is hovered, so -2 shows that a step never ran.
    int before = -2, after = -2, scrolled = -1, tries = 50;
    // The pointer itself goes there too: wine sends the window moves of the real pointer as well.
    auto pointAtChip1 = [&](HWND w) {
        // Returned in screen coordinates because WM_MOUSEWHEEL carries those, while WM_MOUSEMOVE
        // carries client coordinates.
        POINT screen = onChip1;
        ClientToScreen(w, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMouseMove(w, onChip1);
        return screen;
    };
    TimerScript script({OnDialog([&](HWND w) { pointAtChip1(w); }),
                        [&] {
                            HWND w = FindThreadWindow(kDialogClass);
                            before = dialog.hoveredChip;
                            const POINT screen = pointAtChip1(w);
                            // Waits until the dialog has handled the move and reports chip 1.
                            // After 50 tries it goes on regardless, so that a failure shows in the
                            // check of `before` and not as a script that hangs.
                            if (before != 1 && --tries > 0) return false;
                            // A negative delta turns the wheel towards the user, which scrolls
                            // down by one row.
                            PostMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                                         MAKELPARAM(screen.x, screen.y));
                            return true;
                        },
                        OnDialog([&](HWND) {
                            // Read in a step of its own, so that the posted wheel message has been
                            // handled first.
                            scrolled = dialog.chipScrollRow;
                            after = dialog.hoveredChip;
                        }),
                        Key(VK_ESCAPE)});
    RunCustomDialog(dialog, nullptr, client.cx, client.cy);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(scrolled, 1);
    // One row on, the cell under the mouse holds chip 1 + 5.
    EXPECT_EQ(after, 6);
}

TEST_F(DialogRun, PositionEditStepsWithUpAndDownAndIsReadBack) {
    CustomDialog dialog;
    const SIZE client = BuildFixedSample(dialog, 96);  // position 1 of 3
    std::wstring shown;
    // Each step posts its key last and the next one reads the edit, since the key is handled only
    // after the step has returned.
    TimerScript script({OnDialog([](HWND w) {
                            HWND edit = GetDlgItem(w, kPositionEditId);
                            SetWindowTextW(edit, L"7");
                            PostKey(edit, VK_DOWN);  // 7 is out of range: 1 + 1
                        }),
                        OnDialog([&](HWND w) {
                            wchar_t text[16] = {};
                            GetDlgItemTextW(w, kPositionEditId, text, 16);
                            shown = text;
                            SetDlgItemTextW(w, kPositionEditId, L"");
                            PostKey(GetDlgItem(w, kPositionEditId), VK_UP);  // empty: 1 - 1
                        }),
                        OnDialog([&](HWND w) {
                            wchar_t text[16] = {};
                            GetDlgItemTextW(w, kPositionEditId, text, 16);
                            shown += text;
                            SetDlgItemTextW(w, kPositionEditId, L"9999");  // read back as the last position
                        }),
                        Key(VK_RETURN)});
    RunCustomDialog(dialog, nullptr, client.cx, client.cy);
    EXPECT_TRUE(script.Finished());
    // The two readings joined: 2 after Down, then 0 after Up.
    EXPECT_EQ(shown, L"20");
    EXPECT_TRUE(dialog.accepted);
    // The last position of 3. The 9999 is brought into range when the dialog closes, not while it
    // is typed.
    EXPECT_EQ(dialog.position, 2);
}

TEST_F(DialogRun, CleanUpButtonTellsWhenThereIsNothingToCleanUp) {
    TcFolder tc;
    // The section is there but registers no plugin, so there are no plugin folders to search.
    tc.WriteIni("[ListerPlugins]\r\n");
    ManagerSettings settings;
    const SettingsGeometry at;
    std::wstring message;
    // The message box runs its own loop inside the click. The script's timer goes on in that loop,
    // which is how the next step can find the box and answer it.
    TimerScript script({Click(at.Tab(PageInstallation)), Click(at.Control(PageInstallation, 2)),
                        [&] {
                            HWND box = FindMessageBox();
                            if (!box) return false;
                            message = MessageBoxText(box);
                            AnswerMessageBox(box, IDOK);
                            return true;
                        },
                        Key(VK_ESCAPE)});
    // Escape still leaves the dialog unaccepted: the button acts on its own and does not count as
    // OK.
    EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(message, NothingToCleanUpText());
}

TEST_F(DialogRun, CleanUpButtonAsksThenMovesTheUnusedFiles) {
    TcFolder tc;
    // Plugin B is registered by its 64-bit name and the others by their 32-bit names. All three
    // have both files on disk, and the 32-bit one is expected to go whichever is registered.
    tc.WriteIni("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\A\\a.wlx\r\n"
                "1=%COMMANDER_PATH%\\plugins\\wlx\\B\\b.wlx64\r\n"
                "[ContentPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wdx\\C\\c.wdx\r\n");
    const wchar_t* const unused[] = {L"plugins\\wlx\\A\\a.wlx", L"plugins\\wlx\\B\\b.wlx", L"plugins\\wdx\\C\\c.wdx"};
    for (const wchar_t* file : unused) {
        // Three files of 512 KiB are 1536 KiB, the 1.5 MB that the question must name. The 64-bit
        // files written next to them must not be counted.
        WriteFakePe(tc.Path(file), 0x14C, 512 * 1024);  // 3 files of 0.5 MiB
        WriteFakePe(tc.Path(std::wstring(file) + L"64"), 0x8664);
    }
    const SettingsGeometry at;
    std::vector<std::wstring> messages;
    HWND answered = nullptr;
    // The button is captured by value because the step runs after this call has returned; messages
    // and answered are shared by reference with the test.
    auto answer = [&](int button) -> ScriptStep {  // the next message box, not the one answered before
        return [&, button] {
            HWND box = FindMessageBox();
            if (!box || (box == answered && IsWindow(box))) return false;
            // The text has to be read before the answer, which closes the box.
            messages.push_back(MessageBoxText(box));
            AnswerMessageBox(box, button);
            answered = box;
            return true;
        };
    };
    ManagerSettings settings;
    {
        // The step before Escape waits until the answered box is destroyed, so that the key comes
        // when the dialog is in charge again.
        TimerScript script({Click(at.Tab(PageInstallation)), Click(at.Control(PageInstallation, 2)), answer(IDNO),
                            [&] { return !IsWindow(answered); }, Key(VK_ESCAPE)});
        EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
        EXPECT_TRUE(script.Finished());
    }
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 finds the text only at the very start, so this checks how the message
    // begins and leaves the rest open.
    EXPECT_EQ(messages[0].rfind(L"3 unused file(s) (1.5 MB) in the plugin folders", 0), 0u) << U8(messages[0]);
    for (const wchar_t* file : unused) EXPECT_TRUE(FileExistsW(tc.Path(file)));

    messages.clear();
    {
        // Yes brings up a second box with the result, so this script answers twice.
        TimerScript script({Click(at.Tab(PageInstallation)), Click(at.Control(PageInstallation, 2)), answer(IDYES),
                            answer(IDOK), [&] { return !IsWindow(answered); }, Key(VK_ESCAPE)});
        EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
        EXPECT_TRUE(script.Finished());
    }
    // Stops the test before messages[1] is read if the second box did not come.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], CleanedUpText(3));
    for (const wchar_t* file : unused) {
        EXPECT_FALSE(FileExistsW(tc.Path(file)));
        EXPECT_TRUE(FileExistsW(tc.Path(std::wstring(file) + L"64")));
    }
}

TEST_F(DialogRun, FsConfigureSavesTheSettingsAndRefreshesThePanel) {
    tchost::TcHost host;
    tchost::HostOptions options;
    std::wstring error;
    // The host loads the plugin as a module, so the dialog below runs in the plugin's code and not
    // in the copy linked into the test.
    ASSERT_TRUE(host.Start(options, error)) << U8(error);
    const SettingsGeometry at;
    bool parentDisabled = false;

    {  // Cancelled: nothing written, no refresh.
        TimerScript script({Click(at.Control(PageAppearance, 5)), Click(at.Cancel())});
        EXPECT_EQ(host.Configure(), 0);
        EXPECT_TRUE(script.Finished());
    }
    // Messages are handled before the count is read, so a refresh that was merely queued would be
    // noticed here.
    host.PumpMessages(50);
    EXPECT_EQ(host.refreshCount, 0);
    // The ini is searched for the key itself, whatever its value, because cancelling must not
    // write even a default.
    EXPECT_EQ(ReadBytes(host.FsPluginIni()).find("ShowSettingsEntry"), std::string::npos);

    // Whether the host's window is disabled can be seen only while the dialog is open, so it is
    // noted in a step and checked afterwards.
    TimerScript script({OnDialog([&](HWND) { parentDisabled = !IsWindowEnabled(host.window()); }),
                        Click(at.Control(PageAppearance, 5)), Click(at.Control(PageAppearance, 1)),
                        Click(at.Tab(PageOrder)), Click(at.Control(PageOrder, 3)), Click(at.Ok())});
    EXPECT_EQ(host.Configure(), 0);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(parentDisabled);
    // The window must be enabled again once the dialog is gone, or the user could not get back
    // into the host.
    EXPECT_TRUE(IsWindowEnabled(host.window()));
    const std::string saved = ReadBytes(host.FsPluginIni());
    EXPECT_NE(saved.find("ShowSettingsEntry=0\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ReorderHotkey=1\r\n"), std::string::npos) << saved;
    // No step touched the key combination: it is written with its default along with the clicked
    // rows.
    EXPECT_NE(saved.find("ReorderKeys=Ctrl+Alt\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Language=tc\r\n"), std::string::npos) << saved;  // Auto -> Like TC
    host.PumpMessages(50);
    EXPECT_EQ(host.refreshCount, 1);
    // The root listing follows the new setting at once.
    std::vector<std::wstring> names = host.List(L"\\").Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Settings"), 0);

    // The dialog's window class stays registered until the module is unloaded.
    const HMODULE module = host.module();
    // Worked out before Unload, while the host still has the module and its handle.
    const std::wstring className = FormatWindowClassName(kDialogClass, reinterpret_cast<uintptr_t>(module));
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(module, className.c_str(), &info));
    host.Unload();
    // Windows does not remove the classes a DLL registered when the DLL is unloaded; the module
    // has to do so itself. A class left behind would point to a window procedure that is no longer
    // in memory.
    EXPECT_FALSE(GetClassInfoExW(module, className.c_str(), &info));
}

TEST_F(DialogRun, TheShownWindowPaintsTheDialog) {
    ManagerSettings settings;
    const SettingsGeometry at;
    // This theme is built from the same settings as the shown dialog, so its colours are the ones
    // expected on the screen.
    const UiTheme& t = at.dialog.theme;
    COLORREF background = 0, ok = 0, card = 0;
    TimerScript script({OnDialog([&](HWND w) {
                            // Carries out a pending paint at once; without it the copy could be
                            // taken before the dialog had drawn itself.
                            UpdateWindow(w);
                            RECT client;
                            GetClientRect(w, &client);
                            DibCanvas canvas(client.right, client.bottom);
                            HDC dc = GetDC(w);
                            // Copied from the real window, so this covers the way from WM_PAINT to
                            // the screen, which painting straight into a canvas leaves out.
                            BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
                            ReleaseDC(w, dc);
                            background = canvas.Pixel(2, 2);
                            ok = canvas.Pixel(at.dialog.okRect.left + 6, at.Ok().y);
                            // The height is that of the second row's control, but x is just inside
                            // the card's left edge, clear of any text.
                            card = canvas.Pixel(at.dialog.sections[0].cardRect.left + 6, at.Control(0, 1).y);
                        }),
                        Key(VK_ESCAPE)});
    EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, L""));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(background, t.windowColor);
    EXPECT_EQ(ok, t.accent);
    EXPECT_EQ(card, t.cardColor);
}

namespace {

// Where the focus was when the dialog opened (the position edit), and where it is once the dialog is
// active again after `interrupt` (steps on the open dialog) took the activation away.
struct FocusSeen {
    // Null means that the step that records the handle did not get that far.
    HWND positionEdit = nullptr, before = nullptr, after = nullptr;
};

// The dialog is built here, so `interrupt` may use its rectangles and change its fields once its
// steps run. Those steps must take the activation away and give it back; the closing step then
// waits for that and ends the dialog with Escape.
FocusSeen FocusAfterReactivation(CustomDialog& dialog, const std::vector<ScriptStep>& interrupt) {
    const SIZE client = BuildFixedSample(dialog, 96);  // the position edit and the text edit
    FocusSeen seen;
    int tries = 50;
    std::vector<ScriptStep> steps = {[&] {
        // A window of a test beside this one may have taken the activation: then the dialog takes it
        // back first.
        HWND w = FindThreadWindow(kDialogClass);
        if (!w) return false;
        // GetActiveWindow tells only about the calling thread. After 50 tries the step goes on,
        // and the focus checks then report what is wrong.
        if (GetActiveWindow() != w && --tries > 0) {
            SetForegroundWindow(w);
            return false;
        }
        seen.positionEdit = GetDlgItem(w, kPositionEditId);
        seen.before = GetFocus();
        return true;
    }};
    steps.insert(steps.end(), interrupt.begin(), interrupt.end());
    int backTries = 50;
    steps.push_back([&] {
        HWND w = FindThreadWindow(kDialogClass);
        // An open message box means that the interruption is not over, so the focus is not read
        // yet.
        if (!w || FindMessageBox()) return false;
        if (GetActiveWindow() != w && --backTries > 0) {
            // The interruption gave the activation back; a test beside this one may have taken it since.
            SetForegroundWindow(w);
            return false;
        }
        seen.after = GetFocus();
        // Sent to the dialog's window, not to the focused control, so that the script ends even if
        // the focus was lost.
        PostKey(w, VK_ESCAPE);
        return true;
    });
    TimerScript script(steps);
    RunCustomDialog(dialog, nullptr, client.cx, client.cy);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(seen.positionEdit);
    EXPECT_EQ(seen.before, seen.positionEdit) << "the dialog opens with the focus in the position edit";
    return seen;
}

}  // namespace

// Typed digits and Up / Down go to the control that had the focus, also after another window was
// active or a message box of the dialog was closed.
TEST_F(DialogRun, TheFocusComesBackToTheControlThatHadIt) {
    {
        CustomDialog dialog;
        HWND other = nullptr;
        const FocusSeen seen = FocusAfterReactivation(
            dialog, {OnDialog([&](HWND) {
                         // Visible and on the dialog's own thread, so that it can become that
                         // thread's active window and GetActiveWindow can report it.
                         other = CreateWindowExW(0, L"STATIC", L"another window", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                                 nullptr, nullptr, nullptr, nullptr);
                         SetActiveWindow(other);
                     }),
                     [&] {
                         if (GetActiveWindow() != other) {
                             SetForegroundWindow(other);  // a window of a test beside this one took it
                             return false;
                         }
                         // Hands the activation back from outside, as happens when a user returns
                         // to the dialog; only the dialog itself can then restore the focus.
                         SetActiveWindow(FindThreadWindow(kDialogClass));
                         return true;
                     }});
        DestroyWindow(other);
        EXPECT_EQ(seen.after, seen.positionEdit) << "after another window was active";
    }
    {
        // A packer chip without flags of a plugin that cannot be loaded: "default values are unknown".
        PluginEntry packer;
        packer.type = Packer;
        packer.path = L"C:\\no\\such\\plugin.wcx";
        CustomDialog dialog;
        const FocusSeen seen = FocusAfterReactivation(
            dialog, {OnDialog([&](HWND w) {
                         // Set while the dialog is open, because FocusAfterReactivation calls
                         // BuildFixedSample first and that fills the dialog anew.
                         dialog.packerChips = true;
                         dialog.plugin = &packer;
                         const int p = ScaleForDpi(dialog.theme, 8);
                         // A point 4 pixels into the first chip, in the client coordinates that
                         // the button messages carry.
                         const LPARAM at = MAKELPARAM(dialog.chipGridRect.left + p + 4,
                                                      dialog.chipGridRect.top + p + dialog.chipRowHeight / 2);
                         // Both messages are posted, so the step has ended before the message box
                         // opens and the next step is free to look for it.
                         PostMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, at);
                         PostMessageW(w, WM_RBUTTONUP, 0, at);
                     }),
                     [&] {
                         HWND box = FindMessageBox();
                         if (!box) return false;
                         AnswerMessageBox(box, IDOK);
                         return true;
                     }});
        EXPECT_EQ(seen.after, seen.positionEdit) << "after the message box closed";
    }
}
