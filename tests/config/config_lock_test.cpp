// One change of the configuration at a time for each wincmd.ini: the lock's name follows the file,
// however its path is spelled, and changes on several threads, or in two processes that name the file
// by two drive letters or by two names that report two volume serial numbers, lose nothing.

#include "config/config_lock.h"
#include "config/plugin_order.h"
#include "config/plugin_registration.h"
#include "config/registration_changes.h"
#include "config/change_fixture.h"
#include "host/tc_host.h"
#include "support/file_opens.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <thread>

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
    EXPECT_EQ(ConfigLockName(UnixDriveSpelling(path)), name) << "another drive";
    EXPECT_NE(ConfigLockName(dir.Path(L"Total Commander\\other.ini")), name);

    // The name is the file's volume and index as the system tells them, also when the lock took them
    // from what it remembered; a new file under the old name has a name of its own.
    const auto systemName = [](const std::wstring& file) {
        const FileIdentity identity = QueryFileIdentity(file);
        wchar_t key[32] = {};
        swprintf(key, 32, L"%08lX-%08lX%08lX", identity.volume, identity.indexHigh, identity.indexLow);
        return std::wstring(L"Local\\Tovrel-wincmd-") + key;
    };
    EXPECT_EQ(ConfigLockName(path), systemName(path));
    ASSERT_TRUE(MoveFileW(path.c_str(), dir.Path(L"Total Commander\\old.ini").c_str()));
    WriteBytes(path, "[Configuration]\r\n");
    EXPECT_NE(ConfigLockName(path), name);
    EXPECT_EQ(ConfigLockName(path), systemName(path));
    EXPECT_EQ(ConfigLockName(dir.Path(L"Total Commander\\old.ini")), name) << "the old file, moved";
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

TEST(ConfigLock, AChangeThatWaitedReadsTheFileThatIsThereNow) {
    // While one change holds the lock, another waits for it; meanwhile wincmd.ini is replaced by a new
    // file under its name, as an editor saves it. The waiting change reads and changes the new file:
    // none of its lines is lost to the file that was there when the change began.
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx"}));
    const PluginEntry b = f.Entry(Lister, L"b");
    LockHeldElsewhere held(f.context.wincmdIni);
    FileOpenCounter opens;
    std::wstring error;
    bool moved = false;
    std::atomic<bool> ended{false};
    std::thread changer([&] {
        moved = MovePlugin(f.context, b, 0, error);
        ended = true;
    });
    // The change opens the file to learn which lock is its own: from then on it waits for the file
    // that is there now, however long the machine takes to get it there.
    bool opened = false;
    for (const ULONGLONG since = GetTickCount64(); GetTickCount64() - since < 60000; Sleep(1))
        if ((opened = opens.Count(f.context.wincmdIni) > 0)) break;
    EXPECT_TRUE(opened) << "the change never opened wincmd.ini";
    const std::wstring replacement = f.tc.Path(L"wincmd.new");
    WriteBytes(replacement, Lines({"[ListerPlugins]", "0=c:\\p\\a.wlx", "1=c:\\p\\b.wlx", "[Configuration]",
                                   "added=1"}));
    // Until it finds the lock taken, its handle keeps any other file from taking the name.
    bool replaced = false;
    for (const ULONGLONG since = GetTickCount64(); GetTickCount64() - since < 60000; Sleep(1))
        if ((replaced = MoveFileExW(replacement.c_str(), f.tc.Ini().c_str(), MOVEFILE_REPLACE_EXISTING))) break;
    EXPECT_TRUE(replaced) << GetLastError();
    EXPECT_FALSE(ended) << "the change did not wait for the lock";
    held.Release();
    changer.join();
    EXPECT_TRUE(moved) << U8(error);
    EXPECT_EQ(f.Ini(), Lines({"[ListerPlugins]", "0=c:\\p\\b.wlx", "1=c:\\p\\a.wlx", "[Configuration]", "added=1"}));
}

// Two Total Commanders that reach one wincmd.ini through two drive letters of its folder (a subst or
// a mapped drive beside the folder's own): each makes its changes through its own name of the file,
// in a process of its own, all at once. Nothing is lost, nothing fails, and no NUL byte of two saves
// on top of each other is left in the file or its backup. These cases run only in the ctest entry
// that makes the second letter (tests/with-second-drive).
namespace {

const int kRoundsPerProcess = 100;  // each round: a registration, a switch off and on, a move

std::string SecondDriveIni() {
    return Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "1=c:\\p\\toggled-a.wlx", "2=c:\\p\\toggled-b.wlx",
                  "[FileSystemPlugins]", "A=c:\\p\\a.wfx", "B=c:\\p\\b.wfx"});
}

// The two processes of SecondDriveLetterChild at once, one through each name of wincmd.ini; then
// every change of both is in the file, and neither the file nor a backup beside one of its names
// holds a NUL byte.
void ChangeThroughTwoNames(const std::wstring& own, const std::wstring& other) {
    {
        ScopedEnv ini(L"TOVREL_CHILD_INI", own.c_str()), name(L"TOVREL_CHILD_NAME", L"a");
        ChildCase first("SecondDriveLetterChild.DISABLED_ChangesThroughOneName");
        SetEnvironmentVariableW(L"TOVREL_CHILD_INI", other.c_str());
        SetEnvironmentVariableW(L"TOVREL_CHILD_NAME", L"b");
        ChildCase second("SecondDriveLetterChild.DISABLED_ChangesThroughOneName");
        EXPECT_EQ(first.Wait(120000), 0);
        EXPECT_EQ(second.Wait(120000), 0);
    }

    const TcContext context = ContextOf(own);
    const std::vector<PluginEntry> listers = LoadPluginEntries(context, Lister);
    EXPECT_EQ(listers.size(), static_cast<size_t>(3 + 2 * kRoundsPerProcess));
    for (const PluginEntry& entry : listers) EXPECT_TRUE(entry.enabled) << U8(entry.name);
    EXPECT_EQ(LoadPluginEntries(context, FileSystem).size(), 2u);
    for (const std::wstring& file : {own, own + L".tovrel-bak", other + L".tovrel-bak"})
        EXPECT_EQ(ReadBytes(file).find('\0'), std::string::npos) << U8(file) << " holds a NUL byte";
}

}  // namespace

TEST(SecondDriveLetter, DISABLED_TwoProcessesThroughTwoDriveLettersLoseNothing) {
    const std::wstring drive = EnvText(L"TOVREL_SECOND_DRIVE"), folder = EnvText(L"TOVREL_SECOND_DRIVE_FOLDER");
    ASSERT_FALSE(drive.empty() || folder.empty()) << "run by tests/with-second-drive only";
    const std::wstring own = folder + L"\\wincmd.ini", other = drive + L"\\wincmd.ini";
    WriteBytes(own, SecondDriveIni());
    ASSERT_EQ(ReadBytes(other), SecondDriveIni()) << "the second drive letter does not lead to the folder";
    ChangeThroughTwoNames(own, other);
}

// Under wine one file can report two volume serial numbers through two names: a name below the folder
// of a drive letter made after the prefix started reports 0, a name on drive C: another number. A
// hard link gives wincmd.ini, on drive C:, a second name through the second drive letter, and the two
// processes change it through the two names.
TEST(SecondDriveLetter, DISABLED_TwoProcessesThroughTwoVolumeSerialNumbersLoseNothing) {
    const std::wstring drive = EnvText(L"TOVREL_SECOND_DRIVE"), folder = EnvText(L"TOVREL_SECOND_DRIVE_FOLDER");
    ASSERT_FALSE(drive.empty() || folder.empty()) << "run by tests/with-second-drive only";
    TempDir dir;
    const std::wstring own = dir.Path(L"wincmd.ini"), other = drive + L"\\wincmd.ini";
    WriteBytes(own, SecondDriveIni());
    for (const std::wstring& file : {other, other + L".tovrel-bak"}) DeleteFileW(file.c_str());  // the case above's
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), own.c_str(), nullptr)) << GetLastError();
    ASSERT_EQ(ReadBytes(folder + L"\\wincmd.ini"), SecondDriveIni())
        << "the second drive letter does not lead to the folder";
    // What the system tells of the file through each of its names, and the lock each name meets.
    for (const std::wstring& name : {own, other, folder + L"\\wincmd.ini"}) {
        const FileIdentity identity = QueryFileIdentity(name);
        printf("%s: volume %08lX, index %08lX%08lX, lock %s\n", U8(name).c_str(), identity.volume, identity.indexHigh,
               identity.indexLow, U8(ConfigLockName(name)).c_str());
    }
    const FileIdentity onC = QueryFileIdentity(own), onSecond = QueryFileIdentity(other);
    ASSERT_TRUE(onC.indexHigh == onSecond.indexHigh && onC.indexLow == onSecond.indexLow) << "not one file";
    ASSERT_NE(onC.volume, onSecond.volume) << "the system reports one volume serial number through both names";
    ChangeThroughTwoNames(own, other);
    for (const std::wstring& file : {other, other + L".tovrel-bak"}) DeleteFileW(file.c_str());
}

// One process of the cases above: its registrations, its own plugin switched off and on, its own
// file-system plugin moved, all through the name of wincmd.ini it is given. A change that gives up
// because the other process kept changing the file meanwhile is made again, as a user would.
TEST(SecondDriveLetterChild, DISABLED_ChangesThroughOneName) {
    const std::wstring ini = EnvText(L"TOVREL_CHILD_INI"), name = EnvText(L"TOVREL_CHILD_NAME");
    ASSERT_FALSE(ini.empty() || name.empty());
    const TcContext context = ContextOf(ini);
    std::wstring upper = name;
    CharUpperW(&upper[0]);
    int failed = 0, madeAgain = 0;
    auto make = [&](const std::function<bool(std::wstring&)>& change) {
        std::wstring error;
        for (int attempt = 1; !change(error); ++attempt) {
            if (!SaysAnotherProgramIsChangingIt(error) || attempt == 20) {
                if (++failed <= 5) ADD_FAILURE() << U8(name) << ": " << U8(error);
                return;
            }
            ++madeAgain;
        }
    };
    for (int i = 0; i < kRoundsPerProcess; ++i) {
        const std::wstring path = L"c:\\p\\" + name + L"-" + std::to_wstring(i) + L".wlx";
        make([&](std::wstring& error) { return RegisterPlugin(context, Lister, path, L"", L"", {}, error); });
        for (bool enable : {false, true})
            make([&](std::wstring& error) {
                const PluginEntry toggled = FindEntry(context, Lister, L"toggled-" + name, !enable);
                return SetPluginEnabled(context, toggled, enable, error);
            });
        make([&](std::wstring& error) {
            return MovePlugin(context, FindEntry(context, FileSystem, upper, true), i % 2, error);
        });
    }
    EXPECT_EQ(failed, 0);
    printf("%s: %d changes made again\n", U8(name).c_str(), madeAgain);
}
