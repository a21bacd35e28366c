// Writing what the properties dialog returns, and switching a plugin on or off: the results are
// built here as the dialog would return them, applied to a real wincmd.ini and compared line by
// line; the listing cache must never show a state that the file no longer has.

#include "config/store_error.h"
#include "config/change_fixture.h"
#include "exports/plugin_host_fixture.h"
#include "exports/properties_apply.h"
#include "host_link/host.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "ui/properties_dialog.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> Logged;

void WINAPI RecordLog(int, int, WCHAR* text) { Logged.push_back(text); }

class ApplyProperties : public ::testing::Test {
protected:
    void SetUp() override {
        Host = HostCallbacks{};
        Host.LogProcW = RecordLog;
        RestartNoticeShown = false;
        Logged.clear();
        ApplySettings(ManagerSettings{});
        SettingsLoaded = true;
        InvalidateListings();
    }

    ChangeFixture f{kPluginHostIni};

    // The listed record of a plugin, as the dialog gets it.
    PluginEntry Listed(PluginType type, const std::wstring& name, bool enabled = true) {
        return f.Entry(type, name, enabled);
    }

    // A result that changes nothing: the dialog closed with OK as it opened.
    static PropertiesResult Unchanged(const PluginEntry& entry) {
        PropertiesResult result;
        result.accepted = true;
        result.enabled = entry.enabled;
        result.useCommanderPath = entry.storedWithVariable;
        result.editText = entry.detect;
        return result;
    }
};

}  // namespace

TEST_F(ApplyProperties, PositionEnabledStateAndDetectStringOfALister) {
    const PluginEntry foo = Listed(Lister, L"Foo");
    std::wstring error;

    PropertiesResult moved = Unchanged(foo);
    moved.newPosition = 2;
    ASSERT_TRUE(ApplyPropertiesResult(foo, moved, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("ListerPlugins", NumberedLines({"Bar", "Baz", "Foo"})));

    // The text of the detect string is stored trimmed and quoted; the position as it is now.
    const PluginEntry fooLast = Listed(Lister, L"Foo");
    PropertiesResult detect = Unchanged(fooLast);
    detect.editText = L"  EXT=\"MD\" | EXT=\"TXT\"  ";
    detect.newPosition = 2;
    ASSERT_TRUE(ApplyPropertiesResult(fooLast, detect, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("ListerPlugins", "0=%COMMANDER_PATH%\\p\\Bar.wlx\r\n"
                                                       "1=%COMMANDER_PATH%\\p\\Baz.wlx\r\n"
                                                       "2=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
                                                       "2_detect=\"EXT=\"MD\" | EXT=\"TXT\"\"\r\n"));

    // Moved and switched off in one go: the switch finds the record where the move put it.
    const PluginEntry bar = Listed(Lister, L"Bar");
    PropertiesResult off = Unchanged(bar);
    off.newPosition = 1;
    off.enabled = false;
    ASSERT_TRUE(ApplyPropertiesResult(bar, off, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("InactivePlugins",
                                      "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\r\n"
                                      "ListerPlugins;%COMMANDER_PATH%\\p\\Bar.wlx;1;=\r\n",
                                      IniWithSection("ListerPlugins", "0=%COMMANDER_PATH%\\p\\Baz.wlx\r\n"
                                                                      "1=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
                                                                      "1_detect=\"EXT=\"MD\" | EXT=\"TXT\"\"\r\n")));
    ASSERT_EQ(Logged.size(), 1u) << "the restart notice, once";
}

TEST_F(ApplyProperties, DetectStringAsExtensionChips) {
    const PluginEntry foo = Listed(Lister, L"Foo");
    std::wstring error;

    // The chips as stored (any case) and no further condition: nothing is written.
    PropertiesResult same = Unchanged(foo);
    same.detectByExtensions = true;
    same.keptExtensions = {L"txt"};
    same.editText = L"";
    ASSERT_TRUE(ApplyPropertiesResult(foo, same, error)) << U8(error);
    EXPECT_EQ(f.Ini(), kPluginHostIni);
    EXPECT_FALSE(f.HasBackup());

    // A chip more (typed as an EXT term, once) and a further condition.
    PropertiesResult more = same;
    more.keptExtensions = {L"TXT", L"log"};
    more.editText = L"EXT=\"md\" | ext=\"LOG\" | SIZE>0";
    ASSERT_TRUE(ApplyPropertiesResult(foo, more, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("ListerPlugins",
                                      "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
                                      "0_detect=\"EXT=\"TXT\" | EXT=\"log\" | EXT=\"md\" | SIZE>0\"\r\n"
                                      "1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n2=%COMMANDER_PATH%\\p\\Baz.wlx\r\n"));

    // Every chip unticked and nothing else: refused, nothing written.
    const std::string before = f.Ini();
    PropertiesResult none = Unchanged(Listed(Lister, L"Foo"));
    none.detectByExtensions = true;
    none.editText = L"";
    EXPECT_FALSE(ApplyPropertiesResult(Listed(Lister, L"Foo"), none, error));
    EXPECT_EQ(error, L"Tick at least one extension. An empty detect string would offer the plugin for every file. "
                     L"To switch it off, disable the plugin.");
    EXPECT_EQ(f.Ini(), before);
}

// A change saved by an earlier step stays saved when a later step refuses; the listings must not go
// on showing the state from before it.
TEST_F(ApplyProperties, ARefusalAfterASavedStepStillClearsTheListings) {
    const PluginEntry foo = Listed(Lister, L"Foo");
    ASSERT_TRUE(foo.inCommanderFolder);
    ASSERT_TRUE(foo.storedWithVariable);
    ASSERT_TRUE(GetTypeListing(Lister, true).entries[0].plugin.storedWithVariable);

    PropertiesResult result = Unchanged(foo);
    result.useCommanderPath = false;
    result.detectByExtensions = true;
    result.editText = L"";
    std::wstring error;
    EXPECT_FALSE(ApplyPropertiesResult(foo, result, error));
    EXPECT_EQ(error.rfind(L"Tick at least one extension.", 0), 0u);
    const std::string absolute = "0=" + U8(f.tc.Path(L"p\\Foo.wlx")) + "\r\n";
    EXPECT_NE(f.Ini().find("[ListerPlugins]\r\n" + absolute), std::string::npos) << f.Ini();
    EXPECT_FALSE(GetTypeListing(Lister, false).entries[0].plugin.storedWithVariable)
        << "the cached listing still shows the path as it was";
    EXPECT_TRUE(Logged.empty()) << "no restart notice after a refusal";
}

TEST_F(ApplyProperties, TheFirstFailingStepEndsTheApplying) {
    // A disabled plugin has no position to move to: the move fails, the switch after it is skipped.
    const PluginEntry zed = Listed(Lister, L"Zed", false);
    PropertiesResult result = Unchanged(zed);
    result.newPosition = 1;
    result.enabled = true;
    GetTypeListing(Lister, true);
    std::wstring error;
    EXPECT_FALSE(ApplyPropertiesResult(zed, result, error));
    EXPECT_EQ(error, L"not found");
    EXPECT_EQ(f.Ini(), kPluginHostIni);
    EXPECT_EQ(GetTypeListing(Lister, false).entries.size(), 4u);
    EXPECT_TRUE(Logged.empty());

    // Without wincmd.ini nothing is tried.
    DeleteFileW(f.tc.Ini().c_str());
    error.clear();
    EXPECT_FALSE(ApplyPropertiesResult(zed, Unchanged(zed), error));
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::NotLocated, f.tc.Ini()}));
}

TEST_F(ApplyProperties, PackerExtensionsAndFileSystemPlugins) {
    const PluginEntry zipper = Listed(Packer, L"Zipper");
    PropertiesResult result = Unchanged(zipper);
    result.editText = L"7z, rar;;tar zip";
    result.keptExtensions = {L"zip"};
    result.packerFlagChanges = {{L"rar", 64}};
    std::wstring error;
    ASSERT_TRUE(ApplyPropertiesResult(zipper, result, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("PackerPlugins", "zip=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
                                                       "7z=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
                                                       "rar=64,%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
                                                       "tar=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"));

    // Two file-system plugins with one file: the one whose name matches is switched off.
    const std::string twoNames = IniWithSection("FileSystemPlugins", "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"
                                                                     "Net2=%COMMANDER_PATH%\\p\\net.wfx\r\n");
    f.tc.WriteIni(twoNames);
    const PluginEntry net2 = Listed(FileSystem, L"Net2");
    PropertiesResult off = Unchanged(net2);
    off.enabled = false;
    ASSERT_TRUE(ApplyPropertiesResult(net2, off, error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("InactivePlugins",
                                      "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\r\n"
                                      "FileSystemPlugins;%COMMANDER_PATH%\\p\\net.wfx;Net2;=\r\n",
                                      IniWithSection("FileSystemPlugins", "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n",
                                                     twoNames)));
}

TEST_F(ApplyProperties, ToggleSwitchesOnAndOffAndClearsTheListings) {
    ASSERT_EQ(GetTypeListing(Lister, true).entries.size(), 4u);
    std::wstring error;
    ASSERT_TRUE(TogglePluginEnabled(Listed(Lister, L"Zed", false), error)) << U8(error);
    EXPECT_EQ(f.Ini(), IniWithSection("InactivePlugins", "",
                                      IniWithSection("ListerPlugins", NumberedLines({"Zed", "Foo", "Bar", "Baz"}))));
    EXPECT_TRUE(GetTypeListing(Lister, false).entries[0].plugin.enabled);
    ASSERT_TRUE(TogglePluginEnabled(Listed(Lister, L"Zed"), error)) << U8(error);
    EXPECT_EQ(f.Ini(), kPluginHostIni);
    EXPECT_EQ(Logged.size(), 1u);

    // A failure is reported and still clears the listings.
    const PluginEntry gone = Listed(Lister, L"Bar");
    f.tc.WriteIni(IniWithSection("ListerPlugins", NumberedLines({"Foo", "Baz"})));
    EXPECT_FALSE(TogglePluginEnabled(gone, error));
    EXPECT_EQ(error, L"not found");
    EXPECT_EQ(GetTypeListing(Lister, false).entries.size(), 3u);
}

// OK on a packer's properties without a change writes nothing: not its pluginst.inf defaults as
// inactive extensions, not its inactive lines again, and it takes no line away from another packer
// registered for the same extension. A change rewrites its lists as the dialog left them.
TEST_F(ApplyProperties, AnUnchangedPackerIsNotWritten) {
    const std::string ini = Lines({"[PackerPlugins]", "zip=%COMMANDER_PATH%\\p\\Other.wcx",
                                   "zip=64,%COMMANDER_PATH%\\p\\Zipper.wcx", "7z=%COMMANDER_PATH%\\p\\Zipper.wcx",
                                   "[InactivePlugins]", "PackerPlugins;%COMMANDER_PATH%\\p\\Zipper.wcx;arj;=",
                                   "PackerPlugins;%COMMANDER_PATH%\\p\\Other.wcx;tar;="});
    f.tc.WriteIni(ini);
    WriteBytes(f.tc.Path(L"p\\pluginst.inf"), "[plugininstall]\r\ndefaultextension=rar,zip\r\n");
    const PluginEntry zipper = Listed(Packer, L"Zipper");
    ASSERT_EQ(zipper.defaultExtensions.size(), 2u);
    PropertiesResult result = Unchanged(zipper);
    result.editText = L" 7Z, zip ";
    result.keptExtensions = {L"zip", L"7z"};
    result.removedExtensions = {L"rar", L"arj"};
    std::wstring error;
    ASSERT_TRUE(ApplyPropertiesResult(zipper, result, error)) << U8(error);
    EXPECT_EQ(f.Ini(), ini);
    EXPECT_FALSE(f.HasBackup());
    EXPECT_TRUE(Logged.empty()) << "no restart notice when no file changed";

    result.packerFlagChanges = {{L"7z", 3}};
    ASSERT_TRUE(ApplyPropertiesResult(zipper, result, error)) << U8(error);
    EXPECT_EQ(Logged.size(), 1u);
    EXPECT_EQ(f.Ini(), Lines({"[PackerPlugins]", "zip=64,%COMMANDER_PATH%\\p\\Zipper.wcx",
                              "7z=3,%COMMANDER_PATH%\\p\\Zipper.wcx", "[InactivePlugins]",
                              "PackerPlugins;%COMMANDER_PATH%\\p\\Other.wcx;tar;=",
                              "PackerPlugins;%COMMANDER_PATH%\\p\\Zipper.wcx;rar;=",
                              "PackerPlugins;%COMMANDER_PATH%\\p\\Zipper.wcx;arj;="}));
}

// A detect string stored with white space around it is shown trimmed in the text edit; confirming
// it leaves the line as it is, and an edit stores the new text trimmed.
TEST_F(ApplyProperties, ADetectStringStoredWithBlanksIsNotRewritten) {
    const std::string ini = Lines({"[ListerPlugins]", "0=%COMMANDER_PATH%\\p\\Foo.wlx", "0_detect=\" SIZE>0 & FORCE\t\""});
    f.tc.WriteIni(ini);
    const PluginEntry foo = Listed(Lister, L"Foo");
    PropertiesResult result = Unchanged(foo);
    std::wstring error;
    ASSERT_TRUE(ApplyPropertiesResult(foo, result, error)) << U8(error);
    result.editText = L"SIZE>0 & FORCE";
    ASSERT_TRUE(ApplyPropertiesResult(foo, result, error)) << U8(error);
    EXPECT_EQ(f.Ini(), ini);
    EXPECT_FALSE(f.HasBackup());
    EXPECT_TRUE(Logged.empty()) << "no restart notice when no file changed";
    result.editText = L" SIZE>1 & FORCE\t";
    ASSERT_TRUE(ApplyPropertiesResult(foo, result, error)) << U8(error);
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=%COMMANDER_PATH%\\p\\Foo.wlx", "0_detect=\"SIZE>1 & FORCE\""}));
}

// The properties of every plugin of every real configuration, confirmed as the dialog opened them,
// change no byte of any file.
TEST_F(ApplyProperties, RealConfigurationsConfirmedUnchanged) {
    int shown = 0;
    for (const std::wstring& source : RealConfigFolders()) {
        SCOPED_TRACE(U8(source.substr(source.find_last_of(L'\\') + 1)));
        TcFolder tc;
        CopyTree(source, tc.dir.path());
        TcContext context;
        std::wstring error;
        ASSERT_TRUE(context.Locate(error)) << U8(error);
        std::vector<std::string> before;
        std::vector<std::wstring> files;
        for (const wchar_t* name : {L"wincmd.ini", L"plugins.ini", L"ini\\Plugins.ini"}) {
            if (!FileExistsW(tc.Path(name))) continue;
            files.push_back(tc.Path(name));
            before.push_back(ReadBytes(files.back()));
        }
        for (const PluginType type : {Lister, Packer, Content, FileSystem}) {
            const std::vector<PluginEntry> entries = LoadPluginEntries(context, type);
            int enabled = 0;
            for (const PluginEntry& entry : entries) enabled += entry.enabled ? 1 : 0;
            for (const PluginEntry& entry : entries) {
                CustomDialog dialog;
                BuildUiThemeForDpi(dialog.theme, nullptr, ThemeLight, 96);
                BuildPropertiesDialog(dialog, entry, enabled, 1024);
                dialog.accepted = true;
                ASSERT_TRUE(ApplyPropertiesResult(entry, ReadPropertiesResult(dialog), error))
                    << U8(entry.name) << ": " << U8(error);
                for (size_t i = 0; i < files.size(); ++i) {
                    ASSERT_TRUE(ReadBytes(files[i]) == before[i]) << U8(entry.name) << " changed " << U8(files[i]);
                    ASSERT_FALSE(FileExistsW(files[i] + L".tovrel-bak")) << U8(files[i]);
                }
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 400);
}
