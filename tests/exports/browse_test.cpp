// Browsing the file system end to end, as Total Commander does it: the real DLL loaded by the test
// host, folders listed through FsFindFirstW/FsFindNextW/FsFindClose, entries fetched with FsGetFileW.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Names = std::vector<std::wstring>;

// Foo's detect string has quotes within quotes, of which just the outer pair is dropped for
// display. Zipper is registered under two extensions but is one plugin. The two Zed files lie in
// different folders and share a name, which forces the listing to tell them apart. Bar.wlx,
// Old.wcx and the second Zed have no file on disk.
const char kIni[] =
    "[Configuration]\r\n"
    "x=1\r\n"
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
    "0_detect=\"EXT=\"TXT\" | EXT=\"md\"\"\r\n"
    "1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n"
    "[PackerPlugins]\r\n"
    "zip=64,%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "7Z=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Info.wdx\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"
    "[InactivePlugins]\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\"EXT=\"ZIP\"\"\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\q\\Zed.wlx;3;=\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\p\\Old.wcx;rar;=\r\n";

// A Total Commander folder with the configuration above, plugin files for all but Bar, and a host.
struct Browser {
    // Members are destroyed in reverse order, so the host is gone before the folder it works in.
    // Keep the two in this order.
    TcFolder tc;
    tchost::TcHost host;

    // The configuration and plugin files are all written before the host starts. The settings are
    // complete lines of the [Tovrel] section, each with its line end, because they are appended to
    // the file as they stand.
    explicit Browser(const std::string& settings = "", bool german = false, const std::string& ini = kIni) {
        tc.WriteIni(ini);
        // The machine value 0x8664 marks an x64 image, which the information pages show as
        // architecture 64.
        for (const wchar_t* file : {L"p\\Foo.wlx", L"p\\Zipper.wcx", L"p\\Info.wdx", L"p\\net.wfx", L"p\\Zed.wlx"})
            WriteFakePe(tc.Path(file), 0x8664);
        WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + settings);
        tchost::HostOptions options;
        options.commanderPath = tc.dir.path();
        // This writes fsplugin.ini a second time, now with the language line, so the settings have
        // to be passed along or they would be lost.
        if (german) UseLanguageFile(options, L"Deutsch.lng", "[info]\ncode=de\nlanguage=Deutsch\n", "de", settings);
        std::wstring error;
        // A constructor cannot use the fatal ASSERT macros, so a failed start is recorded and the
        // test runs on.
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
    }

    // A language file beside a private copy of the DLL, chosen in fsplugin.ini.
    void UseLanguageFile(tchost::HostOptions& options, const std::wstring& name, const std::string& content,
                         const std::string& code, const std::string& settings) {
        // The language folder is expected beside the DLL. Working on a copy keeps the test's files
        // away from the built one.
        options.copyDll = true;
        WriteBytes(tc.Path(L"plugins\\wfx\\Tovrel\\Languages\\" + name), content);
        WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nLanguage=" + code + "\r\n" + settings);
    }

    // Gives the names alone; tests that look at attributes or error codes call the host's List
    // themselves.
    Names List(const std::wstring& path) {
        tchost::Listing listing = host.List(path);
        EXPECT_FALSE(listing.exportMissing);
        return listing.Names();
    }
};

// The pages are UTF-8 with a byte-order mark, so the expected text gets the three bytes in front.
std::string Utf8Page(const std::wstring& text) { return "\xEF\xBB\xBF" + U8(text); }

// A folder outside the user's temporary folder (there, fetching an entry copies the plugin file).
struct OutsideTemp {
    std::wstring path;
    OutsideTemp() {
        wchar_t profile[MAX_PATH] = {};
        GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
        // The process id keeps test runs that go on at the same time out of each other's folder.
        path = std::wstring(profile) + L"\\tovrel-out-" + std::to_wstring(GetCurrentProcessId());
        MakeDirs(path);
    }
    ~OutsideTemp() { RemoveTree(path); }
};

}  // namespace

TEST(Browse, RootInEachView) {
    {
        Browser browser;
        EXPECT_EQ(browser.List(L"\\"), (Names{L"By extension", L"Lister", L"Packer", L"Content", L"File system",
                                              L"Order", L"Settings"}));
        tchost::Listing listing = browser.host.List(L"\\");
        // Item 1 is the Lister folder and item 5 the Order entry, which is listed as a plain file
        // because it is opened, not entered.
        EXPECT_EQ(listing.items[1].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
        EXPECT_EQ(listing.items[5].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    }
    {
        Browser browser("ShowExtensionFolder=0\r\nShowOrderEntry=0\r\n");
        EXPECT_EQ(browser.List(L"\\"), (Names{L"Lister", L"Packer", L"Content", L"File system", L"Settings"}));
        // Hiding a folder in the root takes away the entry, not the path. The match ignores case:
        // Zed's detect string says ZIP, the packer's key zip. Plugins of several types meet here,
        // so each name starts with its type.
        EXPECT_EQ(browser.List(L"\\By extension\\zip"), (Names{L"WLX Zed (off)", L"WCX Zipper"}));
    }
    {
        // View=1 lists the plugins themselves in the root, type by type, and enabled ones before
        // disabled ones within a type. The second Zed gets a number to stay unique.
        Browser browser("View=1\r\nShowExtensionFolder=0\r\nShowOrderEntry=0\r\nShowSettingsEntry=0\r\n");
        EXPECT_EQ(browser.List(L"\\"), (Names{L"WLX Foo", L"WLX Bar", L"WLX Zed (off)", L"WLX Zed (off) (2)",
                                              L"WCX Zipper", L"WCX Old (off)", L"WDX Info", L"WFX Net"}));
        // A type folder is still reachable by its path.
        EXPECT_EQ(browser.List(L"\\Lister"), (Names{L"WLX Foo", L"WLX Bar", L"WLX Zed (off)", L"WLX Zed (off) (2)"}));
    }
    {
        // Numbers belong to enabled plugins that have a position. Packers are stored by extension
        // and have none, and neither have disabled plugins.
        Browser browser("View=1\r\nListShowType=0\r\nListShowNumber=1\r\n");
        EXPECT_EQ(browser.List(L"\\"), (Names{L"By extension", L"00 Foo", L"01 Bar", L"Zed (off)", L"Zed (off) (2)",
                                              L"Zipper", L"Old (off)", L"00 Info", L"00 Net", L"Order", L"Settings"}));
    }
}

TEST(Browse, TypeAndExtensionFolders) {
    Browser browser;
    // All plugins in a type folder are of one type, so the names carry the position instead of the
    // type.
    EXPECT_EQ(browser.List(L"\\Lister"), (Names{L"00 Foo", L"01 Bar", L"Zed (off)", L"Zed (off) (2)"}));
    EXPECT_EQ(browser.List(L"\\Packer"), (Names{L"Zipper", L"Old (off)"}));
    // The German folder name is accepted although the listing is in English, so a path stored
    // under one language works under another.
    EXPECT_EQ(browser.List(L"\\Inhalt"), (Names{L"00 Info"}));
    EXPECT_EQ(browser.List(L"\\File system"), (Names{L"00 Net"}));
    // Extensions are folded to lower case, merged and sorted: 7Z becomes 7z, and ZIP and zip are
    // one folder. The rar of the disabled packer does not get a folder of its own.
    EXPECT_EQ(browser.List(L"\\By extension"), (Names{L"7z", L"md", L"txt", L"zip"}));
    // A leading dot and upper case in the extension make no difference.
    EXPECT_EQ(browser.List(L"\\Nach Endung\\.TXT"), (Names{L"WLX Foo"}));

    tchost::Listing lister = browser.host.List(L"\\Lister");
    ASSERT_EQ(lister.items.size(), 4u);
    // Entries stand for plugins, not for files with a size and a date. The two halves of the time
    // together are the value by which the file-system plugin interface says that there is none.
    for (const WIN32_FIND_DATAW& item : lister.items) {
        EXPECT_EQ(item.nFileSizeLow, 0u);
        EXPECT_EQ(item.nFileSizeHigh, 0u);
        EXPECT_EQ(item.ftLastWriteTime.dwLowDateTime, 0xFFFFFFFEu);
        EXPECT_EQ(item.ftLastWriteTime.dwHighDateTime, 0xFFFFFFFFu);
        EXPECT_EQ(item.ftCreationTime.dwLowDateTime, 0xFFFFFFFEu);
        EXPECT_EQ(item.ftLastAccessTime.dwHighDateTime, 0xFFFFFFFFu);
    }
    EXPECT_EQ(lister.items[0].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    // The read-only attribute marks a disabled plugin, here the first Zed.
    EXPECT_EQ(lister.items[2].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY));

    // An empty folder and paths that name entries or go too deep.
    tchost::Listing content = browser.host.List(L"\\By extension\\nothing");
    // An extension without plugins is a folder with nothing in it, which is told from a refused
    // path by the error code alone.
    EXPECT_TRUE(content.items.empty());
    EXPECT_EQ(content.lastError, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    // The first path names an entry, not a folder; the second goes a level too deep; the third has
    // no known folder; the last is a plain entry of the root.
    for (const wchar_t* path : {L"\\Lister\\00 Foo", L"\\Lister\\a\\b", L"\\x\\y", L"\\Settings"}) {
        tchost::Listing refused = browser.host.List(path);
        EXPECT_FALSE(refused.found) << U8(path);
        EXPECT_EQ(refused.lastError, static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << U8(path);
    }
}

TEST(Browse, GermanNames) {
    Browser browser("", true);
    EXPECT_EQ(browser.List(L"\\"), (Names{L"Nach Endung", L"Lister", L"Packer", L"Inhalt", L"Dateisystem",
                                          L"Reihenfolge", L"Einstellungen"}));
    EXPECT_EQ(browser.List(L"\\Content"), (Names{L"00 Info"}));  // English names keep working
    // The mark for disabled plugins is translated too, and it is part of the name by which an
    // entry is found again.
    EXPECT_EQ(browser.List(L"\\Lister"), (Names{L"00 Foo", L"01 Bar", L"Zed (aus)", L"Zed (aus) (2)"}));

    // The page in German; "Status", "Position" and "Version" are the same in both languages.
    TempDir temp;
    ASSERT_EQ(browser.host.GetFile(L"\\Lister\\00 Foo", temp.Path(L"page.txt"), 0), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(temp.Path(L"page.txt")),
              Utf8Page(L"Foo\r\n===\r\n\r\nTyp: Lister-Plugin (WLX)\r\nStatus: aktiv\r\nPosition: 0\r\nDatei: " +
                       browser.tc.dir.path() +
                       L"\\p\\Foo.wlx\r\nArchitektur: 64\r\nRegistriert f\u00FCr: EXT=\"TXT\" | EXT=\"md\"\r\n\r\n"
                       L"Enter: Eigenschaften   Strg+Entf: aktivieren/deaktivieren   Entf: deinstallieren\r\n"));
    ASSERT_EQ(browser.host.GetFile(L"\\Einstellungen", temp.Path(L"hint.txt"), 0), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(temp.Path(L"hint.txt")), Utf8Page(L"Enter \u00F6ffnet die Einstellungen des Plugins.\r\n"));
}

TEST(Browse, TranslatedFolderNamesAreAThirdName) {
    // Set up by hand, because Browser starts its host in the constructor with the German language
    // file or none.
    TcFolder tc;
    tc.WriteIni(kIni);
    tchost::HostOptions options;
    options.commanderPath = tc.dir.path();
    options.copyDll = true;
    WriteBytes(tc.Path(L"plugins\\wfx\\Tovrel\\Languages\\fr.lng"),
               "[info]\ncode=fr\n[strings]\nContent=Contenu\nBy extension=Par extension\n");
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nLanguage=fr\r\n");
    tchost::TcHost host;
    std::wstring error;
    ASSERT_TRUE(host.Start(options, error)) << U8(error);
    // The language file translates two of the names; the others fall back to English.
    EXPECT_EQ(host.List(L"\\").Names(), (Names{L"Par extension", L"Lister", L"Packer", L"Contenu", L"File system",
                                                 L"Order", L"Settings"}));
    // Content is reachable by its translated, its English and its German name at the same time,
    // whatever language is chosen.
    for (const wchar_t* path : {L"\\Contenu", L"\\Content", L"\\Inhalt"})
        EXPECT_EQ(host.List(path).Names(), (Names{L"00 Info"})) << U8(path);
    EXPECT_EQ(host.List(L"\\Par extension\\md").Names(), (Names{L"WLX Foo"}));
}

TEST(Browse, EveryListingRereadsTheConfiguration) {
    struct View {
        const char* settings;
        Names before, after;
    };
    // The same change is looked at under three forms of name, since the name is built from
    // settings as well as from the entry.
    const View views[] = {
        {"", {L"00 Net"}, {L"00 Net", L"01 Reg"}},
        {"View=1\r\n", {L"WFX Net"}, {L"WFX Net", L"WFX Reg"}},
        {"View=1\r\nListShowType=0\r\n", {L"Net"}, {L"Net", L"Reg"}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.settings);
        Browser browser(view.settings);
        EXPECT_EQ(browser.List(L"\\File system"), view.before);
        std::string ini = kIni;
        // Inserting before the [InactivePlugins] header puts the line at the end of
        // [FileSystemPlugins]. There is no reg.wfx on disk, and the plugin is listed all the same.
        ini.insert(ini.find("[InactivePlugins]"), "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n");
        browser.tc.WriteIni(ini);
        // The host has been running since before the change, so a list kept from the first call
        // would still show one entry.
        EXPECT_EQ(browser.List(L"\\File system"), view.after);
    }
}

TEST(Browse, MissingWincmdIni) {
    Browser browser;
    // The file is deleted after the host has started, so it is the listing that meets the missing
    // file.
    DeleteFileW(browser.tc.Ini().c_str());
    // Requests recorded so far are dropped, so the counts below belong to the listings alone.
    browser.host.ClearRecords();
    EXPECT_EQ(browser.List(L"\\").size(), 7u);  // the grouped root needs no configuration
    EXPECT_TRUE(browser.host.requests.empty());
    tchost::Listing lister = browser.host.List(L"\\Lister");
    EXPECT_FALSE(lister.found);
    EXPECT_EQ(lister.lastError, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // One failed listing must show one message, not one for each attempt to read the file.
    ASSERT_EQ(browser.host.requests.size(), 1u);
    EXPECT_EQ(browser.host.requests[0].type, tchost::RT_MsgOK);
    EXPECT_EQ(browser.host.requests[0].title, L"Tovrel");
    EXPECT_EQ(browser.host.requests[0].text, L"Total Commander's wincmd.ini was not found.");
}

TEST(Browse, InformationPagesOfEachKind) {
    Browser browser;
    const std::wstring tc = browser.tc.dir.path();
    TempDir temp;  // in the user's temporary folder, so fetching gives the page
    const std::wstring hint = L"\r\nEnter: properties   Ctrl+Del: enable/disable   Del: uninstall\r\n";
    const std::wstring packerHint = L"\r\nEnter: properties   Del: uninstall\r\n";  // Ctrl+Del switches no packer
    struct Case {
        const wchar_t* remote;
        std::wstring page;
    };
    // Some lines depend on the plugin. Position appears for enabled plugins other than packers,
    // and "Registered for" is left out when nothing is stored, as for Bar. The rule under the
    // title is as long as the name. The page shows 7Z as it is stored, although its folder is
    // called 7z, and an entry reached through an extension folder gives the same page as through
    // its type folder.
    const Case cases[] = {
        {L"\\Lister\\00 Foo",
         L"Foo\r\n===\r\n\r\nType: Lister plugin (WLX)\r\nStatus: enabled\r\nPosition: 0\r\nFile: " + tc +
             L"\\p\\Foo.wlx\r\nArchitecture: 64\r\nRegistered for: EXT=\"TXT\" | EXT=\"md\"\r\n" + hint},
        {L"\\Lister\\01 Bar",
         L"Bar\r\n===\r\n\r\nType: Lister plugin (WLX)\r\nStatus: enabled\r\nPosition: 1\r\nFile: " + tc +
             L"\\p\\Bar.wlx  (missing)\r\nArchitecture: ?\r\n" + hint},
        {L"\\Lister\\Zed (off)",
         L"Zed\r\n===\r\n\r\nType: Lister plugin (WLX)\r\nStatus: disabled\r\nFile: " + tc +
             L"\\p\\Zed.wlx\r\nArchitecture: 64\r\nRegistered for: EXT=\"ZIP\"\r\n" + hint},
        {L"\\Packer\\Zipper",
         L"Zipper\r\n======\r\n\r\nType: Packer plugin (WCX)\r\nStatus: enabled\r\nFile: " + tc +
             L"\\p\\Zipper.wcx\r\nArchitecture: 64\r\nRegistered for: zip, 7Z\r\n" + packerHint},
        {L"\\Packer\\Old (off)",
         L"Old\r\n===\r\n\r\nType: Packer plugin (WCX)\r\nStatus: disabled\r\nFile: " + tc +
             L"\\p\\Old.wcx  (missing)\r\nArchitecture: ?\r\nRegistered for: rar\r\n" + packerHint},
        {L"\\Content\\00 Info",
         L"Info\r\n====\r\n\r\nType: Content plugin (WDX)\r\nStatus: enabled\r\nPosition: 0\r\nFile: " + tc +
             L"\\p\\Info.wdx\r\nArchitecture: 64\r\n" + hint},
        {L"\\By extension\\7z\\WCX Zipper",
         L"Zipper\r\n======\r\n\r\nType: Packer plugin (WCX)\r\nStatus: enabled\r\nFile: " + tc +
             L"\\p\\Zipper.wcx\r\nArchitecture: 64\r\nRegistered for: zip, 7Z\r\n" + packerHint},
        {L"\\File system\\00 Net",
         L"Net\r\n===\r\n\r\nType: File system plugin (WFX)\r\nStatus: enabled\r\nPosition: 0\r\nFile: " + tc +
             L"\\p\\net.wfx\r\nArchitecture: 64\r\n" + hint},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each page gets a file of its own, because a fetch without the overwrite flag is refused
        // when the target exists.
        std::wstring target = temp.Path(L"page" + std::to_wstring(n++) + L".txt");
        EXPECT_EQ(browser.host.GetFile(c.remote, target, 0), tchost::FS_FILE_OK) << U8(c.remote);
        EXPECT_EQ(ReadBytes(target), Utf8Page(c.page)) << U8(c.remote);
    }
}

// Total Commander's name field holds 259 characters. Longer display names are listed cut, still
// unique, and every listed name leads back to its own entry.
TEST(Browse, LongNamesLeadBackToTheirEntries) {
    // With 300 equal characters the names differ in the 301st alone, well behind the cut at 259.
    // Names that are just shortened would therefore be the same, and the listing has to make them
    // different again.
    const std::string stem(300, 'L');
    Browser browser("", false,
                    "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\p\\" + stem + "A.wlx\r\n"
                    "[PackerPlugins]\r\nzip=%COMMANDER_PATH%\\p\\" + stem + "A.wcx\r\n"
                    "rar=%COMMANDER_PATH%\\p\\" + stem + "B.wcx\r\n"
                    "[FileSystemPlugins]\r\n" + stem + "A=%COMMANDER_PATH%\\p\\a.wfx\r\n"
                    "[InactivePlugins]\r\nListerPlugins;%COMMANDER_PATH%\\p\\" + stem + "B.wlx;1;=\r\n");
    TempDir temp;
    for (const wchar_t* folder : {L"\\Lister", L"\\Packer", L"\\File system", L"\\By extension\\zip"}) {
        const Names names = browser.List(folder);
        ASSERT_FALSE(names.empty()) << U8(folder);
        // Collecting the titles in a set shows whether two names lead to the same plugin: the set
        // would then be smaller than the list of names.
        std::set<std::wstring> pages;
        for (const std::wstring& name : names) {
            EXPECT_LE(name.size(), 259u);
            const std::wstring target = temp.Path(L"page.txt");
            // The same target is used for every name, hence the overwrite flag.
            ASSERT_EQ(browser.host.GetFile(std::wstring(folder) + L"\\" + name, target, tchost::FS_COPYFLAGS_OVERWRITE),
                      tchost::FS_FILE_OK)
                << U8(folder) << " " << name.size();
            // The title lies between the three bytes of the byte-order mark and the first carriage
            // return, so its length is that position less 3.
            const std::string page = ReadBytes(target);
            pages.insert(tchost::Widen(page.substr(3, page.find('\r') - 3)));  // the title: the plugin's whole name
        }
        EXPECT_EQ(pages.size(), names.size()) << U8(folder) << ": each name its own plugin";
        // The page gives the name uncut, even though the listing had to shorten it.
        for (const std::wstring& title : pages) EXPECT_EQ(title.substr(0, 300), tchost::Widen(stem)) << U8(folder);
    }
}

TEST(Browse, FetchingEntriesOutsideTheTemporaryFolderAndRefusals) {
    Browser browser;
    TempDir temp;
    // Outside the temporary folder an entry is a copy of the plugin file.
    OutsideTemp out;
    // The same target serves the next calls in turn: first new, then existing without the flag,
    // then existing with it.
    std::wstring outside = out.path + L"\\Foo.wlx";
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\00 Foo", outside, 0), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(outside), ReadBytes(browser.tc.Path(L"p\\Foo.wlx")));
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\00 Foo", outside, 0), tchost::FS_FILE_EXISTS);
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\00 Foo", outside, tchost::FS_COPYFLAGS_OVERWRITE), tchost::FS_FILE_OK);
    // Bar is listed but its file does not exist, so the source cannot be read. That differs from a
    // name that leads to no entry and from a target folder that is missing, each of which has its
    // own result below.
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\01 Bar", out.path + L"\\Bar.wlx", 0),
              tchost::FS_FILE_READERROR);
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\99 Nobody", temp.Path(L"x.txt"), 0), tchost::FS_FILE_NOTFOUND);
    EXPECT_EQ(browser.host.GetFile(L"\\Lister\\00 Foo", temp.Path(L"missing\\x.txt"), 0), tchost::FS_FILE_WRITEERROR);

    // The Settings and Order entries give their one-line hint wherever they go.
    EXPECT_EQ(browser.host.GetFile(L"\\Settings", outside, 0), tchost::FS_FILE_EXISTS);
    // The target still holds the copy of Foo. Unlike a plugin entry, Settings gives its text
    // outside the temporary folder too.
    EXPECT_EQ(browser.host.GetFile(L"\\Settings", outside, tchost::FS_COPYFLAGS_OVERWRITE), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(outside), "\xEF\xBB\xBFPress Enter to open the plugin's settings.\r\n");
    EXPECT_EQ(browser.host.GetFile(L"\\Reihenfolge", temp.Path(L"order.txt"), 0), tchost::FS_FILE_OK);
    EXPECT_EQ(ReadBytes(temp.Path(L"order.txt")), "\xEF\xBB\xBFPress Enter to open the window for changing the order.\r\n");
}

TEST(Browse, AnsiTwins) {
    std::string ini = kIni;
    // Both lines go in front of the [PackerPlugins] header and so end the lister section. The
    // first name starts with U+00C4, the second is U+4E2D alone.
    ini.insert(ini.find("[PackerPlugins]"), "2=%COMMANDER_PATH%\\p\\\xC3\x84rger.wlx\r\n3=%COMMANDER_PATH%\\p\\\xE4\xB8\xAD.wlx\r\n");
    // The test writes the ini in UTF-8 with a byte-order mark so that both names survive.
    Browser browser("", false, "\xEF\xBB\xBF" + ini);
    // A null path lists the root, with the same seven entries as a backslash.
    tchost::ListingA root = browser.host.ListAnsi(nullptr);
    ASSERT_FALSE(root.exportMissing);
    ASSERT_EQ(root.items.size(), 7u);
    EXPECT_STREQ(root.items[1].cFileName, "Lister");

    tchost::ListingA lister = browser.host.ListAnsi("\\Lister");
    // The four listers of the configuration and the two added ones.
    ASSERT_EQ(lister.items.size(), 6u);
    EXPECT_STREQ(lister.items[2].cFileName, "02 \xC4rger");  // in the active code page
    EXPECT_STREQ(lister.items[3].cFileName, "03 ?");         // not representable: the default character
    // Item 4 is the first disabled plugin, after the four enabled ones; the mark and the missing
    // date are the same as in the wide listing.
    EXPECT_EQ(lister.items[4].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(lister.items[4].ftLastWriteTime.dwLowDateTime, 0xFFFFFFFEu);

    TempDir temp;
    std::string target = U8(temp.Path(L"page.txt"));
    EXPECT_EQ(browser.host.GetFileAnsi("\\Lister\\02 \xC4rger", target.c_str(), 0), tchost::FS_FILE_OK);
    // The page stays UTF-8 even when it is fetched through the ANSI call: three bytes of mark, two
    // for the first letter, four for "rger" and two for the line end make 11.
    EXPECT_EQ(ReadBytes(temp.Path(L"page.txt")).substr(0, 11), "\xEF\xBB\xBF\xC3\x84rger\r\n");
    // A name that came back with the default character no longer finds its entry.
    EXPECT_EQ(browser.host.GetFileAnsi("\\Lister\\03 ?", target.c_str(), 1), tchost::FS_FILE_NOTFOUND);
}

TEST(Browse, FindNextAfterTheLastItemLeavesTheRecord) {
    Browser browser;
    // The exports are called directly, because a complete listing by the host would not show what
    // happens after the last item.
    auto exports = browser.host.exports();
    WIN32_FIND_DATAW wide = {};
    HANDLE handle = exports.FsFindFirstW(const_cast<WCHAR*>(L"\\File system"), &wide);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(wide.cFileName, L"00 Net");
    // Asking twice shows that the end is a lasting state of the handle. The error code is cleared
    // before each call, so the value read afterwards comes from that call.
    for (int i = 0; i < 2; ++i) {
        SetLastError(0);
        EXPECT_FALSE(exports.FsFindNextW(handle, &wide));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    }
    EXPECT_EQ(exports.FsFindClose(handle), 0);

    WIN32_FIND_DATAA narrow = {};
    handle = exports.FsFindFirst(const_cast<char*>("\\File system"), &narrow);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The record starts as a copy of the one found, so any byte that the failing call writes shows
    // up in the comparison.
    WIN32_FIND_DATAA after = narrow;
    EXPECT_FALSE(exports.FsFindNext(handle, &after));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_EQ(memcmp(&after, &narrow, sizeof(narrow)), 0);
    EXPECT_EQ(exports.FsFindClose(handle), 0);
}

// A character that the code page lacks becomes the default character, never a look-alike letter:
// "Ωmega" must not come back as "Omega", the name of another plugin.
TEST(Browse, AnsiNamesNeverBecomeAnotherPlugin) {
    // The byte-order mark makes the file UTF-8, and the bytes CE A9 are the Greek capital letter.
    // Both plugins have file names that would be the same if it turned into a Latin O.
    const std::string ini =
        "\xEF\xBB\xBF[PackerPlugins]\r\n"
        "zip=%COMMANDER_PATH%\\p\\Omega.wcx\r\n"
        "rar=%COMMANDER_PATH%\\p\\\xCE\xA9mega.wcx\r\n";
    Browser browser("", false, ini);
    tchost::ListingA packers = browser.host.ListAnsi("\\Packer");
    ASSERT_EQ(packers.items.size(), 2u);
    EXPECT_STREQ(packers.items[0].cFileName, "Omega");
    EXPECT_STREQ(packers.items[1].cFileName, "?mega");

    TempDir temp;
    std::string target = U8(temp.Path(L"page.txt"));
    // The refused fetch must not leave a file behind either: the next call uses the same target
    // without the overwrite flag and would be turned down.
    EXPECT_EQ(browser.host.GetFileAnsi("\\Packer\\?mega", target.c_str(), 0), tchost::FS_FILE_NOTFOUND);
    ASSERT_EQ(browser.host.GetFileAnsi("\\Packer\\Omega", target.c_str(), 0), tchost::FS_FILE_OK);
    // Three bytes of mark, five letters and the line end make 10, so the comparison covers the
    // whole title and not just its start.
    EXPECT_EQ(ReadBytes(temp.Path(L"page.txt")).substr(0, 10), "\xEF\xBB\xBFOmega\r\n");
}
