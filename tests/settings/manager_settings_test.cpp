/*
 * Checks how settings travel between the [Tovrel] section of fsplugin.ini, the record that
 * CurrentSettings returns and the editor command derived from them. Most cases write raw bytes,
 * load and compare the record, or change the record, save and compare the file byte for byte. The
 * record, the host's path and EditorCommand are shared by the whole process, so the fixture resets
 * them before each case. Other cases hold files locked, nest snapshots or load on several threads,
 * to show what a reader sees while something else changes.
 */
#include "config/store_error.h"
#include "settings/manager_settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Each case starts from the module's state at load, with Total Commander in a temporary folder and
// fsplugin.ini beside its wincmd.ini.
class ManagerSettingsTest : public ::testing::Test {
protected:
    TcFolder tc;
    TempDir appData;
    // Members are initialised in the order of their declaration, so this one must stay below
    // appData, whose path it takes.
    ScopedEnv appDataEnv{L"APPDATA", appData.path().c_str()};

    void SetUp() override {
        tc.WriteIni("[Configuration]\r\nEditor=notepad.exe\r\n");
        ApplySettings(ManagerSettings());
        // EditorFromRealConfigurations leaves a host path behind. It would win over the file
        // beside wincmd.ini, and the next case would read and write elsewhere.
        HostSettingsIniPath.clear();
        EditorCommand.clear();
    }
    std::wstring SettingsFile() const { return tc.Path(L"fsplugin.ini"); }
    void WriteSettings(const std::string& bytes) const { WriteBytes(SettingsFile(), bytes); }
};

void ExpectDefaults(const ManagerSettings& s) {
    EXPECT_EQ(s.theme, 0);
    EXPECT_EQ(s.languageIndex, 0);
    EXPECT_EQ(s.view, 0);
    EXPECT_TRUE(s.listShowType);
    EXPECT_FALSE(s.listShowNumber);
    EXPECT_TRUE(s.showSettingsEntry);
    EXPECT_TRUE(s.showOrderEntry);
    EXPECT_TRUE(s.showExtensionFolder);
    EXPECT_EQ(s.openIniCommand, L"");
    EXPECT_TRUE(s.storePathWithVariable);
    EXPECT_FALSE(s.onlyOwnBitness);
    EXPECT_TRUE(s.askBeforeInstall);
    EXPECT_TRUE(s.messageAfterInstall);
    EXPECT_TRUE(s.askBeforeUninstall);
    EXPECT_TRUE(s.messageAfterUninstall);
    EXPECT_FALSE(s.reorderHotkey);
    EXPECT_TRUE(s.toggleHotkey);
    // 3 is stored as "Ctrl+Alt", as the last line of kDefaultSection shows; the round trip below
    // stores 5 as "Alt+Shift".
    EXPECT_EQ(s.reorderKeys, 3);
}

// The exact bytes of a first save. Key order counts, because cases compare whole files with it,
// and LanguageValuesWithoutLanguageFiles cuts and inserts at fixed lengths.
const char kDefaultSection[] =
    "[Tovrel]\r\nTheme=0\r\nLanguage=auto\r\nView=0\r\nListShowType=1\r\nListShowNumber=0\r\n"
    "ShowSettingsEntry=1\r\nShowOrderEntry=1\r\nShowExtensionFolder=1\r\nOpenIniCommand=\r\n"
    "StorePathWithVariable=1\r\nOnlyOwnBitness=0\r\nAskBeforeInstall=1\r\nMessageAfterInstall=1\r\n"
    "AskBeforeUninstall=1\r\nMessageAfterUninstall=1\r\nReorderHotkey=0\r\nToggleHotkey=1\r\n"
    "ReorderKeys=Ctrl+Alt\r\n";

}  // namespace

TEST_F(ManagerSettingsTest, SettingsFileIsTheHostsElseBesideWincmdIni) {
    EXPECT_EQ(SettingsIniPath(), SettingsFile());
    HostSettingsIniPath = L"D:\\host\\fsplugin.ini";
    EXPECT_EQ(SettingsIniPath(), L"D:\\host\\fsplugin.ini");
    HostSettingsIniPath.clear();
    // The path is worked out at each call: with the host's path cleared and wincmd.ini gone, the
    // next call already gives an empty one.
    DeleteFileW(tc.Ini().c_str());
    EXPECT_EQ(SettingsIniPath(), L"");
}

TEST_F(ManagerSettingsTest, NoFileGivesDefaultsAndCannotBeSaved) {
    DeleteFileW(tc.Ini().c_str());  // Total Commander cannot be located: no settings file at all
    UpdateSettings([&](ManagerSettings& s) { s.theme = 2; });
    // Publishing a changed record is not a load. The flag rises with LoadSettings, even when that
    // finds no file and puts the defaults in place of theme 2.
    EXPECT_FALSE(SettingsLoaded);
    LoadSettings();
    EXPECT_TRUE(SettingsLoaded);
    ExpectDefaults(CurrentSettings());
    EXPECT_EQ(EditorCommand, L"");

    std::wstring error;
    EXPECT_FALSE(SaveSettings(error));
    // No folder is known here, so the error carries the bare file name.
    EXPECT_EQ(error, L"fsplugin.ini");

    tc.WriteIni("");  // wincmd.ini found, fsplugin.ini still missing
    LoadSettings();
    ExpectDefaults(CurrentSettings());
}

TEST_F(ManagerSettingsTest, SavesDefaultsIntoANewFile) {
    LoadSettings();
    std::wstring error;
    ASSERT_TRUE(SaveSettings(error)) << U8(error);
    EXPECT_EQ(ReadBytes(SettingsFile()), kDefaultSection);
    // A successful save leaves no backup beside the file.
    EXPECT_FALSE(FileExistsW(SettingsFile() + L".tovrel-bak"));
}

TEST_F(ManagerSettingsTest, RoundTripInAFileSharedWithOtherPlugins) {
    // Holds what a careless rewrite would damage: bytes that are not UTF-8, blanks around a
    // foreign key, an unknown key in our section, another section's Theme and a last line without
    // a newline.
    const std::string before =
        "; fsplugin.ini\r\n"
        "[OtherFs]\r\nPath=C:\\Daten\\\xE4\xF6\xFC\r\n  spaced = kept  \r\n\r\n"
        "[tovrel]\r\nView=1\r\nLanguage=tc\r\nOpenIniCommand =  \"C:\\Tools\\ed.exe\" \"%1\"  \r\nOwnKey=x\r\n\r\n"
        "[Another]\r\nTheme=2\r\nno newline at the end";
    WriteSettings(before);
    LoadSettings();
    EXPECT_EQ(CurrentSettings().view, 1);
    EXPECT_EQ(CurrentSettings().languageIndex, 1);
    EXPECT_EQ(CurrentSettings().openIniCommand, L"\"C:\\Tools\\ed.exe\" \"%1\"");
    EXPECT_EQ(CurrentSettings().theme, 0);  // [Another] is not ours

    ManagerSettings changed = CurrentSettings();
    changed.theme = 2;
    changed.view = 0;
    changed.listShowNumber = true;
    changed.askBeforeUninstall = false;
    changed.reorderHotkey = true;
    changed.reorderKeys = 5;
    ApplySettings(changed);
    std::wstring error;
    ASSERT_TRUE(SaveSettings(error)) << U8(error);

    // Keys already present keep their place, and View changes there. Missing keys follow OwnKey in
    // the order of kDefaultSection, before the blank line that ends the section. The editor
    // command's line keeps its blanks, and the last line of the file gains a newline.
    const std::string after =
        "; fsplugin.ini\r\n"
        "[OtherFs]\r\nPath=C:\\Daten\\\xE4\xF6\xFC\r\n  spaced = kept  \r\n\r\n"
        "[tovrel]\r\nView=0\r\nLanguage=tc\r\nOpenIniCommand =  \"C:\\Tools\\ed.exe\" \"%1\"  \r\nOwnKey=x\r\n"
        "Theme=2\r\nListShowType=1\r\nListShowNumber=1\r\nShowSettingsEntry=1\r\nShowOrderEntry=1\r\n"
        "ShowExtensionFolder=1\r\nStorePathWithVariable=1\r\nOnlyOwnBitness=0\r\nAskBeforeInstall=1\r\n"
        "MessageAfterInstall=1\r\nAskBeforeUninstall=0\r\nMessageAfterUninstall=1\r\nReorderHotkey=1\r\n"
        "ToggleHotkey=1\r\nReorderKeys=Alt+Shift\r\n\r\n"
        "[Another]\r\nTheme=2\r\nno newline at the end\r\n";
    EXPECT_EQ(ReadBytes(SettingsFile()), after);
    EXPECT_FALSE(FileExistsW(SettingsFile() + L".tovrel-bak"));

    // Clears the record in memory, so that the values checked below can come from the file alone.
    ApplySettings(ManagerSettings());
    LoadSettings();
    const ManagerSettings& s = CurrentSettings();
    EXPECT_EQ(s.theme, 2);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.languageIndex, 1);
    EXPECT_TRUE(s.listShowNumber);
    EXPECT_FALSE(s.askBeforeUninstall);
    EXPECT_TRUE(s.reorderHotkey);
    EXPECT_EQ(s.reorderKeys, 5);
    EXPECT_EQ(s.openIniCommand, changed.openIniCommand);
}

// An export works on the copy published when it began and on what it publishes itself; what other
// threads publish meanwhile reaches only the exports that begin afterwards. Every copy stays valid,
// and a record equal to a published one is not copied again.
TEST_F(ManagerSettingsTest, EachExportWorksOnOneCopy) {
    ManagerSettings list;
    list.view = ViewList;
    {
        SettingsSnapshot outer;
        const ManagerSettings& first = CurrentSettings();
        // Joining at once makes sure the other thread has published before the checks run. The
        // address is compared, not just the values: the outer snapshot must still give the very
        // same object.
        std::thread([&] { ApplySettings(list); }).join();
        EXPECT_EQ(&CurrentSettings(), &first);
        EXPECT_EQ(CurrentSettings().view, ViewGrouped);
        {
            SettingsSnapshot inner;  // the host calls another export meanwhile
            EXPECT_EQ(CurrentSettings().view, ViewList);
            // This copy starts from the other thread's record, so the one published next holds
            // both changes: ViewList and the numbers.
            ManagerSettings numbers = CurrentSettings();
            numbers.listShowNumber = true;
            ApplySettings(numbers);
            EXPECT_TRUE(CurrentSettings().listShowNumber);
        }
        EXPECT_TRUE(CurrentSettings().listShowNumber) << "the thread's own change, seen by the export around";
        EXPECT_EQ(first.view, ViewGrouped) << "the first copy is still there";
    }
    // With the outer snapshot gone, the thread sees the newest published record.
    EXPECT_EQ(CurrentSettings().view, ViewList);
    EXPECT_TRUE(CurrentSettings().listShowNumber);

    const ManagerSettings* published = &CurrentSettings();
    ApplySettings(ManagerSettings(*published));
    EXPECT_EQ(&CurrentSettings(), published);
    // Two changes that cancel out lead back to the old address, so the search for an equal record
    // reaches past the newest copy.
    UpdateSettings([](ManagerSettings& s) { s.listShowNumber = false; });
    UpdateSettings([](ManagerSettings& s) { s.listShowNumber = true; });
    EXPECT_EQ(&CurrentSettings(), published);

    // The thread slot of the snapshots goes back at unload; a later snapshot takes one again.
    auto lowestFreeSlot = [] {
        // Taking a slot and giving it back changes nothing but tells which index comes next. While
        // a snapshot holds that slot, the answer is another index.
        const DWORD slot = TlsAlloc();
        TlsFree(slot);
        return slot;
    };
    // The snapshots above may hold a slot already; without this release the index taken as the
    // baseline would not show the next snapshot taking one.
    ReleaseSettingsSnapshots();
    const DWORD before = lowestFreeSlot();
    {
        SettingsSnapshot snapshot;
        EXPECT_NE(lowestFreeSlot(), before);
    }
    ReleaseSettingsSnapshots();
    EXPECT_EQ(lowestFreeSlot(), before);
    SettingsSnapshot again;
    EXPECT_EQ(CurrentSettings().view, ViewList);
}

TEST_F(ManagerSettingsTest, GarbageValuesAreClampedOrTakeTheirDefaults) {
    // A number is read as blanks, a sign and digits up to the first other character, then clamped
    // to its range. "1.5" reads as 1 and is on; "yes" has no digits, reads as 0 and is off
    // although the default is on. An empty or missing value takes the default instead.
    WriteSettings(
        "[Tovrel]\r\nTheme=7\r\nLanguage=klingon\r\nView=-3\r\nListShowType=yes\r\nListShowNumber=true\r\n"
        "ShowSettingsEntry= 0x1\r\nShowOrderEntry=  -2abc\r\nShowExtensionFolder=\r\nOpenIniCommand=\r\n"
        "StorePathWithVariable=garbage\r\nOnlyOwnBitness=+1\r\nAskBeforeInstall=99999999999999999999\r\n"
        "MessageAfterInstall\r\nAskBeforeUninstall==1\r\nReorderHotkey=1.5\r\nToggleHotkey=\r\n"
        "ReorderKeys=Ctrl+Win\r\n");
    LoadSettings();
    const ManagerSettings& s = CurrentSettings();
    EXPECT_EQ(s.theme, 3);
    EXPECT_EQ(s.languageIndex, 0);
    EXPECT_EQ(s.view, 0);
    EXPECT_FALSE(s.listShowType);
    EXPECT_FALSE(s.listShowNumber);
    EXPECT_FALSE(s.showSettingsEntry);      // "0x1" reads as 0
    EXPECT_TRUE(s.showOrderEntry);          // -2
    EXPECT_TRUE(s.showExtensionFolder);     // empty: the default
    EXPECT_EQ(s.openIniCommand, L"");
    EXPECT_FALSE(s.storePathWithVariable);
    EXPECT_TRUE(s.onlyOwnBitness);
    EXPECT_TRUE(s.askBeforeInstall);        // clamped to the int range, not 0
    EXPECT_TRUE(s.messageAfterInstall);     // a line without '=' is no key
    EXPECT_FALSE(s.askBeforeUninstall);     // value "=1" has no digits first
    EXPECT_TRUE(s.reorderHotkey);
    EXPECT_TRUE(s.toggleHotkey);
    EXPECT_EQ(s.reorderKeys, 3);

    // Theme runs from 0 to 3: -2 rises to 0 and 3 stays. The value below the int range must end at
    // 0 too, not wrap round to a positive one.
    const std::pair<const char*, int> themes[] = {{"-2", 0}, {"3", 3}, {"1x", 1}, {"", 0}, {"-99999999999", 0}};
    for (const auto& t : themes) {
        WriteSettings(std::string("[TOVREL]\r\nTheme=") + t.first + "\r\nView=5\r\nReorderKeys= \r\n");
        LoadSettings();
        EXPECT_EQ(CurrentSettings().theme, t.second) << t.first;
        EXPECT_EQ(CurrentSettings().view, 1);
        EXPECT_EQ(CurrentSettings().reorderKeys, 3);
    }
}

TEST_F(ManagerSettingsTest, LanguageValuesWithoutLanguageFiles) {
    // No language file beside this test program: codes fall back to automatic; the old numeric
    // forms "1" (de) and "2" (en) likewise; "tc" in any case is 1.
    const std::pair<const char*, int> values[] = {{"1", 0}, {"2", 0}, {"de", 0}, {"TC", 1}, {"auto", 0}, {"", 0}};
    for (const auto& v : values) {
        WriteSettings(std::string("[Tovrel]\r\nLanguage=") + v.first + "\r\n");
        LoadSettings();
        EXPECT_EQ(CurrentSettings().languageIndex, v.second) << v.first;
    }
    std::wstring error;
    UpdateSettings([&](ManagerSettings& s) { s.languageIndex = 1; });
    ASSERT_TRUE(SaveSettings(error));
    EXPECT_NE(ReadBytes(SettingsFile()).find("\r\nLanguage=tc\r\n"), std::string::npos);
    // An index that stands for no choice is saved as "auto".
    UpdateSettings([&](ManagerSettings& s) { s.languageIndex = 7; });  // past the list
    ASSERT_TRUE(SaveSettings(error));
    std::string expected = kDefaultSection;  // the existing Language line first, then the rest in order
    // "Language=auto" with its line end is 15 bytes, and "[Tovrel]" with its own is 10, so the
    // line moves to just below the header.
    expected.erase(expected.find("Language=auto\r\n"), 15);
    expected.insert(10, "Language=auto\r\n");
    EXPECT_EQ(ReadBytes(SettingsFile()), expected);
}

TEST_F(ManagerSettingsTest, SaveKeepsTheEditorCommandThatTheFileHolds) {
    WriteSettings("[Tovrel]\r\nOpenIniCommand=notepad.exe\r\n");
    LoadSettings();
    EXPECT_EQ(CurrentSettings().openIniCommand, L"notepad.exe");

    // While the settings dialog is open, the user edits the command in fsplugin.ini by hand.
    WriteSettings("[Tovrel]\r\nOpenIniCommand = code.exe -w\r\n");
    // The record still holds notepad.exe. SaveSettings takes the command from the file instead and
    // brings the record in line with it, so a stale value never overwrites the user's edit.
    UpdateSettings([&](ManagerSettings& s) { s.theme = 1; });
    std::wstring error;
    ASSERT_TRUE(SaveSettings(error)) << U8(error);
    std::string saved = ReadBytes(SettingsFile());
    EXPECT_NE(saved.find("\r\nOpenIniCommand = code.exe -w\r\nTheme=1\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("notepad"), std::string::npos);
    EXPECT_EQ(CurrentSettings().openIniCommand, L"code.exe -w");

    // The line removed by hand: the file holds no command, and none is written back.
    WriteSettings("[Tovrel]\r\nTheme=1\r\n");
    // The record holds code.exe -w at this point, but a missing line counts as an empty command
    // and wins.
    ASSERT_TRUE(SaveSettings(error)) << U8(error);
    saved = ReadBytes(SettingsFile());
    EXPECT_NE(saved.find("\r\nOpenIniCommand=\r\n"), std::string::npos) << saved;
    EXPECT_EQ(CurrentSettings().openIniCommand, L"");
}

TEST_F(ManagerSettingsTest, FailedSaveKeepsTheAppliedSettings) {
    WriteSettings("[Tovrel]\r\nTheme=0\r\n");
    UpdateSettings([&](ManagerSettings& s) { s.theme = 2; });
    std::wstring error;
    {
        WriteLock lock(SettingsFile());
        EXPECT_FALSE(SaveSettings(error));
    }
    // 32 is the Windows code for a sharing violation. The lock lets the save read the file and
    // stops it at writing, hence CannotWrite.
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, SettingsFile(), 32}));
    EXPECT_EQ(CurrentSettings().theme, 2);
    EXPECT_EQ(ReadBytes(SettingsFile()), "[Tovrel]\r\nTheme=0\r\n");

    // A file that cannot even be read is neither written nor allowed to blank the editor command.
    UpdateSettings([&](ManagerSettings& s) { s.openIniCommand = L"my.exe"; });
    // Share mode 0 refuses readers too, so the save fails at its first step, before it can learn
    // the file's command.
    HANDLE exclusive = CreateFileW(SettingsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveSettings(error));
    // Must come before the file is read below, which this handle would block as well.
    CloseHandle(exclusive);
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::CannotRead)) << U8(error);
    EXPECT_EQ(CurrentSettings().openIniCommand, L"my.exe");
    EXPECT_EQ(ReadBytes(SettingsFile()), "[Tovrel]\r\nTheme=0\r\n");
}

TEST_F(ManagerSettingsTest, EditorCommand) {
    // The line in [Tovrel] decides first: a command is used as it stands, and "system" in any case
    // gives an empty EditorCommand. An empty or missing line falls back to Editor in wincmd.ini,
    // trimmed. The comparison takes the whole word, so "systems" is an ordinary command.
    struct Case {
        const char* settings;
        const char* wincmd;
        const wchar_t* editor;
    } cases[] = {
        {"OpenIniCommand=System", "[Configuration]\r\nEditor=notepad.exe\r\n", L""},
        {"OpenIniCommand=", "[Configuration]\r\nEditor= notepad.exe \r\n", L"notepad.exe"},
        {"x=1", "[configuration]\r\nEditor=system\r\n", L"system"},  // Total Commander's "system" is a command
        {"OpenIniCommand=my.exe \"%1\"", "[Configuration]\r\nEditor=notepad.exe\r\n", L"my.exe \"%1\""},
        {"OpenIniCommand=systems", "", L"systems"},
        {"x=1", "[Configuration]\r\nRedirectSection=conf.ini\r\n", L""},  // not followed
        {"x=1", "[Configuration]\r\n", L""},
    };
    // The redirect's target exists and names an editor, so an empty result shows that the redirect
    // was ignored, not that its file was missing.
    WriteBytes(tc.Path(L"conf.ini"), "[Configuration]\r\nEditor=notepad.exe\r\n");
    for (const Case& c : cases) {
        WriteSettings(std::string("[Tovrel]\r\n") + c.settings + "\r\n");
        tc.WriteIni(c.wincmd);
        LoadSettings();
        EXPECT_EQ(EditorCommand, c.editor) << c.settings << " / " << c.wincmd;
    }
}

TEST_F(ManagerSettingsTest, ReloadEditorCommandSeesHandEdits) {
    WriteSettings("[Tovrel]\r\nOpenIniCommand=first.exe\r\n");
    LoadSettings();
    EXPECT_EQ(EditorCommand, L"first.exe");
    WriteSettings("[Tovrel]\r\nOpenIniCommand=SYSTEM\r\n");
    ReloadEditorCommand();
    // The record keeps the text as written, while EditorCommand holds what follows from it:
    // nothing for SYSTEM.
    EXPECT_EQ(CurrentSettings().openIniCommand, L"SYSTEM");
    EXPECT_EQ(EditorCommand, L"");
    WriteSettings("[Tovrel]\r\n");
    ReloadEditorCommand();
    EXPECT_EQ(CurrentSettings().openIniCommand, L"");
    EXPECT_EQ(EditorCommand, L"notepad.exe");  // Total Commander's editor

    // Without a settings file path the command in memory stays.
    UpdateSettings([&](ManagerSettings& s) { s.openIniCommand = L"kept.exe"; });
    DeleteFileW(tc.Ini().c_str());
    ReloadEditorCommand();
    EXPECT_EQ(CurrentSettings().openIniCommand, L"kept.exe");
    EXPECT_EQ(EditorCommand, L"kept.exe");
}

// An export that finds the settings not yet loaded loads them, on whatever thread it runs, while an
// ini file is opened on another: each load and each opening sees a whole command.
TEST_F(ManagerSettingsTest, LoadsOnSeveralThreadsAtOnce) {
    // No OpenIniCommand here, so each load has to derive notepad.exe from wincmd.ini. A reader
    // that caught a load halfway could see another value.
    WriteSettings("[Tovrel]\r\nView=1\r\n");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) LoadSettings();
        });
    // Compares the returned string and not EditorCommand, which the loading threads are rewriting
    // meanwhile.
    threads.emplace_back([&wrong] {
        for (int i = 0; i < 100; ++i)
            if (ReloadEditorCommand() != L"notepad.exe") ++wrong;
    });
    // All threads must have ended before EditorCommand is read directly below, and before the
    // counter they refer to goes away.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(EditorCommand, L"notepad.exe");
    EXPECT_EQ(CurrentSettings().view, 1);
}

TEST_F(ManagerSettingsTest, EditorFromRealConfigurations) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"01-binesiyu-totalcmd", L"gvim.exe --remote-silent"},  // UTF-16, trailing blanks
        {L"11-turboBasic-develop", L"%COMMANDER_PATH%\\Plugins\\exe\\f4menu\\f4menu.exe"},  // tab after '='
        {L"02-dmitriyK1-configs", L"\"\"C:\\Program Files (x86)\\Vim\\vim74\\gvim.exe\" \"%1\"\""},
    };
    for (const auto& c : cases) {
        std::wstring folder = TestDataFolder() + L"\\wincmd\\" + c.first;
        // Both variables point at the sample's folder, so its wincmd.ini is used and not the
        // fixture's. They are set anew for each sample and restored at the end of its turn.
        ScopedEnv path(L"COMMANDER_PATH", folder.c_str());
        ScopedEnv ini(L"COMMANDER_INI", (folder + L"\\wincmd.ini").c_str());
        // No such file is written, so OpenIniCommand is empty and the command comes from the
        // sample's Editor line.
        HostSettingsIniPath = appData.Path(L"fsplugin.ini");  // never beside the shared data
        LoadSettings();
        // A variable such as %COMMANDER_PATH% is expected unexpanded: loading stores the command
        // as text.
        EXPECT_EQ(EditorCommand, c.second) << U8(c.first);
    }
}
