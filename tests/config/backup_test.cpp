// The backup beside each file a change rewrites: always a whole earlier state of the file, replaced
// only once the change it protects has been saved, never read-only, and nothing else left beside it.

#include "config/store_error.h"
#include "config/change_fixture.h"
#include "config/ini_file.h"
#include "config/registration_changes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kListers = Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "2=c:\\p\\c.wlx"});

bool ReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void SetReadOnly(const std::wstring& path, bool readOnly) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

bool SwitchOff(ChangeFixture& f, const wchar_t* lister, std::wstring& error) {
    return SetPluginEnabled(f.context, f.Entry(Lister, lister), false, error);
}

}  // namespace

// A change that cannot be saved leaves the backup of the last change that was: it still holds the
// state before that change. Nothing is left beside the files.
TEST(Backup, AFailedChangeKeepsTheOlderBackup) {
    ChangeFixture f(kListers);
    const std::string first = f.Ini();
    std::wstring error;
    ASSERT_TRUE(SwitchOff(f, L"a", error)) << U8(error);
    ASSERT_EQ(ReadBytes(f.tc.Ini() + L".tovrel-bak"), first);
    const std::string second = f.Ini();
    {
        WriteLock lock(f.tc.Ini());
        EXPECT_FALSE(SwitchOff(f, L"b", error));
    }
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Ini(), 32}));
    EXPECT_EQ(f.Ini(), second);
    EXPECT_EQ(ReadBytes(f.tc.Ini() + L".tovrel-bak"), first);
    EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak"}));
}

// A change of two files that fails at the second: the first is put back, and so is its backup, which
// a change saved only in part must not replace.
TEST(Backup, AChangeThatFailsInItsSecondFileKeepsTheBackupOfTheFirst) {
    TempDir dir;
    ConfigFiles files;
    files.mainPath = dir.Path(L"a.ini");
    for (const wchar_t* name : {L"a.ini", L"b.ini"}) {
        WriteBytes(dir.Path(name), "now\r\n");
        WriteBytes(dir.Path(name) + L".tovrel-bak", "before\r\n");
        IniFile* file = files.Open(dir.Path(name));
        ASSERT_NE(file, nullptr);
        file->lines.push_back(L"new");
        file->dirty = true;
    }
    std::wstring error;
    {
        WriteLock lock(dir.Path(L"b.ini"));
        EXPECT_FALSE(files.SaveAll(error));
    }
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, dir.Path(L"b.ini"), 32}));
    for (const wchar_t* name : {L"a.ini", L"b.ini"}) {
        EXPECT_EQ(ReadBytes(dir.Path(name)), "now\r\n") << U8(name);
        EXPECT_EQ(ReadBytes(dir.Path(name) + L".tovrel-bak"), "before\r\n") << U8(name);
    }
    EXPECT_EQ(FilesIn(dir.Path(L"")),
              (std::vector<std::wstring>{L"a.ini", L"a.ini.tovrel-bak", L"b.ini", L"b.ini.tovrel-bak"}));

    // Saved whole, both backups take the state before.
    ASSERT_TRUE(files.SaveAll(error)) << U8(error);
    for (const wchar_t* name : {L"a.ini", L"b.ini"}) {
        EXPECT_EQ(ReadBytes(dir.Path(name)), "now\r\nnew\r\n") << U8(name);
        EXPECT_EQ(ReadBytes(dir.Path(name) + L".tovrel-bak"), "now\r\n") << U8(name);
    }
    EXPECT_EQ(FilesIn(dir.Path(L"")).size(), 4u);
}

// A read-only wincmd.ini: the system refuses the change (unless it lets the owner write anyway, as
// root under wine), and either way the backup is not read-only, nor is the backup of a later change,
// also where an earlier version left a read-only one.
TEST(Backup, NeverReadOnly) {
    ChangeFixture f(kListers);
    const std::wstring backup = f.tc.Ini() + L".tovrel-bak";
    std::wstring error;
    SetReadOnly(f.tc.Ini(), true);
    if (!SwitchOff(f, L"a", error)) {
        EXPECT_FALSE(FileExistsW(backup)) << "a failed change wrote a backup";
    }
    EXPECT_FALSE(ReadOnly(backup));
    SetReadOnly(f.tc.Ini(), false);

    for (const wchar_t* lister : {L"b", L"c"}) {
        if (FileExistsW(backup)) SetReadOnly(backup, true);
        const std::string before = f.Ini();
        ASSERT_TRUE(SwitchOff(f, lister, error)) << U8(error);
        EXPECT_EQ(ReadBytes(backup), before) << U8(lister);
        EXPECT_FALSE(ReadOnly(backup)) << U8(lister);
    }
    EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak"}));
}

// A change cut off in the middle of its save (the process killed) leaves wincmd.ini half written and
// the whole copy of the text from before it, as the new backup. The next change keeps that copy under
// a name of its own, writes nothing and says where the copy is; the changes after it go on, and none
// of them touches the copy. A left-over copy that holds the file's own text (the save was cut off
// before it wrote a byte), also a read-only one, and a copy cut off while it was being written, simply
// go.
TEST(Backup, TheCopyThatACutOffChangeLeftIsKeptAndNamed) {
    ChangeFixture f(kListers);
    const std::wstring backup = f.tc.Ini() + L".tovrel-bak";
    WriteBytes(backup, "older\r\n");
    const std::string before = f.Ini();
    const std::string torn = before + "[InactivePlugins]\r\nListerPlu";
    WriteBytes(backup + L".new", before);
    WriteBytes(f.tc.Ini(), torn);
    std::wstring error;
    EXPECT_FALSE(SwitchOff(f, L"a", error));
    StoreError failure;
    ASSERT_TRUE(ParseStoreError(error, failure)) << U8(error);
    EXPECT_EQ(failure.failure, StoreFailure::Interrupted);
    EXPECT_EQ(failure.path, f.tc.Ini());
    EXPECT_EQ(failure.other.rfind(backup + L".cut-off-", 0), 0u) << U8(failure.other);
    EXPECT_EQ(ReadBytes(failure.other), before);
    EXPECT_EQ(f.Ini(), torn) << "nothing is written over a file that may be damaged";
    EXPECT_EQ(ReadBytes(backup), "older\r\n");

    WriteBytes(f.tc.Ini(), before);  // the user put the copy back
    for (const wchar_t* lister : {L"a", L"b"}) ASSERT_TRUE(SwitchOff(f, lister, error)) << U8(error);
    EXPECT_EQ(ReadBytes(failure.other), before);
    const std::wstring kept = failure.other.substr(failure.other.find_last_of(L'\\') + 1);
    EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak", kept}));

    DeleteFileW(failure.other.c_str());
    for (bool readOnly : {false, true}) {
        const std::string ini = f.Ini();
        WriteBytes(backup + L".new", ini);
        if (readOnly) SetReadOnly(backup + L".new", true);
        WriteBytes(backup + L".part", "a copy cut off while it was writ");
        ASSERT_TRUE(SetPluginEnabled(f.context, f.Entry(Lister, readOnly ? L"b" : L"a", false), true, error))
            << U8(error);
        EXPECT_EQ(ReadBytes(backup), ini) << readOnly;
        EXPECT_EQ(FilesIn(f.tc.Path(L"")), (std::vector<std::wstring>{L"wincmd.ini", L"wincmd.ini.tovrel-bak"}))
            << readOnly;
    }
}
