// The test host's own logic, checked against a tiny probe plugin so that it does not depend on the
// plugin under test: the panel's reread on WM_USER+51/540, the scripted request answers, reloading.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tchost;

namespace {

// Runs the test host on the probe plugin, which finds its entries in the file named by
// TCHOST_PROBE_LIST. The member order matters: the folder must exist before the variable can point
// into it, and on destruction the host goes first, while variable and folder are still there.
struct ProbeHost {
    TempDir dir;
    ScopedEnv list{L"TCHOST_PROBE_LIST", dir.Path(L"names.txt").c_str()};
    TcHost host;

    ProbeHost() {
        // The file must exist before the host starts: an empty file is an empty folder, a missing
        // one is an error.
        SetNames("");
        HostOptions options;
        options.dllPath = ProgramFolder() + L"\\tchost_probe.wfx64";
        options.commanderPath = dir.path();
        std::wstring error;
        // A fatal ASSERT returns from the function, which a constructor does not allow, hence
        // EXPECT.
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
    }
    // Replaces the whole listing: one entry per line, a backslash at the end marks a folder.
    void SetNames(const std::string& lines) { WriteBytes(dir.Path(L"names.txt"), lines); }
};

// The panel shows ".." as row 0, so the first name is row 1.
std::vector<std::wstring> Items(std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> items{L".."};
    for (const wchar_t* name : names) items.push_back(name);
    return items;
}

}  // namespace

// The caret is kept by row, not by name. Row 3 is "c" at first and "x" after the first reread;
// with "..", "p" and "q" left it drops to row 2, and with ".." alone to row 0.
TEST(TestHost, RefreshRereadsTheFolderAndKeepsTheCaret) {
    ProbeHost probe;
    ASSERT_NE(probe.host.fileList(), nullptr);
    probe.SetNames("a\nb\\\nc\nd\n");
    ASSERT_TRUE(probe.host.ShowFolder(L"\\Lister"));
    EXPECT_EQ(probe.host.PanelItems(), Items({L"a", L"b", L"c", L"d"}));
    EXPECT_EQ(probe.host.Caret(), 0);

    // Sent: the panel is reread before the plugin's call returns.
    probe.host.SetCaret(3);
    probe.SetNames("v\nw\nx\ny\nz\n");
    EXPECT_EQ(probe.host.ExecuteFile(L"\\Lister\\c", L"refresh-send"), 0);
    EXPECT_EQ(probe.host.refreshCount, 1);
    EXPECT_EQ(probe.host.PanelItems(), Items({L"v", L"w", L"x", L"y", L"z"}));
    EXPECT_EQ(probe.host.Caret(), 3);

    // Posted: it arrives when messages are dispatched; a shorter list keeps the caret on its last row.
    probe.SetNames("p\nq\n");
    EXPECT_EQ(probe.host.ExecuteFile(L"\\Lister\\x", L"refresh-post"), 0);
    // Still ".." and the five old names, as nothing has been dispatched yet.
    EXPECT_EQ(probe.host.PanelItems().size(), 6u);
    probe.host.PumpMessages();
    EXPECT_EQ(probe.host.refreshCount, 2);
    EXPECT_EQ(probe.host.PanelItems(), Items({L"p", L"q"}));
    EXPECT_EQ(probe.host.Caret(), 2);

    // Another command number is not a reread; an emptied folder leaves "..".
    probe.SetNames("");
    // The names are already emptied, but the neighbouring command number must leave the count at
    // 2.
    SendMessageW(probe.host.window(), WM_TC_COMMAND, cm_RereadSource + 1, 0);
    EXPECT_EQ(probe.host.refreshCount, 2);
    SendMessageW(probe.host.window(), WM_TC_COMMAND, cm_RereadSource, 0);
    EXPECT_EQ(probe.host.PanelItems(), Items({}));
    EXPECT_EQ(probe.host.Caret(), 0);
}

TEST(TestHost, ListsAndReportsErrorsAsTheExportsLeaveThem) {
    ProbeHost probe;
    probe.SetNames("one\ntwo\\\n");
    Listing listing = probe.host.List(L"\\");
    EXPECT_TRUE(listing.found);
    EXPECT_EQ(listing.Names(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(listing.items[1].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The code left when the enumeration ran out of entries, so a complete listing ends with it
    // too.
    EXPECT_EQ(listing.lastError, static_cast<DWORD>(ERROR_NO_MORE_FILES));

    probe.SetNames("");
    listing = probe.host.List(L"\\");
    EXPECT_TRUE(listing.found) << "an empty folder is found";
    EXPECT_TRUE(listing.items.empty());

    // Without the file the probe reports a missing path, which must not look like the empty folder
    // above.
    DeleteFileW(probe.dir.Path(L"names.txt").c_str());
    listing = probe.host.List(L"\\");
    EXPECT_FALSE(listing.found);
    EXPECT_EQ(listing.lastError, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(probe.host.ShowFolder(L"\\gone"));
}

TEST(TestHost, RecordsRequestsAndAnswersFromTheScript) {
    ProbeHost probe;
    // Starting the host already logs a line; clearing makes the indexes below begin at 0.
    probe.host.ClearRecords();
    // The text is filled in even though the answer is no, so both parts can be checked apart.
    probe.host.answers.push_back({FALSE, std::wstring(L"typed")});
    probe.host.answers.push_back({TRUE, std::wstring(L"a text longer than the buffer")});
    // Three questions for two scripted answers, so the last one gets the default.
    for (int i = 0; i < 3; ++i) probe.host.ExecuteFile(L"\\x", L"ask");

    ASSERT_EQ(probe.host.requests.size(), 3u);
    const RequestCall& first = probe.host.requests[0];
    EXPECT_EQ(first.pluginNr, probe.host.PluginNr());
    EXPECT_EQ(first.type, RT_Other);
    EXPECT_EQ(first.title, L"Probe");
    EXPECT_EQ(first.text, L"\\x");
    EXPECT_EQ(first.defaultText, L"default");
    EXPECT_TRUE(first.hadBuffer);
    // Counts the closing NUL, which leaves 15 characters for text.
    EXPECT_EQ(first.maxLength, 16);
    // Scripted answers in order, cut to the buffer; then the default answer: yes, buffer untouched.
    ASSERT_EQ(probe.host.logs.size(), 3u);
    EXPECT_EQ(probe.host.logs[0].text, L"no typed");
    EXPECT_EQ(probe.host.logs[1].text, L"yes a text longer t");  // 15 characters and the NUL
    EXPECT_EQ(probe.host.logs[2].text, L"yes default");
}

TEST(TestHost, ReloadStartsTheModuleAfresh) {
    ProbeHost probe;
    std::vector<std::string> missing = probe.host.MissingExports();
    // The probe has no FsGetFileW. The host names it as missing, and GetFile gives an empty result
    // instead of a code.
    EXPECT_NE(std::find(missing.begin(), missing.end(), "FsGetFileW"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "FsFindFirstW"), missing.end());
    EXPECT_FALSE(probe.host.GetFile(L"\\a", probe.dir.Path(L"a"), 0).has_value());

    // A second initialisation in the same module logs "init 2". After the reload the count begins
    // at 1 again, which shows that the module's own state was dropped, while the host's log keeps
    // all three lines.
    probe.host.InitW();
    std::wstring error;
    ASSERT_TRUE(probe.host.Reload(error)) << U8(error);
    ASSERT_EQ(probe.host.logs.size(), 3u);
    EXPECT_EQ(probe.host.logs[1].text, L"init 2");
    EXPECT_EQ(probe.host.logs[2].text, L"init 1");
}

TEST(TestHost, LoadsAPrivateCopyWhenAskedAndRemovesItsOwnFolder) {
    std::wstring folder;
    {
        // The inner block ends the host's life before the folder is looked for.
        TcHost host;
        HostOptions options;
        options.dllPath = ProgramFolder() + L"\\tchost_probe.wfx64";
        // No commanderPath is set, so the host makes a folder of its own and the copy goes below
        // it.
        options.copyDll = true;
        std::wstring error;
        ASSERT_TRUE(host.Start(options, error)) << U8(error);
        // Kept outside the block, since the host cannot be asked once it is gone.
        folder = host.CommanderPath();
        EXPECT_EQ(host.DllPath(), folder + L"\\plugins\\wfx\\Tovrel\\tchost_probe.wfx64");
        wchar_t loaded[MAX_PATH] = {};
        GetModuleFileNameW(host.module(), loaded, MAX_PATH);
        // Windows paths may differ in case and still name the same file.
        EXPECT_EQ(_wcsicmp(loaded, host.DllPath().c_str()), 0) << U8(loaded);
        wchar_t variable[MAX_PATH] = {};
        GetEnvironmentVariableW(L"COMMANDER_INI", variable, MAX_PATH);
        EXPECT_EQ(std::wstring(variable), folder + L"\\wincmd.ini");
    }
    EXPECT_FALSE(FileExistsW(folder)) << "the host's own Total Commander folder is removed";
}
