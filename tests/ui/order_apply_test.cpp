// Writing the order window's tabs into wincmd.ini: exact bytes on small fixtures, registrations of
// one file twice, plugins gone meanwhile, failures, and every real configuration reversed.

#include "config/change_fixture.h"
#include "config/renumbered_section.h"
#include "config/string_helpers.h"
#include "ui/order_apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using Tabs = std::array<OrderTab, kOrderTabCount>;

// Loads the tabs as the window does when it opens.
Tabs LoadedTabs(const TcContext& context) {
    OrderWindowState state;
    LoadOrderTabs(state, context);
    return state.tabs;
}

// What a row shows and carries along: path and detect string (file system: name and path).
std::vector<std::wstring> Rows(const OrderTab& tab, bool inOrder = true) {
    std::vector<std::wstring> rows;
    for (size_t i = 0; i < tab.entries.size(); ++i) {
        const PluginEntry& entry = tab.entries[inOrder ? static_cast<size_t>(tab.order[i]) : i];
        rows.push_back(entry.name + L"|" + entry.rawPath + L"|" + entry.detect);
    }
    return rows;
}

const char* const kThreeKinds[] = {
    "[Configuration]",
    "InstallDir=c:\\tc",
    "[ListerPlugins]",
    "0=%COMMANDER_PATH%\\plugins\\a.wlx",
    "0_detect=\"EXT=\"\"A\"\"\"",
    "1=c:\\p\\b.wlx",
    "2=c:\\p\\c.wlx",
    "2_detect=\"EXT=\"C\"\"",
    "[InactivePlugins]",
    "ListerPlugins;c:\\p\\off.wlx;3;=\"\"",
    "[ContentPlugins]",
    "0=c:\\p\\x.wdx",
    "1=c:\\p\\y.wdx",
    "[FileSystemPlugins]",
    "One=c:\\p\\one.wfx",
    ";comment",
    "Two=c:\\p\\two.wfx",
    "$Hidden=1",
    "Three=c:\\p\\three.wfx",
    "[FileSystemPlugins64]",
    "One=c:\\p\\one.wfx64",
    "Two=c:\\p\\two.wfx64",
    "Three=c:\\p\\three.wfx64",
    "[Other]",
    "key=value",
};

// Every file of a folder tree, relative to it.
void ListFiles(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + relative + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListFiles(root, relative + L"\\" + name, out);
        } else {
            out.push_back(relative + L"\\" + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The lines of an ini file outside the sections that hold an order, with the headers.
std::vector<std::wstring> LinesOutsideOrderSections(const std::wstring& path) {
    static const std::set<std::wstring> kOrderSections = {L"listerplugins", L"contentplugins", L"filesystemplugins",
                                                          L"filesystemplugins64"};
    IniFile file;
    std::vector<std::wstring> kept;
    if (!file.Load(path)) return kept;
    bool inOrderSection = false;
    for (const IniLine& line : file.lines) {
        std::wstring name;
        if (IsSectionHeader(line.text(), &name)) inOrderSection = kOrderSections.count(ToLowerCase(name)) > 0;
        if (!inOrderSection || IsSectionHeader(line.text())) kept.emplace_back(line.text());
    }
    return kept;
}

std::string ThreeKinds() {
    std::string text;
    for (const char* line : kThreeKinds) text += std::string(line) + "\r\n";
    return text;
}

}  // namespace

TEST(ApplyTabOrder, TabsHoldTheEnabledPluginsByPosition) {
    ChangeFixture f(ThreeKinds());
    Tabs tabs = LoadedTabs(f.context);
    EXPECT_EQ(Rows(tabs[0]), (std::vector<std::wstring>{L"a|%COMMANDER_PATH%\\plugins\\a.wlx|EXT=\"\"A\"\"",
                                                               L"b|c:\\p\\b.wlx|", L"c|c:\\p\\c.wlx|EXT=\"C\""}));
    EXPECT_EQ(tabs[1].entries.size(), 2u);
    EXPECT_EQ(Rows(tabs[2]), (std::vector<std::wstring>{L"One|c:\\p\\one.wfx|", L"Two|c:\\p\\two.wfx|",
                                                               L"Three|c:\\p\\three.wfx|"}));
    EXPECT_EQ(tabs[0].type, Lister);
    EXPECT_EQ(tabs[1].type, Content);
    EXPECT_EQ(tabs[2].type, FileSystem);
    for (const OrderTab& tab : tabs) EXPECT_FALSE(tab.dirty);
}

TEST(ApplyTabOrder, WritesTheNewOrderAndKeepsEveryOtherLine) {
    ChangeFixture f(ThreeKinds());
    Tabs tabs = LoadedTabs(f.context);
    tabs[0].order = {2, 0, 1};
    tabs[2].order = {2, 0, 1};
    std::wstring error;
    ASSERT_TRUE(ApplyTabOrder(tabs[0], error)) << U8(error);
    ASSERT_TRUE(ApplyTabOrder(tabs[2], error)) << U8(error);

    std::vector<std::string> expected(std::begin(kThreeKinds), std::end(kThreeKinds));
    expected[3] = "0=c:\\p\\c.wlx";
    expected[4] = "0_detect=\"EXT=\"C\"\"";
    expected[5] = "1=%COMMANDER_PATH%\\plugins\\a.wlx";
    expected[6] = "1_detect=\"EXT=\"\"A\"\"\"";
    expected[7] = "2=c:\\p\\b.wlx";
    expected[14] = "Three=c:\\p\\three.wfx";  // the comment and the $ line keep their places
    expected[16] = "One=c:\\p\\one.wfx";
    expected[18] = "Two=c:\\p\\two.wfx";
    expected[20] = "Three=c:\\p\\three.wfx64";
    expected[21] = "One=c:\\p\\one.wfx64";
    expected[22] = "Two=c:\\p\\two.wfx64";
    std::string text;
    for (const std::string& line : expected) text += line + "\r\n";
    EXPECT_EQ(f.Ini(), text);
    EXPECT_TRUE(f.HasBackup());
}

// One plugin file registered three times with different detect strings: whatever order the rows get,
// each registration lands where its row was put, detect string and all.
TEST(ApplyTabOrder, TwinRegistrationsOfOneFileFollowTheirOwnRows) {
    const std::string ini = Lines({"[ListerPlugins]", "0=c:\\p\\twin.wlx", "0_detect=\"EXT=\"A\"\"", "1=c:\\p\\other.wlx",
                                   "2=c:\\p\\TWIN.wlx", "2_detect=\"EXT=\"B\"\"", "3=c:\\p\\twin.wlx",
                                   "3_detect=\"EXT=\"C\"\""});
    std::vector<int32_t> permutation = {0, 1, 2, 3};
    do {
        ChangeFixture f(ini);
        Tabs tabs = LoadedTabs(f.context);
        OrderTab& tab = tabs[0];
        tab.order = permutation;
        tab.dirty = true;
        std::wstring error;
        ASSERT_TRUE(ApplyTabOrder(tab, error)) << U8(error);
        const Tabs after = LoadedTabs(f.context);
        EXPECT_EQ(Rows(after[0]), Rows(tab)) << permutation[0] << permutation[1] << permutation[2] << permutation[3];
    } while (std::next_permutation(permutation.begin(), permutation.end()));
}

TEST(ApplyTabOrder, APluginGoneSinceTheWindowOpenedIsSkipped) {
    ChangeFixture f(Lines({"[ContentPlugins]", "0=c:\\p\\a.wdx", "1=c:\\p\\b.wdx", "2=c:\\p\\c.wdx", "3=c:\\p\\d.wdx"}));
    Tabs tabs = LoadedTabs(f.context);
    tabs[1].order = {3, 1, 2, 0};  // d, b, c, a
    f.tc.WriteIni(Lines({"[ContentPlugins]", "0=c:\\p\\a.wdx", "1=c:\\p\\c.wdx", "2=c:\\p\\d.wdx"}));
    std::wstring error;
    ASSERT_TRUE(ApplyTabOrder(tabs[1], error)) << U8(error);
    EXPECT_EQ(f.Ini(), Lines({"[ContentPlugins]", "0=c:\\p\\d.wdx", "1=c:\\p\\c.wdx", "2=c:\\p\\a.wdx"}));
}

TEST(ApplyTabOrder, FailuresReportTheErrorAndKeepWhatWasSaved) {
    ChangeFixture f(ThreeKinds());
    Tabs tabs = LoadedTabs(f.context);
    tabs[0].order = {1, 2, 0};
    std::wstring error;
    {
        WriteLock lock(f.tc.Ini());
        EXPECT_FALSE(ApplyTabOrder(tabs[0], error));
        EXPECT_NE(error.find(L"cannot write"), std::wstring::npos) << U8(error);
    }
    EXPECT_EQ(f.Ini(), ThreeKinds());

    // A file-system line that the reader lists but that is no plugin line to move ("not found").
    ChangeFixture odd(Lines({"[FileSystemPlugins]", "a=c:\\a.wfx", " ;b=c:\\b.wfx"}));
    tabs = LoadedTabs(odd.context);
    ASSERT_EQ(tabs[2].entries.size(), 2u);
    tabs[2].order = {1, 0};
    error.clear();
    EXPECT_FALSE(ApplyTabOrder(tabs[2], error));
    EXPECT_EQ(error, L"not found");

    DeleteFileW(odd.tc.Ini().c_str());
    error.clear();
    EXPECT_FALSE(ApplyTabOrder(tabs[0], error));
    EXPECT_EQ(error.rfind(L"wincmd.ini", 0), 0u) << U8(error);
}

// Every tab of every real configuration reversed: the rows come out in the new order, and no line
// outside the order sections changes in any file.
TEST(ApplyTabOrder, RealConfigurationsReversed) {
    for (const std::wstring& source : RealConfigFolders()) {
        const std::string name = U8(source.substr(source.find_last_of(L'\\') + 1));
        SCOPED_TRACE(name);
        TcFolder tc;
        CopyTree(source, tc.dir.path());
        TcContext context;
        std::wstring error;
        ASSERT_TRUE(context.Locate(error)) << U8(error);
        std::vector<std::wstring> files;
        ListFiles(tc.dir.path(), L"", files);
        std::vector<std::vector<std::wstring>> before;
        for (const std::wstring& file : files) before.push_back(LinesOutsideOrderSections(tc.dir.path() + file));

        Tabs tabs = LoadedTabs(context);
        for (OrderTab& tab : tabs) {
            std::reverse(tab.order.begin(), tab.order.end());
            if (tab.order.size() < 2) continue;
            error.clear();
            ASSERT_TRUE(ApplyTabOrder(tab, error)) << U8(error) << " on tab of type " << tab.type;
        }
        const Tabs after = LoadedTabs(context);
        for (size_t k = 0; k < tabs.size(); ++k)
            EXPECT_EQ(Rows(after[k]), Rows(tabs[k])) << "tab " << k;
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(LinesOutsideOrderSections(tc.dir.path() + files[i]), before[i]) << U8(files[i]);
    }
}

// Real configuration 07 keeps N_date and N_flags for some content plugins: the order window takes
// them along with their plugins, and nothing else in the file changes.
TEST(ApplyTabOrder, ContentPluginKeysOfRealConfigurationSevenTravelWithTheirPlugins) {
    std::wstring source;
    for (const std::wstring& candidate : RealConfigFolders())
        if (candidate.find(L"07-") != std::wstring::npos) source = candidate;
    ASSERT_FALSE(source.empty()) << "the shared test data is missing";
    TcFolder tc;
    CopyTree(source, tc.dir.path());
    TcContext context;
    std::wstring error;
    ASSERT_TRUE(context.Locate(error)) << U8(error);
    const std::string original = ReadBytes(tc.Ini());

    Tabs tabs = LoadedTabs(context);
    OrderTab& tab = tabs[1];
    ASSERT_EQ(tab.order.size(), 7u);
    std::reverse(tab.order.begin(), tab.order.end());
    ASSERT_TRUE(ApplyTabOrder(tab, error)) << U8(error);
    EXPECT_TRUE(ReadBytes(tc.Ini()) ==
                WithSectionRenumbered(original, "ContentPlugins",
                                      "0<6 0_detect<6_detect 1<5 1_detect<5_detect "
                                      "2<4 2_detect<4_detect 2_date<4_date 2_flags<4_flags 3<3 3_detect<3_detect "
                                      "4<2 4_detect<2_detect 4_date<2_date 4_flags<2_flags "
                                      "5<1 5_detect<1_detect 5_date<1_date 5_flags<1_flags "
                                      "6<0 6_detect<0_detect 6_date<0_date 6_flags<0_flags"));
}
