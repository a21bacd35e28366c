// Installing and uninstalling a plugin in copies of real configurations: both succeed, and every
// record that was there before is there afterwards, unchanged.

#include "config/plugin_records.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "install/install_fixture.h"

using namespace installtest;

namespace {

// What the listing shows of a record, with the fields a registration change could disturb.
std::vector<std::wstring> RecordTexts(const TcContext& context) {
    std::vector<std::wstring> texts;
    for (int type = 0; type < 4; ++type)
        for (const PluginEntry& entry : LoadPluginEntries(context, static_cast<PluginType>(type))) {
            std::wstring text = std::to_wstring(type) + L"|" + entry.name + L"|" + entry.rawPath + L"|" +
                                entry.detect + L"|" + (entry.enabled ? L"on" : L"off");
            for (const std::wstring& extension : entry.extensions) text += L"|" + extension;
            for (const std::wstring& value : entry.extensionValues) text += L"|" + value;
            for (const std::wstring& extension : entry.disabledExtensions) text += L"|-" + extension;
            texts.push_back(text);
        }
    return texts;
}

// The plugins folder a configuration names lies inside its copy (not elsewhere on the disk).
bool PluginsFolderInside(const TcFolder& tc, std::wstring& base) {
    TcContext context;
    std::wstring error;
    EXPECT_TRUE(context.Locate(error)) << U8(error);
    base = context.PluginBaseDir();
    return StartsWithIgnoreCase(base, tc.dir.path() + L"\\");
}

}  // namespace

// Each configuration is a test of its own, so that one test stays short on a busy machine.
class RealConfigInstall : public testing::TestWithParam<std::wstring> {};

TEST_P(RealConfigInstall, InstallAndUninstallKeepEveryOtherRecord) {
    const std::string lister = PluginBytes(kTinyLister);
    const std::string packer = PluginBytes(kTinyPacker);
    const std::wstring folder = GetParam();
    PrivateTemp temp;
    TcFolder tc;
    TempDir drop;
    CopyTree(folder, tc.dir.path());
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nAskBeforeInstall=0\r\nAskBeforeUninstall=0\r\n");
    tchost::TcHost host;
    tchost::HostOptions options;
    options.commanderPath = tc.dir.path();
    std::wstring error;
    ASSERT_TRUE(host.Start(options, error)) << U8(error);

    std::wstring base;
    if (!PluginsFolderInside(tc, base)) GTEST_SKIP() << "its plugins folder lies elsewhere on the disk: " << U8(base);
    TcContext context;
    ASSERT_TRUE(context.Locate(error)) << U8(error);
    MakeDirs(base);
    const std::vector<std::wstring> before = RecordTexts(context);

    WriteBytes(drop.Path(L"TovrelProbe.wlx64"), lister);
    WriteBytes(drop.Path(L"probe.zip"), BuildZip({{"pluginst.inf", "[plugininstall]\r\ntype=wcx\r\nfile=TovrelPack.wcx64\r\n"
                                                                   "defaultextension=tovrelx\r\n"},
                                                  {"TovrelPack.wcx64", packer}}));
    EXPECT_EQ(host.PutFile(drop.Path(L"TovrelProbe.wlx64"), L"\\Lister\\x", 0), tchost::FS_FILE_OK);
    EXPECT_EQ(host.PutFile(drop.Path(L"probe.zip"), L"\\Packer\\x", 0), tchost::FS_FILE_OK);
    EXPECT_EQ(RecordTexts(context).size(), before.size() + 2);

    std::wstring listerName;
    for (const std::wstring& name : host.List(L"\\Lister").Names())
        if (name.size() > 11 && name.compare(name.size() - 11, 11, L"TovrelProbe") == 0) listerName = name;
    ASSERT_FALSE(listerName.empty());
    EXPECT_EQ(host.DeleteEntry(L"\\Lister\\" + listerName), TRUE);
    EXPECT_EQ(host.DeleteEntry(L"\\Packer\\TovrelPack"), TRUE);
    EXPECT_EQ(RecordTexts(context), before);
    EXPECT_FALSE(FileExistsW(base + L"\\wlx\\TovrelProbe"));
    EXPECT_FALSE(FileExistsW(base + L"\\wcx\\TovrelPack"));
    for (const tchost::RequestCall& call : host.requests)
        EXPECT_EQ(call.text.find(L"failed"), std::wstring::npos) << U8(call.text);
}

INSTANTIATE_TEST_SUITE_P(Shared, RealConfigInstall, testing::ValuesIn(RealConfigFolders()),
                         [](const testing::TestParamInfo<std::wstring>& info) { return RealConfigTestName(info.param); });

// Most of the real configurations keep their plugins inside Total Commander's folder, so the
// install above runs in them.
TEST(RealConfigInstallData, MostConfigurationsHaveTheirPluginsFolderInside) {
    int inside = 0;
    for (const std::wstring& folder : RealConfigFolders()) {
        TcFolder tc;
        CopyTree(folder, tc.dir.path());
        std::wstring base;
        if (PluginsFolderInside(tc, base)) ++inside;
    }
    EXPECT_GT(inside, 10);
}
