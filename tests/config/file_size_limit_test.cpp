// Saves that fail part-way, as on a disk that is full: these cases run only in the ctest entry that
// starts this program with the size of every file it writes limited (tests/tests.cmake); they are
// disabled in the ordinary run, and each first checks that the limit took effect. A file can then
// not grow past the limit: writing its new text fails after the first part of it is written.

#include "config/store_error.h"
#include "config/change_fixture.h"
#include "config/ini_file.h"
#include "config/registration_changes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

size_t FileSizeLimitOfThisRun() {
    char value[32] = {};
    GetEnvironmentVariableA("TOVREL_FILE_SIZE_LIMIT", value, sizeof(value));
    return static_cast<size_t>(strtoull(value, nullptr, 10));
}

// True when a file of `size` bytes can be written whole.
bool CanWriteFileOf(const std::wstring& path, size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string bytes(size, 'x');
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    DeleteFileW(path.c_str());
    return ok;
}

void ExpectTheLimitInEffect() {
    const size_t limit = FileSizeLimitOfThisRun();
    ASSERT_GT(limit, 0u) << "TOVREL_FILE_SIZE_LIMIT is not set";
    TempDir dir;
    ASSERT_TRUE(CanWriteFileOf(dir.Path(L"probe"), limit));
    ASSERT_FALSE(CanWriteFileOf(dir.Path(L"probe"), limit + 1)) << "the file-size limit of this run did not take effect";
}

// One of the files larger than the limit that the run made before setting it (with lines of "p"),
// moved to `path`, with `head` written over its start: a file that can be read and shortened here,
// but that no write can copy whole. Empty when none is left.
std::string TakeOversizedFile(const std::wstring& path, const std::string& head) {
    const std::wstring folder = EnvText(L"TOVREL_OVERSIZED_FOLDER");
    for (int i = 1; i <= 4; ++i) {
        const std::wstring over = folder + L"\\over-" + std::to_wstring(i);
        if (!FileExistsW(over) || !MoveFileExW(over.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) continue;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        const bool ok = file != INVALID_HANDLE_VALUE &&
                        WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr) &&
                        written == head.size();
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return ok ? ReadBytes(path) : std::string();
    }
    return std::string();
}

}  // namespace

// Switching off a lister renumbers the others at the top of wincmd.ini and adds [InactivePlugins]
// at its end, past the limit: the save fails after the top has been written, and puts the old text
// back, so that wincmd.ini is exactly as it was and the lister is still registered. The backup of
// the change that failed goes; the older one stays.
TEST(FileSizeLimit, DISABLED_ASaveThatFailsPartWayLeavesTheFileAsItWas) {
    ExpectTheLimitInEffect();
    if (HasFatalFailure()) return;
    const std::string head = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx", "[Other]"});
    const std::string ini = head + PaddingLines(FileSizeLimitOfThisRun() - head.size() - 16);
    ChangeFixture f(ini);
    WriteBytes(f.tc.Ini() + L".tovrel-bak", head);
    const std::vector<PluginEntry> before = f.Entries(Lister);
    std::wstring error;
    EXPECT_FALSE(SetPluginEnabled(f.context, f.Entry(Lister, L"a"), false, error));
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::WriteFailed)) << U8(error);
    EXPECT_TRUE(f.Ini() == ini) << "wincmd.ini is " << f.Ini().size() << " bytes long and begins with "
                                << f.Ini().substr(0, 60);
    EXPECT_EQ(ReadBytes(f.tc.Ini() + L".tovrel-bak"), head);
    EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak"}));
    EXPECT_EQ(f.Entries(Lister).size(), before.size());
}

// A file saved without a backup (fsplugin.ini) gets the bytes back that it was read from; a file that
// the save would have created is not left behind.
TEST(FileSizeLimit, DISABLED_WithoutABackupTheBytesReadArePutBack) {
    ExpectTheLimitInEffect();
    if (HasFatalFailure()) return;
    TempDir dir;
    const std::wstring path = dir.Path(L"fsplugin.ini");
    const std::string old = Lines({"[Tovrel]", "View=1", "[Other]"}) + PaddingLines(FileSizeLimitOfThisRun() - 40);
    WriteBytes(path, old);
    std::wstring error;
    EXPECT_FALSE(WriteIniValues(path, L"Tovrel", {{L"View", L"0"}, {L"Editor", std::wstring(100, L'e')}}, error));
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::WriteFailed)) << U8(error);
    EXPECT_TRUE(ReadBytes(path) == old) << "fsplugin.ini is " << ReadBytes(path).size() << " bytes long";
    EXPECT_FALSE(FileExistsW(path + L".tovrel-bak"));

    const std::wstring fresh = dir.Path(L"new.ini");
    EXPECT_FALSE(WriteIniValues(fresh, L"Tovrel", {{L"Editor", std::wstring(FileSizeLimitOfThisRun(), L'e')}}, error));
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::WriteFailed)) << U8(error);
    EXPECT_FALSE(FileExistsW(fresh));
}

// wincmd.ini a little larger than the disk has room for, so that its backup cannot be written whole.
// The change is saved all the same (removing a lister with a long detect string makes the file short
// enough): the older backup stays as it was, whole, and no piece of a new one is left.
TEST(FileSizeLimit, DISABLED_ABackupThatCannotBeWrittenLeavesTheOlderOne) {
    ExpectTheLimitInEffect();
    if (HasFatalFailure()) return;
    const std::string head = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx",
                                    ("1_detect=\"" + std::string(400, 'd') + "\"").c_str(), "[Padding]"});
    const std::string older = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx"});
    ChangeFixture f("");
    const std::string ini = TakeOversizedFile(f.tc.Ini(), head);
    ASSERT_GT(ini.size(), FileSizeLimitOfThisRun()) << "no oversized file left";
    WriteBytes(f.tc.Ini() + L".tovrel-bak", older);
    std::wstring error;
    EXPECT_TRUE(RemovePluginEntries(f.context, f.Entry(Lister, L"b"), error)) << U8(error);
    const std::string now = f.Ini();
    EXPECT_LT(now.size(), ini.size());
    EXPECT_EQ(now.find("b.wlx"), std::string::npos);
    EXPECT_EQ(now.substr(now.size() - 1000), ini.substr(ini.size() - 1000)) << "the lines after the change stay";
    const std::string backup = ReadBytes(f.tc.Ini() + L".tovrel-bak");
    EXPECT_TRUE(backup == older) << "the backup is " << backup.size() << " bytes long";
    EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak"}));
}

// A file saved without a backup that is larger than the disk has room for already: the write fails
// where the limit is, and the bytes written are put back. Nothing had to be written past the limit to
// do that, so the file is byte for byte as it was, and is said to be so, not damaged.
TEST(FileSizeLimit, DISABLED_AFileThatIsAsItWasIsNotCalledDamaged) {
    ExpectTheLimitInEffect();
    if (HasFatalFailure()) return;
    TempDir dir;
    const std::wstring path = dir.Path(L"fsplugin.ini");
    const std::string old = TakeOversizedFile(path, Lines({"[Tovrel]", "View=1", "[Padding]"}));
    ASSERT_GT(old.size(), FileSizeLimitOfThisRun()) << "no oversized file left";
    std::wstring error;
    EXPECT_FALSE(WriteIniValues(path, L"Tovrel", {{L"Editor", L"notepad.exe"}}, error));
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::WriteFailed)) << U8(error);
    EXPECT_TRUE(ReadBytes(path) == old) << "fsplugin.ini is " << ReadBytes(path).size() << " bytes long";
}
