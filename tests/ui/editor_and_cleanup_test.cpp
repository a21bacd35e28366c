#include "settings/manager_settings.h"
#include "support/started_processes.h"
#include "support/test_support.h"
#include "ui/bitness_cleanup.h"
#include "ui/editor_launch.h"

#include <gtest/gtest.h>

TEST(EditorLaunch, PathTakesThePlaceOfPercentOneOrIsAppendedInQuotes) {
    struct Case {
        const wchar_t* command;
        const wchar_t* path;
        const wchar_t* line;
    } cases[] = {
        {L"notepad.exe \"%1\"", L"C:\\a b\\x.ini", L"notepad.exe \"C:\\a b\\x.ini\""},
        {L"notepad.exe", L"C:\\x.ini", L"notepad.exe \"C:\\x.ini\""},
        {L"x", L"C:\\x.ini", L"x \"C:\\x.ini\""},
        // A "%1" inside the path is inserted once and left as it is.
        {L"ed %1 -n %1", L"C:\\p%1q.ini", L"ed C:\\p%1q.ini -n C:\\p%1q.ini"},
        {L"ed %10", L"C:\\x.ini", L"ed C:\\x.ini0"},
    };
    for (const Case& c : cases) EXPECT_EQ(EditorCommandLine(c.command, c.path), c.line) << U8(c.command);
}

TEST(EditorLaunch, StartsTheConfiguredCommandWithItsVariablesExpanded) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    const std::wstring ini = tc.Path(L"plugins\\sample.ini"), copy = tc.Path(L"opened.txt");
    WriteBytes(ini, "[sample]\r\n");
    // The command is read again at every launch: a hand edit of fsplugin.ini counts at once.
    WriteBytes(tc.Path(L"fsplugin.ini"),
               U8(L"[Tovrel]\r\nOpenIniCommand=%SystemRoot%\\system32\\cmd.exe /c copy \"%1\" \"" + copy + L"\"\r\n"));
    ApplySettings(ManagerSettings());
    HostSettingsIniPath.clear();
    StartedProcesses started;
    ASSERT_TRUE(started.Counting());
    OpenInEditor(nullptr, ini);
    // The editor runs on its own: the test waits for cmd.exe (and its console host) to end.
    EXPECT_TRUE(started.WaitUntilNoneRuns(60000)) << started.Running() << " still running";
    EXPECT_EQ(ReadBytes(copy), "[sample]\r\n");
    OpenInEditor(nullptr, L"");  // nothing to open
}

TEST(BitnessCleanUp, MessagesCountAndSize) {
    const std::wstring question = CleanUpQuestion(3, 1572864);
    EXPECT_EQ(question.rfind(L"3 unused file(s) (1.5 MB) in the plugin folders", 0), 0u) << U8(question);
    EXPECT_NE(question.find(L"\n\nOnly do this if you use these plugins"), std::wstring::npos);
    EXPECT_EQ(CleanUpQuestion(1, 0).substr(0, 22), L"1 unused file(s) (0.0 ");
    EXPECT_EQ(CleanedUpText(2), L"2 file(s) moved to the recycle bin.");
    EXPECT_EQ(NothingToCleanUpText(), L"Nothing to clean up: the plugin folders hold no unused 32/64-bit files.");
}
