// A listing reads wincmd.ini (and the file its RedirectSection key leads to) once for all kinds and
// looks at each distinct plugin file once, however many lines name it; one export call builds a
// listing at most once. Opens are counted, which a busy machine does not change.

#include "config/plugin_file.h"
#include "config/plugin_records.h"
#include "exports/plugin_host_fixture.h"
#include "support/file_opens.h"
#include "support/tiny_plugins.h"

#include <functional>

namespace {

// Foo (a lister), Lone (a lister switched off 100 times) and Big (a packer named by 100 extension
// lines, in a file of its own), each only as its "64" file.
std::string CrowdedIni() {
    std::string ini =
        "[Configuration]\r\nx=1\r\n"
        "[ListerPlugins]\r\n"
        "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
        "0_detect=\"EXT=\"TXT\"\"\r\n"
        "[PackerPlugins]\r\n"
        "RedirectSection=packers.ini\r\n"
        "[InactivePlugins]\r\n";
    for (int i = 0; i < 100; ++i) ini += "ListerPlugins;%COMMANDER_PATH%\\p\\Lone.wlx;" + std::to_string(i) + ";=\r\n";
    return ini;
}

std::string PackersIni() {
    std::string ini = "[PackerPlugins]\r\n";
    for (int i = 0; i < 100; ++i) ini += "e" + std::to_string(i) + "=192,%COMMANDER_PATH%\\p\\Big.wcx\r\n";
    return ini;
}

const wchar_t* const kPlugins[] = {L"p\\Foo.wlx", L"p\\Lone.wlx", L"p\\Big.wcx"};

struct CrowdedHost : PluginHost {
    explicit CrowdedHost(const std::string& settings) : PluginHost(settings, false, L"", CrowdedIni()) {
        WriteBytes(tc.Path(L"packers.ini"), PackersIni());
        for (const wchar_t* plugin : kPlugins) CopyTinyPlugin(kTinyLister, tc.Path(std::wstring(plugin) + L"64"));
    }
};

// The opens of one look at a plugin file, as the records make it: the least a listing can do.
size_t OneLook(const std::wstring& path) {
    FileOpenCounter counter;
    PluginEntry entry;
    entry.path = path;
    ReadPluginFileInfo(entry);
    return counter.Count(path) + counter.Count(path + L"64");
}

TEST(ListingReads, OneReadOfTheConfigurationAndOneLookAtEachPluginFilePerListing) {
    struct Case {
        const char* settings;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {"", L"\\Lister"},
        {"", L"\\Packer"},
        {"", L"\\By extension"},
        {"", L"\\By extension\\txt"},
        {"View=1\r\n", L"\\"},
        {"View=1\r\nListShowType=0\r\n", L"\\Lister"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.folder) + " with " + c.settings);
        CrowdedHost fixture(c.settings);
        FileOpenCounter counter;
        EXPECT_FALSE(fixture.host.List(c.folder).items.empty());
        EXPECT_EQ(counter.Reads(fixture.tc.Ini()), 1u) << counter.Report();
        EXPECT_LE(counter.Reads(fixture.tc.Path(L"packers.ini")), 1u) << counter.Report();
        for (const wchar_t* plugin : kPlugins) {
            const std::wstring path = fixture.tc.Path(plugin);
            const size_t opens = counter.Count(path) + counter.Count(path + L"64");
            EXPECT_LE(opens, OneLook(path)) << U8(path) << "\n" << counter.Report();
        }
    }
}

TEST(ListingReads, OneExportCallBuildsAListingAtMostOnce) {
    // Each call names an entry that is not there, so its lookup gets no answer from the first pass;
    // the module is loaded afresh first, so that the first pass finds every listing stale.
    struct Case {
        const char* name;
        std::function<void(tchost::TcHost&, const std::wstring&)> call;
    };
    const Case cases[] = {
        {"view", [](tchost::TcHost& host, const std::wstring& scratch) { host.GetFile(L"\\Lister\\Nothing", scratch, 0); }},
        {"delete", [](tchost::TcHost& host, const std::wstring&) { host.DeleteEntry(L"\\Lister\\Nothing"); }},
        {"execute", [](tchost::TcHost& host, const std::wstring&) { host.ExecuteFile(L"\\Lister\\Nothing", L"open"); }},
        {"rename", [](tchost::TcHost& host, const std::wstring&) {
             host.RenMovFile(L"\\Lister\\Nothing", L"\\Lister\\00 Nothing", false, false);
         }},
    };
    CrowdedHost fixture("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        ASSERT_TRUE(fixture.host.Reload(error)) << U8(error);
        FileOpenCounter counter;
        c.call(fixture.host, fixture.tc.Path(L"page.txt"));
        EXPECT_LE(counter.Reads(fixture.tc.Ini()), 1u) << counter.Report();
    }
}

}  // namespace

namespace {

TEST(ListingReads, AnEntryFoundWithoutAListingIsCompleteAndOnlyItsFileIsLookedAt) {
    // Foo exists only as its "64" file: the page names that file, as a listing shows it. Lone, a
    // lister too, is not looked at.
    CrowdedHost fixture("");
    std::wstring error;
    ASSERT_TRUE(fixture.host.Reload(error)) << U8(error);  // every listing stale
    const std::wstring page = fixture.tc.Path(L"page.txt");
    FileOpenCounter counter;
    ASSERT_EQ(fixture.host.GetFile(L"\\Lister\\00 Foo", page, 0), 0);
    const std::string text = ReadBytes(page);
    EXPECT_NE(text.find(U8(fixture.tc.Path(L"p\\Foo.wlx64"))), std::string::npos) << text;
    EXPECT_NE(text.find("Version: "), std::string::npos) << text;
    EXPECT_EQ(text.find("(missing)"), std::string::npos) << text;
    for (const wchar_t* other : {L"p\\Lone.wlx", L"p\\Big.wcx"}) {
        const std::wstring path = fixture.tc.Path(other);
        EXPECT_EQ(counter.Count(path) + counter.Count(path + L"64"), 0u) << U8(path) << "\n" << counter.Report();
    }
}

}  // namespace
