// The release archive dist/Tovrel.zip, installed the way a user installs any plugin archive: copied
// into the file-system folder, through the plugin's own installer.

#include "install/install_fixture.h"

#include <algorithm>

using namespace installtest;

namespace {

// The dist folder of this source tree, as a Windows path (drive Z: is the Linux root).
std::wstring DistFile(const wchar_t* name) {
    std::wstring path = L"Z:" + W(TOVREL_DIST_DIR) + L"\\" + name;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

}  // namespace

TEST(ReleaseArchive, InstallsTovrelAsAFileSystemPlugin) {
    const std::wstring zip = DistFile(L"Tovrel.zip");
    ASSERT_TRUE(FileExistsW(zip)) << "scripts/build writes dist/Tovrel.zip";
    InstallHost setup;
    const std::wstring local = setup.Drop(L"Tovrel.zip", ReadBytes(zip));
    EXPECT_EQ(setup.Put(local, L"\\File system\\Tovrel.zip"), tchost::FS_FILE_OK);
    EXPECT_EQ(setup.Requests(tchost::RT_MsgYesNo),
              std::vector<std::wstring>{L"Do you want to install the file system plugin \"Tovrel\"?"});
    // Registered under the root name that the 64-bit DLL reports, by the 32-bit file's name as
    // Total Commander expects (its 64-bit build adds the "64" itself).
    EXPECT_EQ(setup.Ini(), "[Configuration]\r\nx=1\r\n\r\n"
                           "[FileSystemPlugins]\r\nTovrel=%COMMANDER_PATH%\\plugins\\wfx\\Tovrel\\Tovrel.wfx\r\n");
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wfx\\Tovrel")), (std::vector<std::wstring>{L"Tovrel.wfx", L"Tovrel.wfx64"}));
    EXPECT_EQ(ReadBytes(setup.Plugins(L"wfx\\Tovrel\\Tovrel.wfx64")),
              ReadBytes(DistFile(L"Tovrel.wfx64")));
    EXPECT_EQ(setup.host.List(L"\\File system").Names(), std::vector<std::wstring>{L"00 Tovrel"});
}
