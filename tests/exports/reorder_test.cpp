// Reordering through the exports as Total Commander calls them: renaming an entry to a new leading
// number (FsRenMovFileW and its ANSI twin) and the typed commands "up" and "down" (FsExecuteFileW
// with "quote "). wincmd.ini is compared line by line after every call.

#include "host_link/error_text.h"
#include "config/store_error.h"
#include "exports/plugin_host_fixture.h"

#include <gtest/gtest.h>

namespace {

// What the user reads when the plugin's line is gone from wincmd.ini.
std::wstring NotFound(const std::wstring& name) {
    return L"This plugin's line was not found in wincmd.ini; the file may have been changed meanwhile. Nothing was "
           L"changed.\r\n\r\n" + name;
}

// Expected when the new name carries no leading number, as with "Bar" or a lone space. Both views
// share it as long as the listing shows numbers.
const std::wstring kListerOrderHint = L"To reorder, change the number at the start of the name, for example \"01 Name\".";

// One row of a rename table. Rows build on each other: the number in "from" refers to the order
// the rows before it left in wincmd.ini, so moving or inserting a row changes what the later ones
// mean.
struct Rename {
    const wchar_t* from;
    const wchar_t* to;
    // The file-system plugin codes: 0 is done, 2 not found, 4 write error, 6 not supported.
    int result;
    std::vector<std::string> listers;  // the lister order afterwards ({} when unchanged)
    std::vector<std::wstring> messages;
};

// Runs the rows in turn against one plugin. The parameter "listers" is the expected order and
// travels from row to row, so it must start as the order wincmd.ini holds at the call; the default
// fits a fresh fixture.
void RunRenames(PluginHost& p, const std::vector<Rename>& renames,
                std::vector<std::string> listers = {"Foo", "Bar", "Baz"}) {
    for (const Rename& r : renames) {
        // Counted before the call and compared after the queue is pumped, so a reread that was
        // posted instead of sent would be noticed too.
        const int refreshes = p.host.refreshCount;
        EXPECT_EQ(p.host.RenMovFile(r.from, r.to, true, false), r.result) << U8(r.from) << " -> " << U8(r.to);
        // An empty list means "no change": the previous expectation stays and the file is still
        // compared with it, so a refusal that writes anything fails here.
        if (!r.listers.empty()) listers = r.listers;
        EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines(listers))) << U8(r.to);
        // Each row is compared with its own messages alone, which relies on Messages() handing
        // over just what came since the last call.
        EXPECT_EQ(p.Messages(), r.messages) << U8(r.to);
        p.host.PumpMessages();
        EXPECT_EQ(p.host.refreshCount, refreshes) << "a rename asks for no reread";
    }
}

}  // namespace

// The number in the new name is a target position counted from 0, and the text after it is
// ignored. From Foo, Bar, Baz, giving Bar 00 yields Bar, Foo, Baz; then "  2 Bar renamed too"
// yields Foo, Baz, Bar. The old name is matched without regard to case.
TEST(Rename, ToANewNumberInATypeFolder) {
    PluginHost p;
    // 4294967296 is 2 to the power of 32 and would wrap to 0 in 32 bits, which would put Foo
    // first. Foo is already last at that row, so an unchanged order shows that the number
    // saturates.
    RunRenames(p, {
        {L"\\Lister\\01 Bar", L"\\Lister\\00 Bar", 0, {"Bar", "Foo", "Baz"}, {}},
        {L"\\Lister\\00 Bar", L"\\Lister\\  2 Bar renamed too", 0, {"Foo", "Baz", "Bar"}, {}},
        {L"\\Lister\\01 baz", L"\\Lister\\007", 0, {"Foo", "Bar", "Baz"}, {}},  // past the end: last
        {L"\\Lister\\02 Baz", L"\\Lister\\02 Baz", 0, {}, {}},                   // its own place
        // A digit string of any length saturates: the last place.
        {L"\\Lister\\00 Foo", L"\\Lister\\99999999999999999999999999 Foo", 0, {"Bar", "Baz", "Foo"}, {}},
        {L"\\Lister\\02 Foo", L"\\Lister\\4294967296 Foo", 0, {}, {}},
        // Refusals that depend on where the names lie: no message.
        {L"\\Lister\\00 Bar", L"\\Content\\01 Bar", 6, {}, {}},
        {L"\\Lister\\00 Bar", L"\\Lister\\x\\01 Bar", 6, {}, {}},
        {L"\\By extension\\txt\\WLX Foo", L"\\By extension\\txt\\00 WLX Foo", 6, {}, {}},
        {L"\\WLX Foo", L"\\WLX 00 Foo", 6, {}, {}},  // the grouped root lists folders
        // Refusals that depend on the plugin: its message.
        {L"\\Packer\\Zipper", L"\\Packer\\00 Zipper", 6, {}, {L"The order has no effect for this plugin type."}},
        {L"\\Lister\\Zed (off)", L"\\Lister\\00 Zed", 6, {},
         {L"Disabled plugins have no position. Enable it first (Enter)."}},
        {L"\\Lister\\00 Bar", L"\\Lister\\Bar", 6, {}, {kListerOrderHint}},
        {L"\\Lister\\00 Bar", L"\\Lister\\ ", 6, {}, {kListerOrderHint}},
        {L"\\Lister\\07 Nobody", L"\\Lister\\00 Nobody", 2, {}, {}},
    });
    // A copy inside the file system is no rename.
    EXPECT_EQ(p.host.RenMovFile(L"\\Lister\\00 Bar", L"\\Lister\\01 Bar", false, false), 6);
    // The order the table ended with; the refused copy must not have moved Bar to 01.
    EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Baz", "Foo"})));

    // Content and file-system plugins; German folder names work as well. The restart notice is
    // given once.
    EXPECT_EQ(p.host.RenMovFile(L"\\Inhalt\\00 Info", L"\\Inhalt\\1 Info", true, false), 0);
    // Source and target name the same folder in two languages, so the folders have to be compared
    // by what they stand for and not as text.
    EXPECT_EQ(p.host.RenMovFile(L"\\File system\\01 Reg", L"\\Dateisystem\\0 Reg", true, false), 0);
    // Read from the inside out: each inner call yields the file text in which the next one
    // replaces its section. The comment line is expected between the two file-system entries after
    // they changed places.
    EXPECT_EQ(p.Ini(), IniWithSection("FileSystemPlugins",
                                      "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n; a comment between\r\n"
                                      "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n",
                                      IniWithSection("ContentPlugins", NumberedLines({"Meta", "Info"}, "wdx"),
                                                     IniWithSection("ListerPlugins",
                                                                    NumberedLines({"Bar", "Baz", "Foo"})))));
    // Many renames in three sections have succeeded by now, yet there is one log entry.
    ASSERT_EQ(p.host.logs.size(), 1u);
    EXPECT_EQ(p.host.logs[0].text, L"Total Commander applies plugin changes after a restart.");

    // The ANSI twin.
    EXPECT_EQ(p.host.RenMovFileAnsi("\\Lister\\02 Foo", "\\Lister\\0 Foo", true, false), 0);
    EXPECT_EQ(p.host.RenMovFileAnsi("\\Lister\\00 Foo", "\\Lister\\x", true, false), 6);
    EXPECT_EQ(p.host.RenMovFileAnsi(nullptr, nullptr, true, false), 6);
    // Other sections have changed as well, so just this one is checked. Searching from its header
    // up to the next header leaves no room for a stray line.
    EXPECT_NE(p.Ini().find("[ListerPlugins]\r\n" + NumberedLines({"Foo", "Bar", "Baz"}) + "[PackerPlugins]"),
              std::string::npos);
}

TEST(Rename, InTheListViewRoot) {
    // The settings text goes to the fixture so that the plugin starts in the list view, where the
    // root holds the plugins themselves.
    PluginHost p("View=1\r\n");
    // Names carry no number here, so renaming "WLX Foo" to itself is refused with a hint. In a
    // type folder "02 Baz" to "02 Baz" succeeds, because the number is there and names its present
    // place.
    RunRenames(p, {
        {L"\\WLX Baz", L"\\wlx 0 Baz", 0, {"Baz", "Foo", "Bar"}, {}},  // the type code, any case, goes first
        {L"\\WLX Foo", L"\\  wlx   2 Foo", 0, {"Baz", "Bar", "Foo"}, {}},
        {L"\\WLX Foo", L"\\WLX Foo", 6, {},
         {L"To reorder, change the position in the properties (Enter) or turn on the number in the name in the "
          L"settings."}},
        {L"\\WLX Foo", L"\\Lister\\00 Foo", 6, {}, {}},
    });
    // With the number shown the hint is the ordinary one.
    WriteBytes(p.tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=1\r\nListShowNumber=1\r\n");
    // Writing the file is not enough; passing its path again makes the running plugin take up the
    // changed settings.
    ASSERT_TRUE(p.host.SetDefaultParams(U8(p.host.FsPluginIni())));
    // The start order is given because the renames above already left Baz, Bar, Foo in the file.
    RunRenames(p,
               {
                   {L"\\WLX 01 Bar", L"\\WLX 00 Bar", 0, {"Bar", "Baz", "Foo"}, {}},
                   {L"\\WLX 00 Bar", L"\\WLX Bar", 6, {}, {kListerOrderHint}},
               },
               {"Baz", "Bar", "Foo"});
}

TEST(Rename, FailuresOfTheConfigurationAreShownAndGiveAWriteError) {
    PluginHost p;
    // Three enabled listers and the disabled Zed. This listing is what the rename below finds Bar
    // in; an entry missing from the listing would give 2 instead of 4.
    ASSERT_EQ(p.host.List(L"\\Lister").items.size(), 4u);
    // The listing still holds Bar, but its line is gone from wincmd.ini.
    const std::string withoutBar = IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"}));
    p.tc.WriteIni(withoutBar);
    EXPECT_EQ(p.host.RenMovFile(L"\\Lister\\01 Bar", L"\\Lister\\00 Bar", true, false), 4);
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{NotFound(L"Bar")});
    EXPECT_EQ(p.Ini(), withoutBar);

    // Listing again takes in the shortened file, in which Baz has moved up from 02 to 01.
    ASSERT_EQ(p.host.List(L"\\Lister").items.size(), 3u);
    DeleteFileW(p.tc.Ini().c_str());
    EXPECT_EQ(p.host.RenMovFile(L"\\Lister\\01 Baz", L"\\Lister\\00 Baz", true, false), 4);
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{ConfigErrorText(StoreErrorToken({StoreFailure::NotLocated, p.tc.Ini()}))});
    EXPECT_TRUE(p.host.logs.empty()) << "no restart notice after a failure";
}

TEST(MoveCommands, UpAndDownTypedIntoTheCommandLine) {
    PluginHost p;
    struct Command {
        const wchar_t* folder;
        const wchar_t* verb;
        // 0 means the command was dealt with, even if only by a message to the user. 1 means it
        // was not recognised, does not apply in this folder, or failed.
        int result;
        std::vector<std::string> listers;  // {} when unchanged
        std::vector<std::wstring> messages;
        // Set just for the rows that change the order; a move beyond either end succeeds without a
        // reread.
        bool refresh;
    };
    // The rows build on each other here too: "down 01 Bar" gives Foo, Baz, Bar, and "UP 02 bar"
    // takes it back to Foo, Bar, Baz. Case, extra spaces and a backslash after the folder make no
    // difference.
    const std::vector<Command> commands = {
        {L"\\Lister", L"quote down 01 Bar", 0, {"Foo", "Baz", "Bar"}, {}, true},
        {L"\\Lister\\", L"QUOTE  UP   02 bar  ", 0, {"Foo", "Bar", "Baz"}, {}, true},
        {L"\\Lister", L"quote Up 00 Foo", 0, {}, {}, false},    // already first
        {L"\\Lister", L"quote down 02 Baz", 0, {}, {}, false},  // already last
        {L"\\Lister", L"quote up", 0, {}, {L"Name the entry, for example: up 03 Synta"}, false},
        {L"\\Lister", L"quote up    ", 0, {}, {L"Name the entry, for example: up 03 Synta"}, false},
        {L"\\Lister", L"quote up 09 Nobody", 0, {}, {L"Entry not found: 09 Nobody"}, false},
        {L"\\Lister", L"quote up ZED (OFF)", 0, {},
         {L"Only enabled lister, content and file system plugins have an order."}, false},
        {L"\\Packer", L"quote up Zipper", 0, {},
         {L"Only enabled lister, content and file system plugins have an order."}, false},
        {L"\\Lister", L"quote sideways 01 Bar", 1, {}, {}, false},
        {L"\\Lister", L"quote hoch 01 Bar", 1, {}, {}, false},
        {L"\\", L"quote up 01 Bar", 1, {}, {}, false},  // the grouped root lists folders
        {L"\\By extension\\txt", L"quote down WLX Foo", 1, {}, {}, false},
        {L"\\Lister\\a\\b", L"quote down 00 Foo", 1, {}, {}, false},
        {L"\\Lister", L"quotedown 00 Foo", 1, {}, {}, false},  // no command
    };
    std::vector<std::string> listers{"Foo", "Bar", "Baz"};
    for (const Command& c : commands) {
        // Checked twice: unchanged right after the call, and one higher after pumping if the row
        // expects a reread.
        const int refreshes = p.host.refreshCount;
        EXPECT_EQ(p.host.ExecuteFile(c.folder, c.verb), c.result) << U8(c.verb);
        EXPECT_EQ(p.host.refreshCount, refreshes) << "the reread is posted, not sent";
        p.host.PumpMessages();
        EXPECT_EQ(p.host.refreshCount, refreshes + (c.refresh ? 1 : 0)) << U8(c.verb);
        if (!c.listers.empty()) listers = c.listers;
        EXPECT_EQ(p.Ini(), IniWithSection("ListerPlugins", NumberedLines(listers))) << U8(c.verb);
        EXPECT_EQ(p.Messages(), c.messages) << U8(c.verb);
    }

    // The other kinds, the list view root and the ANSI twin.
    EXPECT_EQ(p.host.ExecuteFile(L"\\Content", L"quote down 00 Info"), 0);
    EXPECT_EQ(p.host.ExecuteFileAnsi("\\File system", "quote up 01 Reg"), 0);
    WriteBytes(p.tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nView=1\r\n");
    ASSERT_TRUE(p.host.SetDefaultParams(U8(p.host.FsPluginIni())));
    // The name has no number in this view; Baz moves from the last place to the middle.
    EXPECT_EQ(p.host.ExecuteFile(L"\\", L"quote up WLX Baz"), 0);
    EXPECT_EQ(p.Ini(), IniWithSection("FileSystemPlugins",
                                      "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n; a comment between\r\n"
                                      "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n",
                                      IniWithSection("ContentPlugins", NumberedLines({"Meta", "Info"}, "wdx"),
                                                     IniWithSection("ListerPlugins",
                                                                    NumberedLines({"Foo", "Baz", "Bar"})))));

    // A move that fails shows the error and gives 1.
    ASSERT_TRUE(p.host.List(L"\\").found);
    // Bar is still in the listing made just before, so the command gets past the name lookup and
    // fails at the file. A name that is not listed gives 0 and "Entry not found" instead.
    p.tc.WriteIni(IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"})));
    EXPECT_EQ(p.host.ExecuteFile(L"\\", L"quote up WLX Bar"), 1);
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{NotFound(L"Bar")});
}

TEST(Rename, AWincmdIniThatCannotBeReadIsToldInASentence) {
    // Another program holds wincmd.ini open, sharing nothing, after the folder was listed.
    PluginHost p("AskBeforeUninstall=0\r\n");
    p.host.List(L"\\Lister");
    // A share mode of 0 makes every further attempt to open the file fail until this handle is
    // closed, even within the same process.
    HANDLE held = CreateFileW(p.tc.Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::wstring sentence = L"Total Commander's configuration file could not be read; another program may hold "
                                  L"it open. Nothing was changed.\r\n\r\n" + p.tc.Ini();
    EXPECT_EQ(p.host.RenMovFile(L"\\Lister\\01 Bar", L"\\Lister\\00 Bar", true, false), 4);
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{sentence});
    // Uninstalling meets the same locked file and puts its own sentence in front of the shared
    // one.
    EXPECT_EQ(p.host.DeleteEntry(L"\\Lister\\01 Bar"), FALSE);
    EXPECT_EQ(p.Messages(), std::vector<std::wstring>{L"The uninstallation failed.\r\n\r\n" + sentence});
    // Has to come before the last check, which reads the file itself.
    CloseHandle(held);
    EXPECT_EQ(p.Ini(), kPluginHostIni);
}
