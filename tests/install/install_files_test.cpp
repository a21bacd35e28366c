// The file and name operations under installing and removing, in-process; the processor-type rules
// of both builds through the machine-type parameter.

#include "install/install_files.h"

#include "install/install_fixture.h"
#include "settings/manager_settings.h"

using namespace installtest;

namespace {

// The tests build small files in a fresh temporary folder, call the helper under test and check
// both its result and what is left on disk. Where a helper chooses by processor type, the same
// files are judged once as a 64-bit and once as a 32-bit build, with the machine type as the last
// argument. The replacement tests hold files open with chosen sharing modes to make a copy fail at
// a known step. Only the folder copy test changes the process-wide settings, and it puts them
// back.
constexpr unsigned short k64 = kMachineAmd64;
constexpr unsigned short k32 = kMachineI386;

}  // namespace

TEST(InstallFiles, NameHelpers) {
    struct TypeCase {
        const wchar_t* extension;
        int type;
    };
    // The extension needs its leading dot, letter case does not matter, and at most one "64" may
    // follow: ".WCX64" is type 1, while ".wlx6" and ".wlx6464" give -1 like any foreign extension.
    for (const TypeCase& c : {TypeCase{L".wlx", 0}, TypeCase{L".WCX64", 1}, TypeCase{L".wdx", 2}, TypeCase{L".Wfx64", 3},
                              TypeCase{L".wlx6", -1}, TypeCase{L".64", -1}, TypeCase{L"", -1}, TypeCase{L"wlx", -1},
                              TypeCase{L".wlx6464", -1}, TypeCase{L".zip", -1}})
        EXPECT_EQ(PluginTypeFromExtension(c.extension), c.type) << U8(c.extension);

    struct TextCase {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Separators at the end are dropped before the last part is taken, so "Sub\MyPlugin\" gives
    // "MyPlugin" and not an empty name. Only a text with nothing but separators, or no text at
    // all, gives an empty one.
    for (const TextCase& c : {TextCase{L"a/b/c", L"c"}, TextCase{L"C:\\", L"C:"}, TextCase{L"\\\\\\", L""},
                              TextCase{L"Sub\\MyPlugin\\", L"MyPlugin"}, TextCase{L"plain", L"plain"}, TextCase{L"", L""}})
        EXPECT_EQ(LastPathComponent(c.in), c.out) << U8(c.in);

    // Empty parts between separators are left out, so ";;" adds no entry.
    EXPECT_EQ(SplitList(L"zip, 7z;;rar"), (std::vector<std::wstring>{L"zip", L"7z", L"rar"}));
    // A space separates, but a tab does not and stays inside its entry.
    EXPECT_EQ(SplitList(L"a\tb .c"), (std::vector<std::wstring>{L"a\tb", L".c"}));
    EXPECT_TRUE(SplitList(L" ,;; ").empty());

}

TEST(InstallFiles, TwinsAndBitnessInBothBuilds) {
    TempDir dir;
    WriteFakePe(dir.Path(L"both.WLX"), k32);
    WriteFakePe(dir.Path(L"both.WLX64"), k64);
    WriteFakePe(dir.Path(L"only32.wlx"), k32);
    WriteFakePe(dir.Path(L"only64.wlx64"), k64);
    WriteFakePe(dir.Path(L"arm.wlx64"), kMachineArm64);
    WriteFakePe(dir.Path(L"x.dll"), k32);
    WriteFakePe(dir.Path(L"x.dll64"), k64);
    WriteBytes(dir.Path(L"text.wlx"), "no PE file");

    struct TwinCase {
        const wchar_t* file;
        bool in64;
        bool in32;
    };
    // A file has a twin for a build only if it is of the other bitness itself: for k64, both.WLX
    // has one in both.WLX64, but both.WLX64 has none. The x.dll pair differs by "64" too and still
    // gives false, as .dll is no plugin extension.
    for (const TwinCase& c : {TwinCase{L"both.WLX", true, false}, TwinCase{L"both.WLX64", false, true},
                              TwinCase{L"only32.wlx", false, false}, TwinCase{L"only64.wlx64", false, false},
                              TwinCase{L"x.dll", false, false}, TwinCase{L"x.dll64", false, false}}) {
        EXPECT_EQ(HasOwnBitnessTwin(dir.path(), c.file, k64), c.in64) << U8(c.file);
        EXPECT_EQ(HasOwnBitnessTwin(dir.path(), c.file, k32), c.in32) << U8(c.file);
    }

    struct BitnessCase {
        const wchar_t* file;
        // A 64-bit file named separately, empty if there is none; only32.wlx together with
        // only64.wlx64 reads as "32+64" although the names do not match.
        const wchar_t* file64;
        const wchar_t* text;
        bool loads64;
        bool loads32;
    };
    // A file whose type cannot be read, whether missing or no PE file, shows "?" and counts as
    // loadable in both builds. An ARM64 file shows "64", like an AMD64 one.
    for (const BitnessCase& c : {BitnessCase{L"only32.wlx", L"", L"32", false, true},
                                 BitnessCase{L"both.WLX", L"", L"32+64", true, true},
                                 BitnessCase{L"both.WLX64", L"", L"32+64", true, true},
                                 BitnessCase{L"only64.wlx64", L"", L"64", true, false},
                                 BitnessCase{L"arm.wlx64", L"", L"64", true, false},
                                 BitnessCase{L"text.wlx", L"", L"?", true, true},
                                 BitnessCase{L"missing.wlx", L"", L"?", true, true},
                                 BitnessCase{L"only32.wlx", L"only64.wlx64", L"32+64", true, true}}) {
        std::wstring text;
        EXPECT_EQ(PluginBitness(dir.path(), c.file, c.file64, text, k64), c.loads64) << U8(c.file);
        EXPECT_EQ(text, c.text) << U8(c.file);
        EXPECT_EQ(PluginBitness(dir.path(), c.file, c.file64, text, k32), c.loads32) << U8(c.file);
    }
}

TEST(InstallFiles, CopyFolderTreeSkipsTheOtherBitnessOnlyWhenAsked) {
    TempDir dir;
    WriteBytes(dir.Path(L"src\\a.wlx"), "32");
    WriteBytes(dir.Path(L"src\\a.wlx64"), "64");
    WriteBytes(dir.Path(L"src\\sub\\b.wdx"), "32");
    WriteBytes(dir.Path(L"src\\sub\\b.wdx64"), "64");
    WriteBytes(dir.Path(L"src\\sub\\help.txt"), "h");
    // The settings outlive this test, so they are kept here and restored after the loop. The
    // checks in the loop are EXPECTs, which go on after a failure, so the restoring is still
    // reached.
    const ManagerSettings saved = CurrentSettings();
    struct Case {
        bool onlyOwn;
        unsigned short machine;
        // In sorted order, since FilesBelow sorts the relative paths it returns.
        std::vector<std::wstring> copied;
    };
    const Case cases[] = {
        {false, k64, {L"a.wlx", L"a.wlx64", L"sub\\b.wdx", L"sub\\b.wdx64", L"sub\\help.txt"}},
        {true, k64, {L"a.wlx64", L"sub\\b.wdx64", L"sub\\help.txt"}},
        {true, k32, {L"a.wlx", L"sub\\b.wdx", L"sub\\help.txt"}},
    };
    for (const Case& c : cases) {
        UpdateSettings([&](ManagerSettings& s) { s.onlyOwnBitness = c.onlyOwn; });
        // Without this, the five files of the first case would still lie there when the second
        // expects three.
        RemoveTree(dir.Path(L"out"));
        // Filled with a marker beforehand: a copy that succeeds must leave the failure record as
        // it was.
        FileFailure failure{FileStep::Write, L"untouched", L"", 0};
        EXPECT_TRUE(CopyFolderTree(dir.Path(L"src"), dir.Path(L"out"), failure, c.machine));
        EXPECT_EQ(FilesBelow(dir.Path(L"out")), c.copied);
        EXPECT_EQ(failure.path, L"untouched");
    }
    ApplySettings(saved);

    // A source that does not exist copies nothing and succeeds; a target that cannot be written
    // reports the last failing file and goes on with the others.
    FileFailure failure;
    EXPECT_TRUE(CopyFolderTree(dir.Path(L"none"), dir.Path(L"empty"), failure));
    EXPECT_TRUE(FileExistsW(dir.Path(L"empty")));
    WriteBytes(dir.Path(L"out2\\sub"), "a file where the folder should be");
    EXPECT_FALSE(CopyFolderTree(dir.Path(L"src"), dir.Path(L"out2"), failure));
    EXPECT_EQ(failure.step, FileStep::Write);
    // Found at position 0, so the reported path is that of the target, not of the source.
    EXPECT_EQ(failure.path.find(dir.Path(L"out2\\sub\\")), 0u) << U8(failure.path);
    EXPECT_TRUE(FileExistsW(dir.Path(L"out2\\a.wlx64")));
}

TEST(InstallFiles, CopyFileReplacingMovesAnInUseTargetAside) {
    TempDir dir;
    WriteBytes(dir.Path(L"new.wlx"), "new");
    WriteBytes(dir.Path(L"x.wlx"), "old");
    WriteBytes(dir.Path(L"x.wlx.old"), "older");
    {
        // Opened as the loader opens a DLL: others may read and rename, not write.
        HANDLE held = CreateFileW(dir.Path(L"x.wlx").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The missing write sharing makes the plain copy fail, while the delete sharing lets the
        // target be renamed with the handle still open.
        EXPECT_TRUE(CopyFileReplacing(dir.Path(L"new.wlx"), dir.Path(L"x.wlx")));
        CloseHandle(held);
    }
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx")), "new");
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx.old")), "old") << "the older .old file made room";

    // Another failure (a missing source) tries no rename.
    SetLastError(0);
    EXPECT_FALSE(CopyFileReplacing(dir.Path(L"missing.wlx"), dir.Path(L"x.wlx")));
    // The caller sees the error of the copy itself.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx")), "new");
    // A rename would have put "new" here.
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx.old")), "old");
}

TEST(InstallFiles, AnOldFileThatIsALinkIsNeverDeleted) {
    // The target is in use, and its ".old" place holds a link to a file of the user's: deleting it to
    // make room would delete the user's file under wine. The copy fails instead.
    TempDir dir, user;
    WriteBytes(dir.Path(L"new.wlx"), "new");
    WriteBytes(dir.Path(L"x.wlx"), "old");
    WriteBytes(user.Path(L"letter.txt"), "the user's");
    FileLink link(dir.Path(L"x.wlx.old"), user.Path(L"letter.txt"));
    ASSERT_TRUE(link.made);
    {
        // This sharing would allow the rename, so only the link in the ".old" place stands in the
        // way.
        HeldFile loaded(dir.Path(L"x.wlx"), FILE_SHARE_READ | FILE_SHARE_DELETE);
        EXPECT_FALSE(CopyFileReplacing(dir.Path(L"new.wlx"), dir.Path(L"x.wlx")));
    }
    EXPECT_EQ(ReadBytes(user.Path(L"letter.txt")), "the user's");
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx")), "old");
}

TEST(InstallFiles, AFailedReplacementKeepsTheOldFile) {
    // The source cannot be read while the target is in use: the second copy fails after the rename,
    // and the old file must be back in its place, with no .old file that the start-up clean-up would
    // delete as the only copy.
    TempDir dir;
    WriteBytes(dir.Path(L"new.wlx"), "new");
    WriteBytes(dir.Path(L"x.wlx"), "old");
    HANDLE held = CreateFileW(dir.Path(L"x.wlx").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // Share mode 0 keeps everyone else from reading the source, yet the file exists, so the copy
    // ends in a sharing violation and not in "file not found".
    HANDLE source = CreateFileW(dir.Path(L"new.wlx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_NE(source, INVALID_HANDLE_VALUE);
    const bool copied = CopyFileReplacing(dir.Path(L"new.wlx"), dir.Path(L"x.wlx"));
    // Read before the handles are closed, as later calls may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(source);
    CloseHandle(held);
    EXPECT_FALSE(copied);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadBytes(dir.Path(L"x.wlx")), "old");
    EXPECT_FALSE(FileExistsW(dir.Path(L"x.wlx.old")));
}

TEST(InstallFiles, RecycleBin) {
    TempDir dir;
    WriteBytes(dir.Path(L"gone\\a.txt"), "a");
    WriteBytes(dir.Path(L"gone\\sub\\b.txt"), "b");
    WriteBytes(dir.Path(L"file.txt"), "f");
    WriteBytes(dir.Path(L"stays.txt"), "s");
    EXPECT_TRUE(MoveToRecycleBin(dir.Path(L"gone"), IfNoRecycleBin::AskFirst));
    EXPECT_TRUE(MoveToRecycleBin(dir.Path(L"file.txt"), IfNoRecycleBin::DestroyQuietly));
    // A path that is not there counts as success.
    EXPECT_TRUE(MoveToRecycleBin(dir.Path(L"missing"), IfNoRecycleBin::AskFirst));
    EXPECT_EQ(FilesBelow(dir.path()), std::vector<std::wstring>{L"stays.txt"});
    // FilesBelow lists files only, so an emptied folder left behind would show just here.
    EXPECT_FALSE(FileExistsW(dir.Path(L"gone")));
}
