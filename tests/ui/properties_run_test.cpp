// The properties dialog's real modal loop under Xvfb, driven by a thread timer that posts clicks and
// keys to the dialog and sets its edits' texts; what it returns for each kind of plugin, and what
// applying that writes to wincmd.ini.

#include "exports/execute_verbs.h"
#include "exports/properties_apply.h"
#include "host/tc_host.h"
#include "host_link/host.h"
#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"
#include "support/window_driver.h"
#include "tree/listings.h"
#include "ui/custom_dialog.h"
#include "ui/properties_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr wchar_t kDialogClass[] = L"TovrelWfxDlg_";

const char kIni[] =
    "[Configuration]\r\n"
    "x=1\r\n"
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"
    "0_detect=\"EXT=\"LOG\" | EXT=\"TXT\" | (EXT=\"XML\" & SIZE<100000)\"\r\n"
    "1=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n"
    "1_detect=\"EXT=\"A\" & SIZE>0\"\r\n"
    "[PackerPlugins]\r\n"
    "zip=64,%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
    "7z=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n"
    "0_detect=\"EXT=\"JPG\"\"\r\n"
    "1=%COMMANDER_PATH%\\plugins\\wdx\\Meta\\Meta.wdx64\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\plugins\\wfx\\Net\\Net.wfx64\r\n"
    "[InactivePlugins]\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;arj;=\r\n";

// One plugin of each kind: a lister whose detect string is shown as chips (one locked, and the
// plugin reports TXT itself) and one shown as text, a packer with pluginst.inf defaults and an
// inactive extension, two content plugins (chips, text) and a file-system plugin.
struct Plugins {
    TcFolder tc;
    Plugins() {
        tc.WriteIni(kIni);
        CopyTinyPlugin(kTinyLister, tc.Path(L"plugins\\wlx\\Viewer\\Viewer.wlx64"));
        WriteBytes(tc.Path(L"plugins\\wlx\\Viewer\\Viewer.ini"), "[Viewer]\r\n");
        WriteFakePe(tc.Path(L"plugins\\wlx\\Other\\Other.wlx64"), 0x8664);
        CopyTinyPlugin(kTinyPacker, tc.Path(L"plugins\\wcx\\Zipper\\Zipper.wcx64"));
        WriteBytes(tc.Path(L"plugins\\wcx\\Zipper\\pluginst.inf"), "[plugininstall]\r\ndefaultextension=zip,rar\r\n");
        CopyTinyPlugin(kTinyContent, tc.Path(L"plugins\\wdx\\Info\\Info.wdx64"));
        WriteFakePe(tc.Path(L"plugins\\wdx\\Meta\\Meta.wdx64"), 0x8664);
        WriteFakePe(tc.Path(L"plugins\\wfx\\Net\\Net.wfx64"), 0x8664);
    }

    // The entry as Enter on it hands it to the dialog, and the number of enabled plugins of its type.
    std::pair<PluginEntry, int> Entry(PluginType type, const std::wstring& name) const {
        TcContext context;
        std::wstring error;
        EXPECT_TRUE(context.Locate(error)) << U8(error);
        PluginEntry found;
        int enabled = 0;
        for (const PluginEntry& entry : LoadPluginEntries(context, type)) {
            if (entry.enabled) ++enabled;
            if (entry.name == name) found = PreparePropertiesEntry(entry);
        }
        EXPECT_EQ(found.name, name);
        return {found, enabled};
    }

    std::string Ini() const { return ReadBytes(tc.Ini()); }
    bool HasBackup() const { return FileExistsW(tc.Ini() + L".tovrel-bak"); }
};

// The record of the dialog that the window shows.
CustomDialog& DialogOf(HWND window) { return *reinterpret_cast<CustomDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Runs `action` on the dialog's window and record once it is there.
ScriptStep OnDialog(std::function<void(HWND, CustomDialog&)> action) {
    return [action] {
        HWND window = FindThreadWindow(kDialogClass);
        if (!window || !IsWindowVisible(window)) return false;
        action(window, DialogOf(window));
        return true;
    };
}

ScriptStep ClickOn(std::function<RECT(const CustomDialog&)> rect) {
    return OnDialog([rect](HWND w, CustomDialog& d) { PostClick(w, CenterOf(rect(d))); });
}

ScriptStep ClickChip(int chip) {
    return OnDialog([chip](HWND w, CustomDialog& d) {
        const int p = MulDiv(8, d.theme.dpi, 96);
        const int cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
        const int row = chip / d.chipsPerRow - d.chipScrollRow, column = chip % d.chipsPerRow;
        PostClick(w, {d.chipGridRect.left + p + column * cw + cw / 2,
                      d.chipGridRect.top + p + row * d.chipRowHeight + d.chipRowHeight / 2});
    });
}

ScriptStep SetEdit(int id, const wchar_t* text) {
    return OnDialog([id, text](HWND w, CustomDialog&) { SetDlgItemTextW(w, id, text); });
}

ScriptStep PressEnter() { return KeyIn(kDialogClass, VK_RETURN); }

// Shows the dialog of the entry and runs the steps in it.
PropertiesResult ShowWith(const std::pair<PluginEntry, int>& entry, std::vector<ScriptStep> steps) {
    TimerScript script(std::move(steps));
    PropertiesResult result = ShowPropertiesDialog(nullptr, entry.first, entry.second);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_FALSE(FindThreadWindow(kDialogClass)) << "the dialog is gone";
    return result;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class PropertiesRun : public ::testing::Test {
protected:
    void SetUp() override {
        Host = HostCallbacks{};
        ApplySettings(ManagerSettings{});
        SettingsLoaded = true;
        InvalidateListings();
    }
};

// The test host on the fixture's Total Commander folder, with the manager's own settings file.
::testing::AssertionResult StartHost(const Plugins& f, tchost::TcHost& host) {
    WriteBytes(f.tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n");
    tchost::HostOptions options;
    options.commanderPath = f.tc.dir.path();
    std::wstring error;
    if (host.Start(options, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << U8(error);
}

}  // namespace

TEST_F(PropertiesRun, OkWithoutEditsWritesNothing) {
    struct Case {
        PluginType type;
        const wchar_t* name;
        bool detectByExtensions;
        int newPosition;
        const wchar_t* pastedPosition;  // pasted into the position edit before OK, or null
    } cases[] = {
        {Lister, L"Viewer", true, 0, nullptr},     {Lister, L"Other", false, 1, nullptr},
        {Packer, L"Zipper", false, -1, nullptr},   {Content, L"Info", true, 0, nullptr},
        {Content, L"Meta", false, 1, L"abc"},      {FileSystem, L"Net", false, 0, L"1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        Plugins f;
        const auto entry = f.Entry(c.type, c.name);
        std::vector<ScriptStep> steps;
        if (c.pastedPosition) steps.push_back(SetEdit(kPositionEditId, c.pastedPosition));
        steps.push_back(PressEnter());
        const PropertiesResult result = ShowWith(entry, steps);
        EXPECT_TRUE(result.accepted);
        EXPECT_FALSE(result.uninstallRequested || result.openFolderRequested);
        EXPECT_EQ(result.detectByExtensions, c.detectByExtensions);
        EXPECT_EQ(result.newPosition, c.newPosition);
        EXPECT_EQ(result.enabled, entry.first.enabled);
        EXPECT_TRUE(result.useCommanderPath);

        std::wstring error;
        EXPECT_TRUE(ApplyPropertiesResult(entry.first, result, error)) << U8(error);
        EXPECT_EQ(f.Ini(), kIni);
        EXPECT_FALSE(f.HasBackup());
    }
}

TEST_F(PropertiesRun, EachEditReachesWincmdIni) {
    const std::string viewerDetect = "0_detect=\"EXT=\"LOG\" | EXT=\"TXT\" | (EXT=\"XML\" & SIZE<100000)\"\r\n";
    struct Case {
        const char* what;
        PluginType type;
        const wchar_t* name;
        std::vector<ScriptStep> steps;
        std::string ini;
    } cases[] = {
        {"lister switched off", Lister, L"Viewer", {ClickOn([](const CustomDialog& d) { return d.enabledToggleRect; })},
         Replaced(Replaced(kIni,
                           "0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n" + viewerDetect +
                               "1=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n1_detect",
                           "0=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n0_detect"),
                  "arj;=\r\n",
                  "arj;=\r\nListerPlugins;%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64;0;="
                  "\"EXT=\"LOG\" | EXT=\"TXT\" | (EXT=\"XML\" & SIZE<100000)\"\r\n")},
        {"content plugin moved to the top", Content, L"Meta", {SetEdit(kPositionEditId, L"0")},
         Replaced(kIni,
                  "0=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n0_detect=\"EXT=\"JPG\"\"\r\n"
                  "1=%COMMANDER_PATH%\\plugins\\wdx\\Meta\\Meta.wdx64\r\n",
                  "0=%COMMANDER_PATH%\\plugins\\wdx\\Meta\\Meta.wdx64\r\n"
                  "1=%COMMANDER_PATH%\\plugins\\wdx\\Info\\Info.wdx64\r\n1_detect=\"EXT=\"JPG\"\"\r\n")},
        {"chip unticked", Lister, L"Viewer", {ClickChip(1)},
         Replaced(kIni, viewerDetect, "0_detect=\"EXT=\"LOG\" | (EXT=\"XML\" & SIZE<100000)\"\r\n")},
        {"further conditions edited", Lister, L"Viewer", {SetEdit(kTextEditId, L"(EXT=\"XML\" & SIZE<100000) | FORCE")},
         Replaced(kIni, viewerDetect, "0_detect=\"EXT=\"LOG\" | EXT=\"TXT\" | (EXT=\"XML\" & SIZE<100000) | FORCE\"\r\n")},
        {"whole detect string edited", Lister, L"Other", {SetEdit(kTextEditId, L" EXT=\"B\" ")},
         Replaced(kIni, "1_detect=\"EXT=\"A\" & SIZE>0\"", "1_detect=\"EXT=\"B\"\"")},
        // The unticked pluginst.inf default becomes an inactive extension with arj, which moves.
        {"more extensions for a packer", Packer, L"Zipper", {SetEdit(kTextEditId, L"tar, .gz")},
         Replaced(Replaced(kIni, "7z=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n",
                           "7z=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
                           "tar=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"
                           "gz=%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64\r\n"),
                  "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;arj;=\r\n",
                  "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;rar;=\r\n"
                  "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;arj;=\r\n")},
        {"file system stored without COMMANDER_PATH", FileSystem, L"Net",
         {ClickOn([](const CustomDialog& d) { return d.commanderPathToggleRect; })}, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plugins f;
        if (c.ini.empty())
            c.ini = Replaced(kIni, "Net=%COMMANDER_PATH%", "Net=" + U8(f.tc.dir.path()));
        const auto entry = f.Entry(c.type, c.name);
        c.steps.push_back(PressEnter());
        const PropertiesResult result = ShowWith(entry, c.steps);
        ASSERT_TRUE(result.accepted);
        std::wstring error;
        EXPECT_TRUE(ApplyPropertiesResult(entry.first, result, error)) << U8(error);
        EXPECT_EQ(f.Ini(), c.ini);
        EXPECT_TRUE(f.HasBackup());
    }
}

TEST_F(PropertiesRun, OpenPluginFolderAndUninstallEndTheDialog) {
    Plugins f;
    const PropertiesResult folder =
        ShowWith(f.Entry(Packer, L"Zipper"), {ClickOn([](const CustomDialog& d) { return d.openFolderRect; })});
    EXPECT_TRUE(folder.openFolderRequested);
    EXPECT_FALSE(folder.accepted || folder.uninstallRequested);

    const PropertiesResult uninstall =
        ShowWith(f.Entry(FileSystem, L"Net"), {ClickOn([](const CustomDialog& d) { return d.uninstallRect; })});
    EXPECT_TRUE(uninstall.uninstallRequested && uninstall.accepted);
    EXPECT_FALSE(uninstall.openFolderRequested);

    // Escape after edits: nothing accepted, though the texts are read back.
    const PropertiesResult cancelled = ShowWith(f.Entry(Lister, L"Viewer"),
                                           {SetEdit(kTextEditId, L"FORCE"), ClickChip(0), KeyIn(kDialogClass, VK_ESCAPE)});
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_EQ(cancelled.editText, L"FORCE");
    EXPECT_EQ(f.Ini(), kIni);
}

namespace {

// Whether the recycle bin holds what was at `path` (a folder below a temporary folder): wine moves it
// into the trash of XDG_DATA_HOME, which tests/wine-run sets, and its .trashinfo names where it came
// from.
bool InRecycleBin(const std::wstring& path) {
    const char* home = getenv("XDG_DATA_HOME");
    const std::wstring dataHome = tchost::Widen(home ? home : "");
    if (dataHome.empty()) return false;
    std::wstring info = L"Z:" + dataHome + L"/Trash/info";
    std::replace(info.begin(), info.end(), L'/', L'\\');
    // From the temporary folder's own name on, with forward slashes.
    std::wstring tail = path.substr(path.find(L"tovrel-test-"));
    std::replace(tail.begin(), tail.end(), L'\\', L'/');
    const std::string wanted = "/" + U8(tail) + "\n";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((info + L"\\*.trashinfo").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        found = ReadBytes(info + L"\\" + data.cFileName).find(wanted) != std::string::npos;
    } while (!found && FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

}  // namespace

// Enter on a plugin in the test host, Uninstall in its properties, Yes to the question: the plugin
// leaves wincmd.ini, its folder goes to the recycle bin and the panel is reread.
TEST(PropertiesEndToEnd, UninstallFromTheDialog) {
    Plugins f;
    tchost::TcHost host;
    ASSERT_TRUE(StartHost(f, host));
    host.ClearRecords();
    ASSERT_TRUE(host.List(L"\\Lister").found);

    bool parentDisabled = false;
    TimerScript script({OnDialog([&](HWND w, CustomDialog& d) {
        parentDisabled = !IsWindowEnabled(host.window());
        PostClick(w, CenterOf(d.uninstallRect));
    })});
    EXPECT_EQ(host.ExecuteFile(L"\\Lister\\00 Viewer", L"open"), 0);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(parentDisabled);
    ASSERT_EQ(host.requests.size(), 2u) << "the question and the report";
    EXPECT_EQ(host.requests[0].type, tchost::RT_MsgYesNo);
    EXPECT_EQ(host.requests[0].text, L"Do you want to uninstall the lister plugin \"Viewer\"?");
    EXPECT_EQ(host.requests[1].type, tchost::RT_MsgOK);

    EXPECT_EQ(f.Ini(), Replaced(kIni,
                                "0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"
                                "0_detect=\"EXT=\"LOG\" | EXT=\"TXT\" | (EXT=\"XML\" & SIZE<100000)\"\r\n"
                                "1=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n1_detect",
                                "0=%COMMANDER_PATH%\\plugins\\wlx\\Other\\Other.wlx64\r\n0_detect"));
    EXPECT_FALSE(FileExistsW(f.tc.Path(L"plugins\\wlx\\Viewer")));
    EXPECT_TRUE(InRecycleBin(f.tc.Path(L"plugins\\wlx\\Viewer")));
    EXPECT_FALSE(InRecycleBin(f.tc.Path(L"plugins\\wlx\\Other")));
    host.PumpMessages(50);
    EXPECT_EQ(host.refreshCount, 1);
    EXPECT_EQ(host.List(L"\\Lister").Names(), std::vector<std::wstring>{L"00 Other"});
}

namespace {

// A visible dialog window of this thread whose record matches.
HWND FindDialogWhere(const std::function<bool(const CustomDialog&)>& matches) {
    struct Search {
        const std::function<bool(const CustomDialog&)>& matches;
        HWND found;
    } search = {matches, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name).rfind(kDialogClass, 0) != 0 || !IsWindowVisible(window) || !s->matches(DialogOf(window)))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The properties dialog, or the packer parameters opened over it.
HWND FindDialog(bool packerParameters) {
    return FindDialogWhere([packerParameters](const CustomDialog& d) { return d.packerParametersMode == packerParameters; });
}

// The times an edit was given the keyboard focus, counted by a subclass of it. (Whether it still has
// the focus a moment later depends on the windows of the tests beside this one on the shared screen.)
WNDPROC EditProcedure = nullptr;
int EditFocusCount = 0;

LRESULT CALLBACK CountEditFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) ++EditFocusCount;
    return CallWindowProcW(EditProcedure, window, message, wParam, lParam);
}

}  // namespace

// Enter on a packer in the test host, a right click on one of its chips, a flag switched off in the
// packer parameters, OK there and OK in the properties: wincmd.ini stores the flags with that
// extension, "flags,path". When the packer parameters close, the properties' edit has the focus again.
TEST(PropertiesEndToEnd, PackerParametersOfAChipReachWincmdIni) {
    Plugins f;
    tchost::TcHost host;
    ASSERT_TRUE(StartHost(f, host));
    ASSERT_TRUE(host.List(L"\\Packer").found);

    std::wstring chip, subtitle;
    int focusesAfterTheParameters = 0;
    TimerScript script({[&] {  // chips: zip rar 7z arj; 7z (registered, no flags of its own)
                            HWND properties = FindDialog(false);
                            if (!properties || FindDialog(true)) return false;
                            const CustomDialog& d = DialogOf(properties);
                            // The focus is in the edit when the right click comes (a window of a test
                            // beside this one may have taken it: then once more).
                            SetFocus(d.textEdit);
                            if (GetFocus() != d.textEdit) return false;
                            if (!EditProcedure)
                                EditProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                                    d.textEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountEditFocus)));
                            chip = d.chipLabels.size() > 2 ? d.chipLabels[2] : L"";
                            const int p = MulDiv(8, d.theme.dpi, 96);
                            const int cw = (d.chipGridRect.right - 2 * p - d.chipGridRect.left) / d.chipsPerRow;
                            const LPARAM at = MAKELPARAM(d.chipGridRect.left + p + 2 * cw + cw / 2,
                                                         d.chipGridRect.top + p + d.chipRowHeight / 2);
                            PostMessageW(properties, WM_RBUTTONDOWN, MK_RBUTTON, at);
                            PostMessageW(properties, WM_RBUTTONUP, 0, at);
                            return true;
                        },
                        [&] {  // the plugin reports 7: "Can create new archives" (1) off gives 6
                            HWND parameters = FindDialog(true);
                            if (!parameters) return false;
                            const CustomDialog& d = DialogOf(parameters);
                            subtitle = d.subtitle;
                            PostClick(parameters, CenterOf(d.sections[0].items[0].rowRect));
                            PostKey(parameters, VK_RETURN);
                            EditFocusCount = 0;
                            return true;
                        },
                        [&] {
                            HWND properties = FindDialog(false);
                            if (!properties || FindDialog(true)) return false;
                            focusesAfterTheParameters = EditFocusCount;
                            PostKey(properties, VK_RETURN);
                            return true;
                        }});
    EXPECT_EQ(host.ExecuteFile(L"\\Packer\\Zipper", L"open"), 0);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_GE(focusesAfterTheParameters, 1) << "the keyboard focus is back in the edit of the properties";
    EditProcedure = nullptr;
    EXPECT_EQ(chip, L"7z");
    EXPECT_EQ(subtitle, L"Zipper  \u00B7  .7z  \u00B7  7");
    // The flags reach the extension's line; the unticked chips become inactive lines (arj moves).
    EXPECT_EQ(f.Ini(),
              Replaced(Replaced(kIni, "7z=%COMMANDER_PATH%", "7z=6,%COMMANDER_PATH%"),
                       "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;arj;=\r\n",
                       "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;rar;=\r\n"
                       "PackerPlugins;%COMMANDER_PATH%\\plugins\\wcx\\Zipper\\Zipper.wcx64;arj;=\r\n"));
}

namespace {

tchost::TcHost* SecondWindowHost = nullptr;

// A host that opens its settings (FsConfigure) while the properties dialog runs: from a timer that
// the dialog's loop dispatches.
void CALLBACK ConfigureFromTheLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (SecondWindowHost) SecondWindowHost->Configure();
}

HWND FindSettingsDialog() {
    return FindDialogWhere([](const CustomDialog& d) { return d.paged; });
}

}  // namespace

// The settings open over the properties of a plugin and close first: Total Commander's window stays
// disabled until the properties close too.
TEST(PropertiesEndToEnd, ASecondWindowKeepsTheHostDisabledUntilTheFirstCloses) {
    Plugins f;
    tchost::TcHost host;
    ASSERT_TRUE(StartHost(f, host));
    ASSERT_TRUE(host.List(L"\\Lister").found);
    SecondWindowHost = &host;

    bool disabledWithBoth = false, disabledAfterTheSecond = false;
    TimerScript script({[&] {
                            if (!FindDialog(false)) return false;
                            SetTimer(nullptr, 0, 1, ConfigureFromTheLoop);
                            return true;
                        },
                        [&] {
                            HWND settings = FindSettingsDialog();
                            if (!settings) return false;
                            disabledWithBoth = !IsWindowEnabled(host.window());
                            PostKey(settings, VK_ESCAPE);
                            return true;
                        },
                        [&] {
                            if (FindSettingsDialog()) return false;
                            disabledAfterTheSecond = !IsWindowEnabled(host.window());
                            PostKey(FindDialog(false), VK_ESCAPE);
                            return true;
                        }});
    EXPECT_EQ(host.ExecuteFile(L"\\Lister\\00 Viewer", L"open"), 0);
    SecondWindowHost = nullptr;
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(disabledWithBoth);
    EXPECT_TRUE(disabledAfterTheSecond) << "the properties still run";
    EXPECT_TRUE(IsWindowEnabled(host.window()));
    EXPECT_EQ(f.Ini(), kIni);
}
