// Writing the order window's tabs into wincmd.ini: exact bytes on small fixtures, registrations of
// one file twice, plugins gone meanwhile, failures, and every real configuration reversed.

#include "config/store_error.h"
#include "config/change_fixture.h"
#include "config/plugin_order.h"
#include "config/renumbered_section.h"
#include "config/string_helpers.h"
#include "ui/order_apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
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

// How a tab was applied before it was applied in one go: one MovePlugin (and one save) per row, the
// records read again, every plugin file looked at, before each row. What it writes is what
// ApplyTabOrder must write.
bool ApplyOneMoveAtATime(const OrderTab& tab, std::wstring& error) {
    TcContext context;
    if (!context.Locate(error)) return false;
    std::vector<int32_t> slots(tab.entries.size());
    std::iota(slots.begin(), slots.end(), 0);
    for (size_t i = 0; i < tab.order.size(); ++i) {
        const int32_t row = tab.order[i];
        const PluginEntry& wanted = tab.entries[static_cast<size_t>(row)];
        auto slot = std::find(slots.begin(), slots.end(), row);
        const int32_t expected = slot == slots.end() ? -1 : static_cast<int32_t>(slot - slots.begin());
        const std::vector<PluginEntry> current = LoadPluginEntries(context, tab.type);
        const PluginEntry* registration = nullptr;
        for (const PluginEntry& candidate : current) {
            if (!candidate.enabled || !EqualsIgnoreCase(candidate.path, wanted.path)) continue;
            if (wanted.type == FileSystem && !EqualsIgnoreCase(candidate.name, wanted.name)) continue;
            if (candidate.position == expected) {
                registration = &candidate;
                break;
            }
            if (!registration) registration = &candidate;
        }
        if (slot != slots.end()) slots.erase(slot);
        if (!registration) continue;
        const int32_t target = static_cast<int32_t>(i);
        if (registration->position != target && !MovePlugin(context, *registration, target, error)) return false;
        slots.insert(slots.begin() + std::min<size_t>(i, slots.size()), row);
    }
    return true;
}

// Every file of a folder tree but the backups, with its bytes.
using FolderBytes = std::map<std::wstring, std::string>;

FolderBytes ReadFolder(const std::wstring& root) {
    std::vector<std::wstring> files;
    ListFiles(root, L"", files);
    FolderBytes bytes;
    for (const std::wstring& file : files)
        if (!EndsWithIgnoreCase(file, L".tovrel-bak")) bytes[file] = ReadBytes(root + file);
    return bytes;
}

// Puts the folder back as it was read: its files with their bytes, and nothing else (no backups).
void RestoreFolder(const std::wstring& root, const FolderBytes& bytes) {
    std::vector<std::wstring> files;
    ListFiles(root, L"", files);
    for (const std::wstring& file : files)
        if (!bytes.count(file)) DeleteFileW((root + file).c_str());
    for (const auto& [file, content] : bytes) WriteBytes(root + file, content);
}

// New orders of n rows: reversed, the last first, and shuffled.
std::vector<std::vector<int32_t>> NewOrders(size_t n) {
    std::vector<int32_t> identity(n);
    std::iota(identity.begin(), identity.end(), 0);
    std::vector<std::vector<int32_t>> orders;
    orders.emplace_back(identity.rbegin(), identity.rend());
    orders.push_back(identity);
    std::rotate(orders.back().rbegin(), orders.back().rbegin() + 1, orders.back().rend());
    orders.push_back(identity);
    std::mt19937 random(static_cast<unsigned>(n));
    std::shuffle(orders.back().begin(), orders.back().end(), random);
    return orders;
}

// Applies each new order to the folder both ways, from the same start, and compares every file
// afterwards, byte for byte.
void ExpectTheSameFilesAsOneMoveAtATime(const std::wstring& root, const TcContext& context) {
    const FolderBytes start = ReadFolder(root);
    OrderWindowState state;
    LoadOrderTabs(state, context);
    for (const OrderTab& loaded : state.tabs) {
        if (loaded.order.size() < 2) continue;
        for (const std::vector<int32_t>& order : NewOrders(loaded.order.size())) {
            OrderTab tab = loaded;
            tab.order = order;
            tab.dirty = true;
            SCOPED_TRACE("tab of type " + std::to_string(tab.type) + ", first row " + std::to_string(order[0]) +
                         ", last row " + std::to_string(order.back()));
            std::wstring referenceError, error;
            const bool referenceOk = ApplyOneMoveAtATime(tab, referenceError);
            const FolderBytes expected = ReadFolder(root);
            RestoreFolder(root, start);
            EXPECT_EQ(ApplyTabOrder(tab, error), referenceOk) << U8(error);
            EXPECT_EQ(error, referenceError);
            const FolderBytes actual = ReadFolder(root);
            ASSERT_EQ(actual.size(), expected.size());
            for (const auto& [file, bytes] : expected) EXPECT_TRUE(actual.at(file) == bytes) << U8(file);
            RestoreFolder(root, start);
        }
    }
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
    // The window opens at once: it reads wincmd.ini's lines and no plugin file, so the rows carry no
    // file facts (none of these files exists, and none is reported missing).
    for (const OrderTab& tab : tabs) {
        for (const PluginEntry& entry : tab.entries) {
            EXPECT_FALSE(entry.missing) << U8(entry.path);
            EXPECT_EQ(entry.architecture, L"") << U8(entry.path);
        }
    }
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
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Ini(), ERROR_SHARING_VIOLATION}));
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
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::NotLocated, odd.tc.Ini()}));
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

// The same files as one move and one save per row, on every real configuration (its redirect targets
// included; one test each) and on one file registered three times, for several new orders of each tab.
class ApplyTabOrderReal : public testing::TestWithParam<std::wstring> {};

TEST_P(ApplyTabOrderReal, WritesWhatOneMoveAtATimeWrites) {
    TcFolder tc;
    CopyTree(GetParam(), tc.dir.path());
    TcContext context;
    std::wstring error;
    ASSERT_TRUE(context.Locate(error)) << U8(error);
    ExpectTheSameFilesAsOneMoveAtATime(tc.dir.path(), context);
}

INSTANTIATE_TEST_SUITE_P(Shared, ApplyTabOrderReal, testing::ValuesIn(RealConfigFolders()),
                         [](const testing::TestParamInfo<std::wstring>& info) { return RealConfigTestName(info.param); });

TEST(ApplyTabOrder, WritesWhatOneMoveAtATimeWrites) {
    ChangeFixture twins(Lines({"[ListerPlugins]", "0=c:\\p\\twin.wlx", "0_detect=\"EXT=\"A\"\"", "1=c:\\p\\other.wlx",
                               "2=c:\\p\\TWIN.wlx", "2_detect=\"EXT=\"B\"\"", "3=%COMMANDER_PATH%\\..\\p\\twin.wlx",
                               "3_detect=\"EXT=\"C\"\"", "4=c:\\p\\twin.wlx", "[FileSystemPlugins]", "A=c:\\p\\a.wfx",
                               "  ;x=c:\\p\\x.wfx", "B=c:\\p\\b.wfx", "A=c:\\p\\a2.wfx", "C=c:\\p\\c.wfx"}));
    ExpectTheSameFilesAsOneMoveAtATime(twins.tc.dir.path(), twins.context);
    ChangeFixture three(ThreeKinds());
    ExpectTheSameFilesAsOneMoveAtATime(three.tc.dir.path(), three.context);
}

// Each changed file is saved once: its backup is the file as it was before OK.
TEST(ApplyTabOrder, SavesEachFileOnce) {
    ChangeFixture f(Lines({"[Configuration]", "x=1", "[FileSystemPlugins]", "RedirectSection=%COMMANDER_PATH%\\fs.ini",
                           "[FileSystemPlugins64]", "RedirectSection=%COMMANDER_PATH%\\fs.ini", "[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx",
                           "3=c:\\p\\d.wlx"}));
    const std::string fs = Lines({"[FileSystemPlugins]", "a=c:\\p\\a.wfx", "b=c:\\p\\b.wfx", "c=c:\\p\\c.wfx",
                                  "[FileSystemPlugins64]", "a=c:\\p\\a.wfx64", "b=c:\\p\\b.wfx64",
                                  "c=c:\\p\\c.wfx64"});
    WriteBytes(f.tc.Path(L"fs.ini"), fs);
    const std::string ini = f.Ini();
    OrderWindowState state;
    LoadOrderTabs(state, f.context);
    for (OrderTab& tab : state.tabs) std::reverse(tab.order.begin(), tab.order.end());

    std::wstring error;
    bool saved = false;
    ASSERT_TRUE(ApplyTabOrder(state.tabs[0], error, &saved)) << U8(error);
    EXPECT_TRUE(saved);
    EXPECT_EQ(f.Ini(), Lines({"[Configuration]", "x=1", "[FileSystemPlugins]", "RedirectSection=%COMMANDER_PATH%\\fs.ini",
                              "[FileSystemPlugins64]", "RedirectSection=%COMMANDER_PATH%\\fs.ini", "[ListerPlugins]", "0=c:\\p\\d.wlx", "1=c:\\p\\c.wlx", "2=c:\\p\\b.wlx",
                              "3=c:\\p\\a.wlx"}));
    EXPECT_EQ(ReadBytes(f.tc.Ini() + L".tovrel-bak"), ini);

    ASSERT_TRUE(ApplyTabOrder(state.tabs[2], error, &saved)) << U8(error);
    EXPECT_TRUE(saved);
    EXPECT_EQ(f.File(L"fs.ini"), Lines({"[FileSystemPlugins]", "c=c:\\p\\c.wfx", "b=c:\\p\\b.wfx", "a=c:\\p\\a.wfx",
                                        "[FileSystemPlugins64]", "c=c:\\p\\c.wfx64", "b=c:\\p\\b.wfx64",
                                        "a=c:\\p\\a.wfx64"}));
    EXPECT_EQ(ReadBytes(f.tc.Path(L"fs.ini.tovrel-bak")), fs);

    // Nothing to move (the rows as they stand): nothing is written.
    LoadOrderTabs(state, f.context);
    state.tabs[0].dirty = true;
    ASSERT_TRUE(ApplyTabOrder(state.tabs[0], error, &saved)) << U8(error);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(f.tc.Ini() + L".tovrel-bak"), ini);
}

// Real configuration 07 keeps N_date and N_flags for some content plugins: the order window takes
// them along with their plugins, and nothing else in the file changes.
TEST(ApplyTabOrder, ContentPluginKeysOfRealConfigurationSevenTravelWithTheirPlugins) {
    const std::wstring source = RealConfigFolder(L"07-");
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
