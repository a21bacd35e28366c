// Every row of a listing is one plugin: names that only a suffix would tell apart (a plugin may itself
// be called "Foo (2)") are unique in every view, and deleting a row uninstalls the plugin it shows and
// no other, of every kind: also a file-system plugin that shares its root name with another.

#include "install/install_fixture.h"

#include "config/string_helpers.h"

#include <set>

using namespace installtest;

namespace {

// Three plugins of each kind; two of each are called Foo, the third "Foo (2)" (the listers' in other
// letter case). Each lies in a folder of its own. Of the file-system plugins, which are told by their
// root name, one Foo is switched off, and so named in [DisabledPlugins] by its root name alone.
const char kIni[] =
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wlx\\a\\Foo.wlx\r\n0_detect=\"EXT=\"TXT\"\"\r\n"
    "1=%COMMANDER_PATH%\\plugins\\wlx\\b\\Foo.wlx\r\n1_detect=\"EXT=\"TXT\"\"\r\n"
    "2=%COMMANDER_PATH%\\plugins\\wlx\\c\\FOO (2).wlx\r\n2_detect=\"EXT=\"TXT\"\"\r\n"
    "[PackerPlugins]\r\n"
    "zip=%COMMANDER_PATH%\\plugins\\wcx\\a\\Foo.wcx\r\n"
    "rar=%COMMANDER_PATH%\\plugins\\wcx\\b\\Foo.wcx\r\n"
    "7z=%COMMANDER_PATH%\\plugins\\wcx\\c\\Foo (2).wcx\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\plugins\\wdx\\a\\Foo.wdx\r\n"
    "1=%COMMANDER_PATH%\\plugins\\wdx\\b\\Foo.wdx\r\n"
    "2=%COMMANDER_PATH%\\plugins\\wdx\\c\\Foo (2).wdx\r\n"
    "[FileSystemPlugins]\r\n"
    "Foo=%COMMANDER_PATH%\\plugins\\wfx\\a\\Foo.wfx\r\n"
    "Foo (2)=%COMMANDER_PATH%\\plugins\\wfx\\c\\Foo (2).wfx\r\n"
    "[DisabledPlugins]\r\n"
    "FileSystemPlugins;%COMMANDER_PATH%\\plugins\\wfx\\b\\Foo.wfx;Foo;=\r\n";

const wchar_t* const kPluginFiles[] = {L"wlx\\a\\Foo.wlx", L"wlx\\b\\Foo.wlx", L"wlx\\c\\FOO (2).wlx",
                                       L"wcx\\a\\Foo.wcx", L"wcx\\b\\Foo.wcx", L"wcx\\c\\Foo (2).wcx",
                                       L"wdx\\a\\Foo.wdx", L"wdx\\b\\Foo.wdx", L"wdx\\c\\Foo (2).wdx",
                                       L"wfx\\a\\Foo.wfx", L"wfx\\b\\Foo.wfx", L"wfx\\c\\Foo (2).wfx"};
const size_t kPlugins = sizeof kPluginFiles / sizeof kPluginFiles[0];

struct View {
    const char* what;
    std::string settings;
    std::wstring folder;
    size_t rows;
};

struct RowsHost : InstallHost {
    explicit RowsHost(const std::string& settings)
        : InstallHost(kIni, "AskBeforeUninstall=0\r\nMessageAfterUninstall=0\r\n" + settings) {
        for (const wchar_t* file : kPluginFiles) WriteFakePe(Plugins(file), 0x8664);
    }
    // The plugin files still registered and still on disk.
    std::set<std::wstring> Registered() const {
        std::set<std::wstring> registered;
        const std::wstring ini = W(Ini());
        for (const wchar_t* file : kPluginFiles) {
            const std::wstring path = std::wstring(L"plugins\\") + file;
            for (size_t at = ini.find(path); at != std::wstring::npos; at = ini.find(path, at + 1)) {
                const wchar_t next = at + path.size() < ini.size() ? ini[at + path.size()] : L'\0';
                if (next == L'\r' || next == L';') registered.insert(file);  // a whole path, on or off
            }
        }
        return registered;
    }
    std::set<std::wstring> OnDisk() const {
        std::set<std::wstring> present;
        for (const wchar_t* file : kPluginFiles)
            if (FileExistsW(Plugins(file))) present.insert(file);
        return present;
    }
};

}  // namespace

TEST(Rows, EachRowDeletesItsOwnPluginInEveryView) {
    const View views[] = {
        {"grouped, packers", "", L"\\Packer", 3},
        {"grouped, listers", "", L"\\Lister", 3},
        {"grouped, content plugins", "", L"\\Content", 3},
        {"grouped, file-system plugins", "", L"\\File system", 3},
        {"list view with type codes", "View=1\r\n", L"\\", kPlugins},
        {"list view without type codes", "View=1\r\nListShowType=0\r\n", L"\\", kPlugins},
        {"list view without type codes, numbered", "View=1\r\nListShowType=0\r\nListShowNumber=1\r\n", L"\\",
         kPlugins},
        {"by extension", "", L"\\By extension\\txt", 3},
    };
    for (const View& view : views) {
        std::vector<std::wstring> names;
        {
            RowsHost setup(view.settings);
            names = setup.host.List(view.folder).Names();
            names.erase(std::remove(names.begin(), names.end(), L".."), names.end());
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [](const std::wstring& n) { return n == L"Lister" || n == L"Packer" ||
                                                                          n == L"Content" || n == L"File system" ||
                                                                          n == L"By extension" || n == L"Order" ||
                                                                          n == L"Settings"; }),
                        names.end());
        }
        ASSERT_EQ(names.size(), view.rows) << view.what;
        std::set<std::wstring> folded;
        for (const std::wstring& name : names) folded.insert(ToLowerCase(name));
        EXPECT_EQ(folded.size(), names.size()) << view.what << ": every name once, in any letter case";

        // Each row, deleted in a fresh copy, takes exactly one plugin: its line and its folder.
        std::set<std::wstring> removed;
        for (const std::wstring& name : names) {
            RowsHost setup(view.settings);
            const std::set<std::wstring> before = setup.Registered();
            ASSERT_EQ(before.size(), kPlugins);
            setup.host.List(view.folder);
            EXPECT_EQ(setup.host.DeleteEntry(view.folder + (view.folder == L"\\" ? L"" : L"\\") + name), TRUE)
                << view.what << " " << U8(name);
            const std::set<std::wstring> after = setup.Registered();
            ASSERT_EQ(after.size(), kPlugins - 1) << view.what << " " << U8(name) << "\n" << setup.Ini();
            for (const std::wstring& file : before)
                if (!after.count(file)) {
                    removed.insert(file);
                    EXPECT_EQ(setup.OnDisk(), after) << view.what << " " << U8(name) << ": its files went, no other";
                }
        }
        EXPECT_EQ(removed.size(), view.rows) << view.what << ": each row leads to a plugin of its own";
    }
}
