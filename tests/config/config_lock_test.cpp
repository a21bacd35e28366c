// One change of the configuration at a time for each wincmd.ini: the lock's name follows the file,
// however its path is spelled, and changes on several threads at once lose nothing.

#include "config/config_lock.h"
#include "config/plugin_order.h"
#include "config/plugin_registration.h"
#include "config/registration_changes.h"
#include "config/change_fixture.h"
#include "host/tc_host.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(ConfigLock, OneNameForEverySpellingOfOneFile) {
    TempDir dir;
    WriteBytes(dir.Path(L"Total Commander\\wincmd.ini"), "[Configuration]\r\n");
    WriteBytes(dir.Path(L"Total Commander\\other.ini"), "[Configuration]\r\n");
    const std::wstring path = dir.Path(L"Total Commander\\wincmd.ini");
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortPath), path);
    std::wstring slashes = path;
    for (wchar_t& c : slashes)
        if (c == L'\\') c = L'/';
    std::wstring upper = path;
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');

    const std::wstring name = ConfigLockName(path);
    EXPECT_EQ(name.compare(0, 6, L"Local\\"), 0) << U8(name);
    EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos) << U8(name);
    for (const std::wstring& spelling : {std::wstring(shortPath), slashes, upper,
                                         dir.Path(L"Total Commander\\sub\\..\\.\\wincmd.ini")})
        EXPECT_EQ(ConfigLockName(spelling), name) << U8(spelling);
    EXPECT_NE(ConfigLockName(dir.Path(L"Total Commander\\other.ini")), name);
}

TEST(ConfigLock, ChangesOnSeveralThreadsAtOnceLoseNothing) {
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "1=c:\\p\\toggled.wlx", "[FileSystemPlugins]",
                           "A=c:\\p\\a.wfx", "B=c:\\p\\b.wfx"}));
    const int kEach = 60;
    std::atomic<int> failed{0};
    auto registering = [&](const wchar_t* prefix, PluginType type) {
        return [&, prefix, type] {
            for (int i = 0; i < kEach; ++i) {
                std::wstring error;
                const std::wstring name = prefix + std::to_wstring(i);
                if (!RegisterPlugin(f.context, type, L"c:\\p\\" + name + (type == Lister ? L".wlx" : L".wdx"), name, L"",
                                    {}, error))
                    ++failed;
            }
        };
    };
    auto toggling = [&] {
        for (int i = 0; i < kEach / 2; ++i) {
            std::wstring error;
            if (!SetPluginEnabled(f.context, f.Entry(Lister, L"toggled"), false, error)) ++failed;
            if (!SetPluginEnabled(f.context, f.Entry(Lister, L"toggled", false), true, error)) ++failed;
            if (!MovePlugin(f.context, f.Entry(FileSystem, L"B"), i % 2, error)) ++failed;
        }
    };
    tchost::RunConcurrently({registering(L"l", Lister), registering(L"c", Content), toggling});
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(f.Entries(Lister).size(), static_cast<size_t>(kEach + 2));
    EXPECT_EQ(f.Entries(Content).size(), static_cast<size_t>(kEach));
    EXPECT_EQ(f.Entries(FileSystem).size(), 2u);
    for (const PluginEntry& entry : f.Entries(Lister)) EXPECT_TRUE(entry.enabled) << U8(entry.name);
}
