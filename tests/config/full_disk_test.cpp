// Saves on a disk that is full: these cases run only in the ctest entry that gives them a small disk
// of their own (tests/with-full-disk), which they fill themselves; they are disabled in the ordinary
// run. On such a disk a file can be made longer without room (nothing of it is kept until written),
// and the write then fails part-way.

#include "config/change_fixture.h"
#include "config/registration_changes.h"
#include "config/store_error.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint64_t kPage = 4096;

uint64_t FreeBytes(const std::wstring& folder) {
    ULARGE_INTEGER available{}, total{}, free{};
    return GetDiskFreeSpaceExW((folder + L"\\").c_str(), &available, &total, &free) ? available.QuadPart : 0;
}

}  // namespace

// wincmd.ini fills three pages to the byte, and the disk has room for its copy and not a byte more.
// Switching a lister off makes the file longer: the save fails where the disk is full, wincmd.ini is
// exactly as it was (its old length, no NUL bytes at its end), the older backup stays, and nothing of
// the new one is left.
TEST(FullDisk, DISABLED_ASaveThatDoesNotFitLeavesTheFileAsItWas) {
    const std::wstring folder = EnvText(L"TOVREL_FULL_DISK_FOLDER");
    ASSERT_FALSE(folder.empty()) << "run by tests/with-full-disk only";
    TcContext context;
    context.commanderPath = folder;
    context.wincmdIni = folder + L"\\wincmd.ini";
    const std::string head = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "[Padding]"});
    const std::string ini = head + PaddingLines(3 * kPage - head.size());
    ASSERT_EQ(ini.size(), 3 * kPage);
    WriteBytes(context.wincmdIni, ini);
    WriteBytes(context.wincmdIni + L".tovrel-bak", "older\r\n");

    const uint64_t free = FreeBytes(folder);
    ASSERT_GT(free, 3 * kPage) << "the disk is too small";
    WriteBytes(folder + L"\\filler", std::string(static_cast<size_t>(free - 3 * kPage), 'f'));
    ASSERT_EQ(FreeBytes(folder), 3 * kPage) << "the disk keeps its room in other steps";

    PluginEntry a;
    for (const PluginEntry& entry : LoadPluginEntries(context, Lister))
        if (entry.name == L"a") a = entry;
    ASSERT_EQ(a.name, L"a");
    std::wstring error;
    EXPECT_FALSE(SetPluginEnabled(context, a, false, error));
    StoreError failure;
    ASSERT_TRUE(ParseStoreError(error, failure)) << U8(error);
    EXPECT_EQ(failure.failure, StoreFailure::WriteFailed);
    EXPECT_EQ(failure.code, static_cast<unsigned long>(ERROR_DISK_FULL));
    const std::string after = ReadBytes(context.wincmdIni);
    EXPECT_TRUE(after == ini) << "wincmd.ini is " << after.size() << " bytes long, "
                              << std::count(after.begin(), after.end(), '\0') << " of them NUL";
    EXPECT_EQ(ReadBytes(context.wincmdIni + L".tovrel-bak"), "older\r\n");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::wstring>{L"filler", L"wincmd.ini", L"wincmd.ini.tovrel-bak"}));
}
