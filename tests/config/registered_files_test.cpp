// The registered plugin files are read whole or not at all: a list that misses a file would make that
// file look unused to the code that moves, overwrites and deletes plugin files.

#include "config/store_error.h"
#include "config/registered_files.h"

#include "config/change_fixture.h"

#include <gtest/gtest.h>

namespace {

const char kIni[] =
    "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\a.wlx\r\n"
    "[PackerPlugins]\r\nRedirectSection=packers.ini\r\n"
    "[ContentPlugins]\r\nRedirectSection=missing.ini\r\n0=c:\\p\\c.wdx\r\n"
    "[FileSystemPlugins]\r\nRedirectSection=no|file.ini\r\nNet=c:\\p\\n.wfx\r\n"
    "[InactivePlugins]\r\nRedirectSection=inactive.ini\r\n";

// The registrations as "<kind> <on|off> <path>".
std::vector<std::wstring> Described(const Registrations& registrations) {
    std::vector<std::wstring> described;
    for (const RegisteredPlugin& plugin : registrations.plugins)
        described.push_back(std::to_wstring(plugin.type) + (plugin.enabled ? L" on " : L" off ") +
                            registrations.paths.at(plugin.path));
    return described;
}

}  // namespace

TEST(RegisteredFiles, EveryRegistrationOrAnError) {
    ChangeFixture f(kIni);
    // A packer's extension lines one after another, or one plugin switched off by lines one after
    // another, are one registration.
    WriteBytes(f.tc.Path(L"packers.ini"), "[PackerPlugins]\r\nzip=64,c:\\p\\z.wcx64\r\n7z=64, c:\\p\\z.wcx64\r\n");
    WriteBytes(f.tc.Path(L"inactive.ini"), "[InactivePlugins]\r\nFileSystemPlugins;c:\\p\\f.wfx;Net;=\r\n"
                                           "FileSystemPlugins;c:\\p\\f.wfx;Net2;=\r\n");
    Registrations paths;
    std::wstring error;
    // A redirect to a file that is not there, or to a name that can be no file, holds no
    // registration: the section stays in wincmd.ini.
    ASSERT_TRUE(RegisteredPlugins(f.context, paths, error)) << U8(error);
    EXPECT_EQ(Described(paths), (std::vector<std::wstring>{L"0 on " + f.tc.Path(L"plugins\\a.wlx"), L"1 on c:\\p\\z.wcx64",
                                                           L"2 on c:\\p\\c.wdx", L"3 on c:\\p\\n.wfx",
                                                           L"3 off c:\\p\\f.wfx"}));

    // A file that holds a section but cannot be read, and wincmd.ini itself gone: no list at all.
    for (const wchar_t* held : {L"packers.ini", L"inactive.ini"}) {
        HANDLE file = CreateFileW(f.tc.Path(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(RegisteredPlugins(f.context, paths, error)) << U8(held);
        CloseHandle(file);
        EXPECT_TRUE(paths.plugins.empty() && paths.paths.empty()) << U8(held);
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotRead, f.tc.Path(held), 32}));
    }
    DeleteFileW(f.tc.Ini().c_str());
    EXPECT_FALSE(RegisteredPlugins(f.context, paths, error));
    EXPECT_TRUE(paths.plugins.empty() && paths.paths.empty());
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotRead, f.tc.Ini(), 2}));
}

TEST(RegisteredFiles, NoListWhileAnotherChangeKeepsTheLock) {
    // Waits the lock's full time (30 s): another change that does not end leaves the list unknown.
    ChangeFixture f(kIni);
    LockHeldElsewhere held(f.context.wincmdIni);
    Registrations paths{{L"stale"}, {{Lister, true, 0}}};
    std::wstring error;
    EXPECT_FALSE(RegisteredPlugins(f.context, paths, error));
    held.Release();
    EXPECT_TRUE(paths.plugins.empty() && paths.paths.empty());
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::LockTimeout, f.context.wincmdIni}));
}
