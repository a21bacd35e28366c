// Start-up of the plugin as Total Commander drives it: the exports through the test host (the real
// DLL, loaded by name), the host link's state and messages in-process.

#include "exports/directory_listing.h"
#include "exports/execute_verbs.h"
#include "exports/install_exports.h"
#include "exports/module_entry.h"
#include "exports/open_settings.h"
#include "exports/reorder.h"
#include "host/tc_host.h"
#include "host_link/fault_guard.h"
#include "host_link/host.h"
#include "host_link/host_requests.h"
#include "settings/manager_settings.h"
#include "settings/module_copy.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct StartedHost {
    TcFolder tc;
    tchost::TcHost host;
    explicit StartedHost(tchost::HostOptions options = {}) {
        options.commanderPath = tc.dir.path();
        std::wstring error;
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
    }
};

}  // namespace

TEST(ModuleEntry, RootNameIsCutToTheBufferAndNothingIsWrittenWithoutRoom) {
    StartedHost started;
    auto getRootName = started.host.exports().FsGetDefRootName;
    ASSERT_NE(getRootName, nullptr);
    struct Case {
        int maxlen;
        const char* expected;  // nullptr: the buffer stays untouched
    };
    for (const Case& c : {Case{256, "Tovrel"}, Case{7, "Tovrel"}, Case{6, "Tovre"}, Case{2, "T"}, Case{1, ""},
                          Case{0, nullptr}, Case{-1, nullptr}, Case{-1000, nullptr}}) {
        char buffer[300];
        std::memset(buffer, '#', sizeof(buffer));
        getRootName(buffer, c.maxlen);
        size_t written = 0;
        if (c.expected) {
            EXPECT_STREQ(buffer, c.expected) << "maxlen " << c.maxlen;
            written = std::strlen(c.expected) + 1;
        }
        for (size_t i = written; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << "maxlen " << c.maxlen << ": byte " << i << " was written";
    }
}

TEST(ModuleEntry, FoldersCanBeNeitherMadeNorRemoved) {
    StartedHost started;
    for (const char* path : {"\\", "", "\\Lister", "\\New folder", "\\Lister\\sub"}) {
        std::wstring wide = W(path);
        EXPECT_EQ(started.host.MkDir(wide), FALSE) << path;
        EXPECT_EQ(started.host.RemoveDir(wide), FALSE) << path;
        EXPECT_EQ(started.host.MkDirAnsi(path), FALSE) << path;
        EXPECT_EQ(started.host.RemoveDirAnsi(path), FALSE) << path;
    }
}

TEST(ModuleEntry, StartUpExportsTakeEveryFormTheHostUses) {
    tchost::HostOptions options;
    options.init = tchost::InitForm::None;
    options.setDefaultParams = false;
    StartedHost started(options);
    EXPECT_EQ(started.host.InitAnsi(), 0);
    EXPECT_EQ(started.host.InitW(), 0);
    EXPECT_EQ(started.host.InitW(), 0) << "a second start-up is allowed";
    EXPECT_TRUE(started.host.SetDefaultParams(""));
    EXPECT_TRUE(started.host.SetDefaultParams(U8(started.host.FsPluginIni())));
    started.host.exports().FsSetDefaultParams(nullptr);
    EXPECT_TRUE(started.host.requests.empty()) << "nothing to tell the user at start-up";
}

// ---- The host link, in-process -------------------------------------------------------------------

namespace {

struct Recorded {
    std::vector<tchost::RequestCall> requests;
    std::vector<tchost::LogCall> logs;
};
Recorded recorded;

BOOL WINAPI RecordRequest(int nr, int type, WCHAR* title, WCHAR* text, WCHAR* returned, int maxLength) {
    tchost::RequestCall call;
    call.pluginNr = nr;
    call.type = type;
    call.title = title ? title : L"";
    call.text = text ? text : L"";
    call.hadBuffer = returned != nullptr;
    call.maxLength = maxLength;
    recorded.requests.push_back(call);
    return TRUE;
}

void WINAPI RecordLog(int nr, int type, WCHAR* text) { recorded.logs.push_back({nr, type, text ? text : L""}); }

int WINAPI NoProgress(int, WCHAR*, WCHAR*, int) { return 0; }

// What a message box showed; read from inside its modal loop, then answered with OK.
struct MessageBoxSeen {
    bool seen = false;
    std::wstring caption;
    std::wstring text;
    bool warningIcon = false;
};
MessageBoxSeen boxSeen;

BOOL CALLBACK FindMessageBox(HWND window, LPARAM) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) != L"#32770") return TRUE;
    boxSeen.seen = true;
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    boxSeen.caption = text;
    GetDlgItemTextW(window, 0xFFFF, text, 512);
    boxSeen.text = text;
    // The icon control holds the system's warning icon.
    HICON warning = LoadIconW(nullptr, IDI_WARNING);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == warning) boxSeen.warningIcon = true;
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, 0);
}

// Each case starts from the state of a freshly loaded module, also when the cases share a process.
class HostLink : public ::testing::Test {
protected:
    void SetUp() override {
        Host = HostCallbacks{};
        RestartNoticeShown = false;
        ApplySettings(ManagerSettings{});
        SettingsLoaded = false;
        HostSettingsIniPath.clear();
        recorded = Recorded{};
        boxSeen = MessageBoxSeen{};
    }
};

}  // namespace

TEST_F(HostLink, FsInitWStoresWhatItIsGivenAndTheCallingThread) {
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    EXPECT_EQ(Host.PluginNr, 42);
    EXPECT_EQ(Host.ProgressProcW, NoProgress);
    EXPECT_EQ(Host.LogProcW, RecordLog);
    EXPECT_EQ(Host.RequestProcW, RecordRequest);
    EXPECT_EQ(Host.hostThreadId, GetCurrentThreadId());

    // A second start-up from another thread replaces everything, null callbacks included.
    DWORD workerId = 0;
    HANDLE worker = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return static_cast<DWORD>(FsInitW(5, nullptr, nullptr, nullptr)); },
        nullptr, 0, &workerId);
    ASSERT_NE(worker, nullptr);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    EXPECT_EQ(Host.PluginNr, 5);
    EXPECT_EQ(Host.ProgressProcW, nullptr);
    EXPECT_EQ(Host.LogProcW, nullptr);
    EXPECT_EQ(Host.RequestProcW, nullptr);
    EXPECT_EQ(Host.hostThreadId, workerId);
}

TEST_F(HostLink, ShowMessageGoesThroughTheRequestCallback) {
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    ShowMessage(L"Die Datei fehlt.\r\nZweite Zeile");
    ASSERT_EQ(recorded.requests.size(), 1u);
    const tchost::RequestCall& call = recorded.requests[0];
    EXPECT_EQ(call.pluginNr, 42);
    EXPECT_EQ(call.type, RT_MsgOK);
    EXPECT_EQ(call.title, L"Tovrel");
    EXPECT_EQ(call.text, L"Die Datei fehlt.\r\nZweite Zeile");
    EXPECT_FALSE(call.hadBuffer);
    EXPECT_EQ(call.maxLength, 0);
}

TEST_F(HostLink, ShowMessageWithoutCallbackShowsAWarningBox) {
    // The narrow start-up keeps nothing, so the message falls back to a message box.
    EXPECT_EQ(FsInit(3, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Host.RequestProcW, nullptr);
    EXPECT_EQ(Host.hostThreadId, 0u);

    UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerMessageBox);
    ShowMessage(L"Nothing to see.");
    KillTimer(nullptr, timer);
    EXPECT_TRUE(boxSeen.seen);
    EXPECT_EQ(boxSeen.caption, L"Tovrel");
    EXPECT_EQ(boxSeen.text, L"Nothing to see.");
    EXPECT_TRUE(boxSeen.warningIcon);
}

TEST_F(HostLink, UnloadingRemovesTheHookAndTheWindowClasses) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    DllMain(instance, DLL_PROCESS_ATTACH, nullptr);
    EXPECT_EQ(Host.moduleInstance, instance);

    auto registerClass = [&](const wchar_t* name) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = name;
        return RegisterClassW(&windowClass) != 0;
    };
    ASSERT_TRUE(registerClass(L"TovrelTestDialog"));
    ASSERT_TRUE(registerClass(L"TovrelTestOrder"));
    ASSERT_TRUE(registerClass(L"TovrelTestUntouched"));
    wcscpy(DialogClassName, L"TovrelTestDialog");
    wcscpy(OrderWindowClassName, L"TovrelTestOrder");
    Host.keyboardHook = SetWindowsHookExW(
        WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); }, nullptr,
        GetCurrentThreadId());
    ASSERT_NE(Host.keyboardHook, nullptr);

    DllMain(instance, DLL_PROCESS_DETACH, nullptr);
    WNDCLASSW info{};
    EXPECT_FALSE(GetClassInfoW(instance, L"TovrelTestDialog", &info));
    EXPECT_FALSE(GetClassInfoW(instance, L"TovrelTestOrder", &info));
    EXPECT_TRUE(GetClassInfoW(instance, L"TovrelTestUntouched", &info));
    EXPECT_FALSE(UnhookWindowsHookEx(Host.keyboardHook)) << "the hook was removed already";
}

TEST_F(HostLink, RestartNoticeIsGivenOnceThroughTheLog) {
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    for (int i = 0; i < 3; ++i) NotifyRestartOnce();
    ASSERT_EQ(recorded.logs.size(), 1u);
    EXPECT_EQ(recorded.logs[0].pluginNr, 42);
    EXPECT_EQ(recorded.logs[0].type, MSGTYPE_DETAILS);
    EXPECT_EQ(recorded.logs[0].text, L"Total Commander applies plugin changes after a restart.");
    EXPECT_TRUE(recorded.requests.empty());
}

TEST_F(HostLink, RestartNoticeWithoutALogIsUsedUpAllTheSame) {
    NotifyRestartOnce();
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    NotifyRestartOnce();
    EXPECT_TRUE(recorded.logs.empty());
}

namespace {

// FsSetDefaultParams as Total Commander calls it: the name in the active code page.
void SetDefaultParams(const std::wstring& iniName) {
    FsDefaultParamStruct params{};
    params.size = sizeof(params);
    if (!iniName.empty()) {
        int n = WideCharToMultiByte(CP_ACP, 0, iniName.c_str(), -1, params.DefaultIniName, MAX_PATH, nullptr, nullptr);
        ASSERT_GT(n, 0);
    }
    FsSetDefaultParams(&params);
}

}  // namespace

TEST_F(HostLink, FsSetDefaultParamsKeepsTheHostsPathAndLoadsTheSettingsEveryTime) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=0\r\n");
    const std::wstring hostIni = tc.Path(L"Einstellungen \u00C4\\fsplugin.ini");  // Ä is in the code page
    WriteBytes(hostIni, "[Tovrel]\r\nView=1\r\n");

    SetDefaultParams(hostIni);
    EXPECT_EQ(HostSettingsIniPath, hostIni);
    EXPECT_TRUE(SettingsLoaded);
    EXPECT_EQ(CurrentSettings().view, ViewList);

    // Without a name the host's earlier path stays, and the settings are read again from it.
    WriteBytes(hostIni, "[Tovrel]\r\nListShowNumber=1\r\n");
    SetDefaultParams(L"");
    EXPECT_EQ(HostSettingsIniPath, hostIni);
    EXPECT_EQ(CurrentSettings().view, ViewGrouped);
    EXPECT_TRUE(CurrentSettings().listShowNumber);

    WriteBytes(hostIni, "[Tovrel]\r\nShowOrderEntry=0\r\n");
    FsSetDefaultParams(nullptr);
    EXPECT_EQ(HostSettingsIniPath, hostIni);
    EXPECT_FALSE(CurrentSettings().listShowNumber);
    EXPECT_FALSE(CurrentSettings().showOrderEntry);
}

TEST_F(HostLink, FsSetDefaultParamsWithoutANameLoadsTheFileBesideWincmdIni) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=1\r\n");
    for (bool withStructure : {false, true}) {
        ApplySettings(ManagerSettings{});
        SettingsLoaded = false;
        if (withStructure) {
            SetDefaultParams(L"");
        } else {
            FsSetDefaultParams(nullptr);
        }
        EXPECT_TRUE(SettingsLoaded);
        EXPECT_EQ(HostSettingsIniPath, L"");
        EXPECT_EQ(CurrentSettings().view, ViewList) << (withStructure ? "empty name" : "no structure");
    }
}

TEST_F(HostLink, FsSetDefaultParamsReadsNoFurtherThanTheNameField) {
    TcFolder tc;
    struct {
        FsDefaultParamStruct params;
        char after[16];
    } memory;
    std::memset(&memory, 'Z', sizeof(memory));
    memory.params.size = sizeof(memory.params);
    std::memset(memory.params.DefaultIniName, 'a', MAX_PATH);  // no terminator in the field
    FsSetDefaultParams(&memory.params);
    EXPECT_EQ(HostSettingsIniPath, std::wstring(MAX_PATH, L'a'));
    EXPECT_TRUE(SettingsLoaded);
}

// The restart notice in the language the settings choose: German from a language file of code de
// beside the module (the built-in German texts, as the file translates nothing), run in a copy of
// this program that has that file beside it.
TEST(RestartNotice, ReadsInGermanWhenGermanIsSelected) {
    TempDir module;
    TempDir tc;
    TempDir appData;
    ChildEnvironment env(appData.path(), tc.path(), tc.Path(L"wincmd.ini"));
    WriteBytes(tc.Path(L"wincmd.ini"), "[Configuration]\r\n");
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nLanguage=de\r\n");
    WriteBytes(module.Path(L"Languages\\Deutsch.lng"), "[info]\r\ncode=de\r\nlanguage=Deutsch\r\n");
    EXPECT_EQ(RunChildCase(module.path(), "RestartNoticeChild.DISABLED_ReadsInGermanWhenGermanIsSelected"), 0);
}

TEST(RestartNoticeChild, DISABLED_ReadsInGermanWhenGermanIsSelected) {
    FsInitW(3, NoProgress, RecordLog, RecordRequest);
    SetDefaultParams(EnvText(L"COMMANDER_PATH") + L"\\fsplugin.ini");
    NotifyRestartOnce();
    NotifyRestartOnce();
    ASSERT_EQ(recorded.logs.size(), 1u);
    EXPECT_EQ(recorded.logs[0].text, L"Plugin-\u00C4nderungen \u00FCbernimmt Total Commander nach einem Neustart.");
}

TEST_F(HostLink, TheKeyboardHookGoesOnTheHostThreadOnceItAndTheSettingsAreKnown) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    // The narrow start-up records no thread: loading the settings installs nothing.
    FsInit(3, nullptr, nullptr, nullptr);
    FsSetDefaultParams(nullptr);
    EXPECT_EQ(Host.keyboardHook, nullptr);

    // Settings loaded before FsInitW: FsInitW installs it at once.
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    EXPECT_NE(Host.keyboardHook, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(Host.keyboardHook));

    // Settings loaded after FsInitW: loading them installs it, and a later loading keeps that hook.
    Host = HostCallbacks{};
    SettingsLoaded = false;
    FsInitW(42, NoProgress, RecordLog, RecordRequest);
    EXPECT_EQ(Host.keyboardHook, nullptr);
    FsSetDefaultParams(nullptr);
    HHOOK first = Host.keyboardHook;
    EXPECT_NE(first, nullptr);
    FsSetDefaultParams(nullptr);
    EXPECT_EQ(Host.keyboardHook, first);
    EXPECT_TRUE(UnhookWindowsHookEx(first));
    Host.keyboardHook = nullptr;
}

namespace {

// Answers every request No: the uninstall question declines.
BOOL WINAPI DeclineRequest(int nr, int type, WCHAR* title, WCHAR* text, WCHAR* returned, int maxLength) {
    RecordRequest(nr, type, title, text, returned, maxLength);
    return FALSE;
}

}  // namespace

// Total Commander may call any export first after FsInitW, without FsSetDefaultParams. Each export
// that needs the settings loads them before it reads a name, and the hotkeys' hook goes on the host's
// thread with them. The settings put every plugin into the root ("WLX 01 Bar"), where the defaults
// show type folders, so each call finds its entry only with the settings loaded.
TEST_F(HostLink, EachExportThatLoadsTheSettingsInstallsTheHook) {
    TcFolder tc;
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=1\r\nListShowNumber=1\r\n");
    const std::string ini =
        "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n";
    const std::string barFirst =
        "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\p\\Bar.wlx\r\n1=%COMMANDER_PATH%\\p\\Foo.wlx\r\n";
    WCHAR root[] = L"\\", bar[] = L"\\WLX 01 Bar", barUp[] = L"\\WLX 00 Bar", verbDown[] = L"quote down WLX 00 Foo";
    WCHAR missing[] = L"Z:\\no such folder\\Bar.wlx";
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string iniAfter;
    };
    const Case cases[] = {
        {"FsFindFirstW",
         [&] {
             WIN32_FIND_DATAW data{};
             HANDLE found = FsFindFirstW(root, &data);
             ASSERT_NE(found, INVALID_HANDLE_VALUE);
             FsFindClose(found);
         },
         ini},
        {"FsExecuteFileW", [&] { EXPECT_EQ(FsExecuteFileW(nullptr, root, verbDown), FS_EXEC_OK); }, barFirst},
        {"FsRenMovFileW", [&] { EXPECT_EQ(FsRenMovFileW(bar, barUp, TRUE, FALSE, nullptr), FS_FILE_OK); }, barFirst},
        {"FsPutFileW", [&] { EXPECT_EQ(FsPutFileW(missing, bar, 0), FS_FILE_NOTSUPPORTED) << "the name is taken"; },
         ini},
        {"FsDeleteFileW",
         [&] {
             EXPECT_EQ(FsDeleteFileW(bar), FALSE);
             EXPECT_EQ(recorded.requests.size(), 1u) << "the question was asked";
         },
         ini},
        {"FsConfigure",
         [&] {
             TimerScript script({[] {
                                    HWND dialog = FindThreadWindow(L"TovrelWfxDlg_");
                                    if (dialog) PostKey(dialog, VK_ESCAPE);
                                    return dialog != nullptr;
                                }},
                                20, 20000);  // a dialog can take seconds on a busy machine
             EXPECT_EQ(FsConfigure(nullptr, nullptr), 0);
             EXPECT_FALSE(script.TimedOut());
         },
         ini},
    };
    for (const Case& c : cases) {
        SetUp();
        tc.WriteIni(ini);
        InvalidateListings();
        FsInitW(42, NoProgress, RecordLog, DeclineRequest);
        ASSERT_EQ(Host.keyboardHook, nullptr) << c.what;
        c.call();
        EXPECT_TRUE(SettingsLoaded) << c.what;
        EXPECT_NE(Host.keyboardHook, nullptr) << c.what;
        EXPECT_EQ(ReadBytes(tc.Ini()), c.iniAfter) << c.what;
        if (Host.keyboardHook) UnhookWindowsHookEx(Host.keyboardHook);
    }
}

namespace {

// For each call of the host's callbacks: whether the fault guard was in force.
std::vector<bool> guardSeenByHost;

int WINAPI ProgressSeeingGuard(int, WCHAR*, WCHAR*, int) {
    guardSeenByHost.push_back(IsGuardActive());
    return 1;  // the user aborted
}
void WINAPI LogSeeingGuard(int, int, WCHAR*) { guardSeenByHost.push_back(IsGuardActive()); }
BOOL WINAPI RequestSeeingGuard(int, int, WCHAR*, WCHAR*, WCHAR*, int) {
    guardSeenByHost.push_back(IsGuardActive());
    return FALSE;
}

}  // namespace

// Guarded code (a hotkey's action) that calls into Total Commander pauses the guard for that call:
// whatever Total Commander's code raises meanwhile is Total Commander's.
TEST_F(HostLink, TheHostsCallbacksRunWithTheGuardPaused) {
    TcFolder tc;
    tc.WriteIni("[ListerPlugins]\r\n");
    FsInitW(42, ProgressSeeingGuard, LogSeeingGuard, RequestSeeingGuard);
    WCHAR local[] = L"Z:\\no such folder\\Bar.wlx", remote[] = L"\\Lister\\Bar";
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"ShowMessage", [] { ShowMessage(L"A warning"); }},
        {"NotifyRestartOnce", [] { NotifyRestartOnce(); }},
        {"AskYesNo", [] { EXPECT_FALSE(AskYesNo(L"A question?")); }},
        {"AskForText",
         [] {
             std::wstring text = L"01 Bar";
             EXPECT_FALSE(AskForText(L"A prompt", text, 20));
         }},
        {"FsPutFileW's progress", [&] { EXPECT_EQ(FsPutFileW(local, remote, 0), FS_FILE_USERABORT); }},
    };
    for (const Case& c : cases) {
        guardSeenByHost.clear();
        auto body = [&] {
            ASSERT_TRUE(IsGuardActive());
            c.call();
            EXPECT_TRUE(IsGuardActive()) << "back in force";
        };
        EXPECT_EQ(RunGuarded(body), GuardOutcome::Completed) << c.what;
        EXPECT_EQ(guardSeenByHost, std::vector<bool>{false}) << c.what;
    }
    if (Host.keyboardHook) UnhookWindowsHookEx(Host.keyboardHook);  // FsPutFileW loaded the settings
}
