// The execute verbs: which verb on which path leads where (the windows themselves are opened
// elsewhere), the plugin copy the properties dialog gets, what follows the dialog, and the verbs
// that open nothing, end to end.

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "exports/execute_verbs.h"
#include "exports/other_panel.h"
#include "exports/plugin_host_fixture.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/manager_settings.h"
#include "support/tiny_plugins.h"
#include "support/window_driver.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

namespace {

// Drives a verb on a virtual path to its outcome at three depths: tables ask DecideExecute with no
// window open, hand-filled PropertiesResult values stand in for a closed dialog before
// FinishProperties, and the end-to-end cases call the plugin's exports in a test host. Fixture
// cases replace the host's request callback with one that stores its text in this vector, so a
// message box becomes an entry to compare. The vector and the host callbacks are process-wide, so
// SetUp starts each fixture case anew, and a case clears the vector itself between steps.
std::vector<std::wstring> Shown;

// Answers at once with TRUE, so a caller waiting for the user goes on within the same call. Only
// the message text is kept; the request type and the title are not checked by these cases.
BOOL WINAPI RecordRequest(int, int, WCHAR*, WCHAR* text, WCHAR*, int) {
    Shown.push_back(text);
    return TRUE;
}

class ExecuteVerbs : public ::testing::Test {
protected:
    // Googletest makes a new fixture object for each case, but these globals outlive it, so
    // everything a former case may have changed is set again here.
    void SetUp() override {
        Host = HostCallbacks{};
        Host.RequestProcW = RecordRequest;
        RestartNoticeShown = false;
        Shown.clear();
        ApplySettings(ManagerSettings{});
        // Set by hand because the defaults were applied directly, without a load of a settings
        // file.
        SettingsLoaded = true;
        InvalidateListings();
    }
};

// Gives a failed comparison readable words instead of enum numbers. An enumerator added later
// needs its own case: two values without one would both give "?" and compare equal.
const char* ActionName(ExecuteAction action) {
    switch (action) {
        case ExecuteAction::Refuse: return "refuse";
        case ExecuteAction::SettingsDialog: return "settings";
        case ExecuteAction::OrderWindow: return "order";
        case ExecuteAction::MoveCommand: return "move";
        case ExecuteAction::Properties: return "properties";
    }
    return "?";
}

// One table row. The last two fields count only for the action that carries them, so other rows
// leave them at their defaults.
struct Verb {
    const wchar_t* path;
    const wchar_t* verb;
    ExecuteAction action;
    int orderType = 0;
    const wchar_t* command = L"";
};

// The view is only a label for the failure text; the caller has to switch the settings before the
// call. EXPECT rather than ASSERT lets the remaining rows run after a wrong one.
void ExpectDecisions(const std::vector<Verb>& verbs, const char* view) {
    for (const Verb& v : verbs) {
        const ExecuteDecision d = DecideExecute(ParseVirtualPath(v.path), v.verb);
        const std::string what = std::string(view) + ": " + U8(v.verb) + " on " + U8(v.path);
        EXPECT_STREQ(ActionName(d.action), ActionName(v.action)) << what;
        // The payload is compared only when the decision really is of this kind; a wrong action
        // has already been reported above.
        if (d.action == ExecuteAction::OrderWindow) {
            EXPECT_EQ(d.orderType, v.orderType) << what;
        }
        if (d.action == ExecuteAction::MoveCommand) {
            EXPECT_EQ(d.command, v.command) << what;
        }
    }
}

}  // namespace

// Runs one table under both views and then, for each view, the rows whose answer depends on it.
TEST_F(ExecuteVerbs, WhereEachVerbLeads) {
    using A = ExecuteAction;
    // A row belongs here only if it gives the same answer in both views. For example, "quote
    // Reihenfolge " on "\\Dateisystem" must give order type 3 despite the doubled space, the
    // trailing one and the German names, while the same command on the root or an extension folder
    // gives type 0.
    const std::vector<Verb> both = {
        // The settings: properties of the root, of "..", ".", the By extension folders; the Settings entry.
        {L"\\", L"properties", A::SettingsDialog},
        {L"", L"Properties", A::SettingsDialog},
        {L"\\Lister\\..", L"properties", A::SettingsDialog},
        {L"\\..", L"PROPERTIES", A::SettingsDialog},
        {L"\\Content\\.", L"properties", A::SettingsDialog},
        {L"\\By extension", L"properties", A::SettingsDialog},
        {L"\\Nach Endung\\zip", L"properties", A::SettingsDialog},
        {L"\\Settings", L"open", A::SettingsDialog},
        {L"\\Einstellungen", L"properties", A::SettingsDialog},
        {L"\\Lister", L"properties", A::Refuse},
        {L"\\Lister\\..", L"open", A::Properties},  // looked up as a plugin, and not found
        {L"\\", L"open", A::Refuse},
        // The order window.
        {L"\\Order", L"open", A::OrderWindow, 0},
        {L"\\Reihenfolge", L"properties", A::OrderWindow, 0},
        {L"\\Content", L"quote order", A::OrderWindow, 2},
        {L"\\Dateisystem", L"quote  Reihenfolge ", A::OrderWindow, 3},
        {L"\\", L"quote ORDER", A::OrderWindow, 0},
        {L"\\By extension\\zip", L"quote order", A::OrderWindow, 0},
        {L"\\Lister\\a\\b", L"quote order", A::Refuse},
        // Plugins.
        {L"\\Lister\\00 Foo", L"open", A::Properties},
        {L"\\Packer\\Zipper", L"Properties", A::Properties},
        {L"\\Inhalt\\00 Info", L"open", A::Properties},
        {L"\\File system\\01 Reg", L"properties", A::Properties},
        {L"\\Lister\\Zed (off)", L"open", A::Properties},
        {L"\\By extension\\txt\\WLX Foo", L"open", A::Properties},
        {L"\\Lister\\00 Foo", L"edit", A::Refuse},
        {L"\\Lister\\00 Foo", L"chmod 755", A::Refuse},
        {L"\\Lister\\00 Foo", L"", A::Refuse},
        {L"\\Lister\\00 Foo\\x", L"open", A::Properties},
        // Typed commands: the text after "quote ", trimmed, in its case.
        {L"\\Lister", L"quote  Up 01 Bar ", A::MoveCommand, 0, L"Up 01 Bar"},
        {L"\\Lister\\", L"QUOTE down x", A::MoveCommand, 0, L"down x"},
        {L"\\Lister", L"quote sideways", A::MoveCommand, 0, L"sideways"},
        {L"\\By extension\\txt", L"quote up WLX Foo", A::Refuse},
        {L"\\Lister\\a\\b", L"quote up 00 Foo", A::Refuse},
    };
    ExpectDecisions(both, "grouped");
    // The grouped root holds type folders and no plugins, so a plugin name there opens nothing and
    // a move has no list to work on.
    ExpectDecisions({{L"\\WLX Foo", L"open", A::Refuse},
                     {L"\\Lister", L"open", A::Refuse},
                     {L"\\", L"quote up WLX Foo", A::Refuse}},
                    "grouped");

    UpdateSettings([&](ManagerSettings& s) { s.view = ViewList; });
    ExpectDecisions(both, "list");
    // The same root path and the same command as in the grouped rows now succeed, and the command
    // keeps the type code in front of the name.
    ExpectDecisions({{L"\\WLX Foo", L"open", A::Properties},
                     {L"\\", L"quote up WLX Foo", A::MoveCommand, 0, L"up WLX Foo"}},
                    "list");

    // Without the Settings and Order entries their names are plugin names like any other.
    UpdateSettings([&](ManagerSettings& s) { s.showSettingsEntry = false; });
    // Both entries go off only after the table's last run, because its rows for "\\Settings" and
    // "\\Order" need them.
    UpdateSettings([&](ManagerSettings& s) { s.showOrderEntry = false; });
    ExpectDecisions({{L"\\Settings", L"open", A::Properties}, {L"\\Order", L"open", A::Properties}}, "list");
}

// Follows one plugin path through the choice of file and then through the question put to that
// file. 0x14C marks the 32-bit build and 0x8664 the 64-bit one.
TEST_F(ExecuteVerbs, ThePropertiesAskThePluginFileOfTheBuildsOwnBitness) {
    TcFolder tc;
    const std::wstring file = tc.Path(L"p\\Tiny.wlx");
    WriteFakePe(file, 0x14C);
    // Has to run before the twin is copied: with no other file to choose, the given path comes
    // back even though its bitness differs.
    EXPECT_EQ(OwnBitnessPluginFile(file, 0x8664), file) << "no twin";
    // The twin's name is the whole file name plus "64", here Tiny.wlx64. It is a real plugin, not
    // a fake header, because the detect string is later asked from it.
    CopyTinyPlugin(kTinyLister, file + L"64");
    EXPECT_EQ(OwnBitnessPluginFile(file, 0x8664), file + L"64");
    EXPECT_EQ(OwnBitnessPluginFile(file, 0x14C), file);

    PluginEntry lister;
    lister.type = Lister;
    lister.path = file;
    // A marker no plugin returns: it shows whether the field was replaced, emptied or left alone.
    lister.pluginDetect = L"stale";
    // The answer comes from the twin, and its umlaut shows that a character outside ASCII arrives
    // intact.
    EXPECT_EQ(PreparePropertiesEntry(lister, 0x8664).pluginDetect, L"EXT=\"TXT\" | FIND(\"\u00E4\")");
    // A file that cannot be asked empties the field instead of leaving the old string in it.
    EXPECT_EQ(PreparePropertiesEntry(lister, 0x14C).pluginDetect, L"") << "the 32-bit file cannot be asked here";
    PluginEntry packer = lister;
    packer.type = Packer;
    EXPECT_EQ(PreparePropertiesEntry(packer, 0x8664).pluginDetect, L"stale") << "only listers and content plugins";
}

// Plays a cancelled dialog, a move, a failed save and a folder request in turn, checking the
// return value (0 for success, 1 for an error), the posted rereads and the ini bytes.
TEST_F(ExecuteVerbs, WhatFollowsTheDialog) {
    TcFolder tc;
    tc.WriteIni(kPluginHostIni);
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // FinishProperties gets this child while the rereads are looked for at its parent, so the
    // command has to find its way to the top-level window.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, panel, nullptr, nullptr, nullptr);
    // Counts the waiting reread commands and removes them, so each call reports only what was
    // posted since the one before.
    auto refreshes = [&] {
        int count = 0;
        MSG message;
        while (PeekMessageW(&message, panel, kTotalCommanderCommand, kTotalCommanderCommand, PM_REMOVE))
            if (message.wParam == kRereadSourceCommand) ++count;
        return count;
    };
    const PluginEntry foo = LoadPluginEntries([] {
        TcContext context;
        std::wstring error;
        context.Locate(error);
        return context;
    }(), Lister)[0];

    PropertiesResult cancelled;
    EXPECT_EQ(FinishProperties(child, foo, cancelled), 0);
    EXPECT_EQ(refreshes(), 1) << "cancelling still rereads the panel";
    EXPECT_EQ(ReadBytes(tc.Ini()), kPluginHostIni);

    PropertiesResult moved;
    moved.accepted = true;
    moved.enabled = true;
    moved.useCommanderPath = true;
    moved.editText = foo.detect;
    // Positions count from 0: Foo goes from 0 to 1, which turns Foo, Bar, Baz into Bar, Foo, Baz.
    moved.newPosition = 1;
    EXPECT_EQ(FinishProperties(child, foo, moved), 0);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(ReadBytes(tc.Ini()), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Foo", "Baz"})));

    // A failure is shown and the panel is left alone.
    tc.WriteIni(IniWithSection("ListerPlugins", NumberedLines({"Bar", "Baz"})));
    // The entry was read before the ini was rewritten without Foo, so the same result that
    // succeeded above now finds no line to move.
    EXPECT_EQ(FinishProperties(child, foo, moved), 1);
    EXPECT_EQ(refreshes(), 0);
    // The vector was not cleared since SetUp, so comparing all of it also proves that the two
    // successful calls showed nothing.
    EXPECT_EQ(Shown, std::vector<std::wstring>{L"This plugin's line was not found in wincmd.ini; the file may have been "
                                               L"changed meanwhile. Nothing was changed.\r\n\r\nFoo"});

    // Opening the plugin's folder rereads nothing; a path without a folder opens nothing.
    PluginEntry bare = foo;
    bare.path = L"Foo.wlx";
    // This copy still asks for the move, and Foo's line is still missing. The 0 below therefore
    // shows that the folder request is handled instead of a save.
    PropertiesResult openFolder = moved;
    openFolder.openFolderRequested = true;
    EXPECT_EQ(FinishProperties(child, bare, openFolder), 0);
    EXPECT_EQ(refreshes(), 0);
    DestroyWindow(panel);
}

TEST(OtherPanel, TheSwitchFollowsThePanelsPlace) {
    const RECT main{0, 0, 1000, 800};
    // Twice the width of 495 is 990, within the main width plus 40 (1040), so these two count as
    // side by side.
    const RECT left{0, 40, 495, 760}, right{505, 40, 1000, 760};
    // Twice 1000 is 2000, far above 1040, so these are stacked; the upper one is then treated like
    // a left panel.
    const RECT upper{0, 40, 1000, 395}, lower{0, 405, 1000, 760};
    EXPECT_EQ(OtherPanelSwitch(&main, &left), L"/R=");
    EXPECT_EQ(OtherPanelSwitch(&main, &right), L"/L=");
    EXPECT_EQ(OtherPanelSwitch(&main, &upper), L"/R=");
    EXPECT_EQ(OtherPanelSwitch(&main, &lower), L"/L=");
    // With either rectangle missing the answer is "/R=", even for the panel that gave "/L=" above.
    EXPECT_EQ(OtherPanelSwitch(nullptr, &right), L"/R=");
    EXPECT_EQ(OtherPanelSwitch(&main, nullptr), L"/R=");
    const RECT justHalf{500, 0, 1020, 800};  // twice 520 is exactly the width plus 40: side by side
    // Read as stacked, a panel starting at the top would give "/R=", so "/L=" shows that the limit
    // itself is still side by side.
    EXPECT_EQ(OtherPanelSwitch(&main, &justHalf), L"/L=");

    EXPECT_EQ(OtherPanelParameters(L"/L=", L"C:\\Total Commander\\plugins\\wlx\\Foo"),
              L"/O /T /L=\"C:\\Total Commander\\plugins\\wlx\\Foo\"");
    EXPECT_EQ(OtherPanelParameters(L"/R=", L"C:\\a\" /S \"b"), L"") << "a quote would end the argument";
}

// Covers verbs refused by the decision as well as names such as "07 Nobody" that pass it and then
// match no plugin.
TEST(ExecuteEndToEnd, VerbsThatOpenNothingGiveAnError) {
    PluginHost p;
    for (const auto& [path, verb] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"\\Lister\\00 Foo", L"chmod 755"},
             {L"\\Lister\\00 Foo", L""},
             {L"\\Lister\\07 Nobody", L"open"},
             {L"\\Lister", L"open"},
             {L"\\WLX Foo", L"open"},
             {L"\\Lister\\..", L"open"},
         })
        EXPECT_EQ(p.host.ExecuteFile(path, verb), 1) << U8(path) << " " << U8(verb);
    // The exports are called directly here so that null pointers can be passed as path and verb.
    auto execute = p.host.exports().FsExecuteFileW;
    auto executeAnsi = p.host.exports().FsExecuteFile;
    ASSERT_TRUE(execute && executeAnsi);
    EXPECT_EQ(execute(p.host.window(), nullptr, nullptr), 1);
    EXPECT_EQ(executeAnsi(p.host.window(), nullptr, nullptr), 1);
    EXPECT_EQ(p.host.ExecuteFileAnsi("\\Lister\\00 Foo", "chmod"), 1);
    EXPECT_EQ(p.Ini(), kPluginHostIni);
    EXPECT_TRUE(p.Messages().empty());
    // Rereads are posted, so the count means something only after the queue has been worked off.
    p.host.PumpMessages();
    EXPECT_EQ(p.host.refreshCount, 0);
}

// The verbs that open the settings and the order window, with the real windows of the plugin in
// the test host; a thread timer finds each window in its modal loop and closes it with Escape.
TEST(ExecuteEndToEnd, SettingsAndOrderVerbsOpenTheirWindows) {
    PluginHost p;
    struct Opening {
        const wchar_t* path;
        const wchar_t* verb;
        const wchar_t* windowClass;
    };
    for (const Opening& o : {Opening{L"\\", L"properties", L"TovrelWfxDlg_"},
                             Opening{L"\\Content", L"quote Reihenfolge", L"TovrelWfxOrder_"}}) {
        bool seen = false;
        // Has to be in place before ExecuteFile, which does not return until the window closes. A
        // step that returns false is tried again on the next tick.
        TimerScript script({[&] {
            HWND window = FindThreadWindow(o.windowClass);
            if (!window) return false;
            seen = true;
            PostKey(window, VK_ESCAPE);
            return true;
        }});
        EXPECT_EQ(p.host.ExecuteFile(o.path, o.verb), 0) << U8(o.verb);
        // Tells a window that opened and closed from a call that returned 0 without opening one.
        EXPECT_TRUE(seen) << U8(o.verb);
        EXPECT_FALSE(script.TimedOut()) << U8(o.verb);
    }
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}

namespace {

// A global because the callback is a plain function pointer and cannot capture; each step sets it
// before the call that asks.
BOOL Answer = TRUE;
BOOL WINAPI AnswerRequest(int, int, WCHAR*, WCHAR* text, WCHAR*, int) {
    Shown.push_back(text);
    return Answer;
}

}  // namespace

TEST_F(ExecuteVerbs, UninstallAfterTheDialogAsksFirst) {
    TcFolder tc;
    tc.WriteIni(kPluginHostIni);
    Host.RequestProcW = AnswerRequest;
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    auto refreshed = [&] {
        MSG message;
        return PeekMessageW(&message, panel, kTotalCommanderCommand, kTotalCommanderCommand, PM_REMOVE) != 0;
    };
    PluginEntry bar;
    {
        TcContext context;
        std::wstring error;
        ASSERT_TRUE(context.Locate(error));
        // Index 1 is Bar, the second lister of the fixture's ini.
        bar = LoadPluginEntries(context, Lister)[1];
    }
    PropertiesResult uninstall;
    uninstall.accepted = true;
    uninstall.uninstallRequested = true;

    Answer = FALSE;
    // Declining is no error, but unlike a cancelled dialog it posts no reread.
    EXPECT_EQ(FinishProperties(panel, bar, uninstall), 0);
    EXPECT_FALSE(refreshed());
    EXPECT_EQ(ReadBytes(tc.Ini()), kPluginHostIni);
    EXPECT_EQ(Shown, std::vector<std::wstring>{L"Do you want to uninstall the lister plugin \"Bar\"?"});

    Answer = TRUE;
    Shown.clear();
    EXPECT_EQ(FinishProperties(panel, bar, uninstall), 0);
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(ReadBytes(tc.Ini()), IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"})));
    ASSERT_EQ(Shown.size(), 2u) << "the question, then the report";

    // Nothing left to remove is no failure; without wincmd.ini it is, and nothing is reread.
    DeleteFileW(tc.Ini().c_str());
    Shown.clear();
    // With the question switched off, the failure report is the only text expected, whatever
    // Answer holds.
    UpdateSettings([&](ManagerSettings& s) { s.askBeforeUninstall = false; });
    EXPECT_EQ(FinishProperties(panel, bar, uninstall), 1);
    EXPECT_FALSE(refreshed());
    EXPECT_EQ(Shown, std::vector<std::wstring>{L"The uninstallation failed.\r\n\r\n" +
                                        ConfigErrorText(StoreErrorToken({StoreFailure::NotLocated, tc.Ini()}))});
    DestroyWindow(panel);
}
