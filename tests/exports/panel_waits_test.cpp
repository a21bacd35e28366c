// Changes made on Total Commander's own thread (typed commands, renames and deletes in the panel, the
// hotkeys, the properties and the order window) while another change holds the configuration lock:
// the panel must not freeze behind it. Such a change waits briefly, then says that another change is
// still running, and changes nothing; a change on another thread (a background operation) still
// waits for the holder and goes through once it lets go.

#include "config/change_fixture.h"
#include "config/config_lock.h"
#include "exports/plugin_host_fixture.h"
#include "exports/properties_apply.h"
#include "host_link/error_text.h"
#include "ui/order_apply.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Far above the brief wait on a busy machine, far below the wait of a background change.
constexpr ULONGLONG kGenerousMs = 15000;

std::wstring StillRunning(const std::wstring& wincmdIni) {
    return L"Another change of " + PlainPath(wincmdIni) +
           L" is still running (in this or a second Total Commander). Nothing was changed; please try again once it "
           L"has ended.";
}

ULONGLONG MillisecondsSince(ULONGLONG start) { return GetTickCount64() - start; }

}  // namespace

TEST(PanelWaits, TheHostsThreadWaitsBrieflyWhileABackgroundChangeWaitsItOut) {
    PluginHost p("AskBeforeUninstall=0\r\n");
    p.host.List(L"\\Lister");
    const ULONGLONG start = GetTickCount64();
    LockHeldElsewhere held(p.tc.Ini());

    // A rename from another thread than the host's, as a background operation makes it.
    int backgroundResult = -1;
    ULONGLONG backgroundEnded = 0;
    std::thread background([&] {
        backgroundResult = p.host.RenMovFile(L"\\Lister\\02 Baz", L"\\Lister\\00 Baz", true, false).value_or(-1);
        backgroundEnded = MillisecondsSince(start);
    });

    struct PanelCall {
        const char* what;
        std::function<int()> call;
        int result;
        std::wstring message;
    };
    const std::vector<PanelCall> calls = {
        {"typed command", [&] { return p.host.ExecuteFile(L"\\Lister", L"quote down 00 Foo").value_or(-1); },
         tchost::FS_EXEC_ERROR, StillRunning(p.tc.Ini())},
        {"rename", [&] { return p.host.RenMovFile(L"\\Lister\\00 Foo", L"\\Lister\\01 Foo", true, false).value_or(-1); },
         tchost::FS_FILE_WRITEERROR, StillRunning(p.tc.Ini())},
        {"delete", [&] { return static_cast<int>(p.host.DeleteEntry(L"\\Lister\\01 Bar").value_or(-1)); }, FALSE,
         L"The uninstallation failed.\r\n\r\n" + StillRunning(p.tc.Ini())},
    };
    for (const PanelCall& c : calls) {
        const ULONGLONG callStart = GetTickCount64();
        EXPECT_EQ(c.call(), c.result) << c.what;
        const ULONGLONG took = MillisecondsSince(callStart);
        EXPECT_GE(took, kPanelChangeWaitMs) << c.what << ": it waits briefly first";
        EXPECT_LT(took, kGenerousMs) << c.what << ": the panel waited for the other change";
        EXPECT_EQ(p.Messages(), std::vector<std::wstring>{c.message}) << c.what;
        EXPECT_EQ(p.Ini(), kPluginHostIni) << c.what;
    }

    const ULONGLONG releasedAt = MillisecondsSince(start);
    held.Release();
    background.join();
    EXPECT_EQ(backgroundResult, tchost::FS_FILE_OK);
    EXPECT_GE(backgroundEnded, releasedAt) << "the background change went through once the holder let go";
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Baz", "Foo", "Bar"})));
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{});
}

TEST(PanelWaits, TheHotkeysThePropertiesAndTheOrderWindowWaitBriefly) {
    // The changes behind the toggle and move hotkeys, the properties dialog's OK and the order
    // window's OK, all made on Total Commander's thread.
    ChangeFixture f(kPluginHostIni);
    const PluginEntry bar = f.Entry(Lister, L"Bar");
    OrderWindowState order;
    LoadOrderTabs(order, f.context);
    OrderTab listers = order.tabs[0];
    listers.order = {2, 1, 0};
    listers.dirty = true;
    PropertiesResult switchedOff;
    switchedOff.accepted = true;
    switchedOff.enabled = false;
    switchedOff.editText = bar.detect;
    switchedOff.useCommanderPath = bar.storedWithVariable;
    switchedOff.newPosition = bar.position;

    LockHeldElsewhere held(f.context.wincmdIni);
    struct PanelChange {
        const char* what;
        std::function<bool(std::wstring&)> change;
    };
    const std::vector<PanelChange> changes = {
        {"toggle hotkey", [&](std::wstring& error) { return TogglePluginEnabled(bar, error); }},
        {"properties", [&](std::wstring& error) { return ApplyPropertiesResult(bar, switchedOff, error); }},
        {"order window", [&](std::wstring& error) { return ApplyTabOrder(listers, error); }},
    };
    for (const PanelChange& c : changes) {
        std::wstring error;
        const ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(c.change(error)) << c.what;
        const ULONGLONG took = MillisecondsSince(start);
        EXPECT_GE(took, kPanelChangeWaitMs) << c.what;
        EXPECT_LT(took, kGenerousMs) << c.what;
        EXPECT_EQ(ConfigErrorText(error), StillRunning(f.context.wincmdIni)) << c.what;
        EXPECT_EQ(f.Ini(), kPluginHostIni) << c.what;
    }
}
