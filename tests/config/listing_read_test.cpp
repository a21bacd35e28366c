// A listing reads the configuration as it stands between two changes, never in the middle of one:
// while one thread switches a lister off and on again and again in a large wincmd.ini, every set of
// records read beside it shows that lister exactly once, on or off. With [InactivePlugins] in a file
// of its own, a change writes two files, and a listing sees both as they were or both as they became.

#include "config/config_lock.h"
#include "config/file_save.h"
#include "config/ini_file.h"
#include "config/registration_changes.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Some 1 MB of settings between the plugin sections, so that a change writes many pieces.
std::string Filler() {
    std::string filler = "[Configuration]\r\n";
    for (int i = 0; filler.size() < 1000000; ++i)
        filler += "Setting" + std::to_string(i) + "=some value that Total Commander keeps for itself\r\n";
    return filler;
}

std::string BigIni(bool redirected) {
    return Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "1=c:\\p\\toggled.wlx", "2=c:\\p\\last.wlx"}) + Filler() +
           (redirected ? Lines({"[InactivePlugins]", "RedirectSection=inactive.ini"})
                       : Lines({"[InactivePlugins]", "ListerPlugins;c:\\p\\off.wlx;3;="}));
}

int CountNamed(const std::vector<PluginEntry>& entries, const std::wstring& name) {
    int count = 0;
    for (const PluginEntry& entry : entries) count += entry.name == name;
    return count;
}

}  // namespace

TEST(ListingRead, NeverSeesAChangeHalfWritten) {
    for (const bool redirected : {false, true}) {
        SCOPED_TRACE(redirected ? "[InactivePlugins] in a file of its own" : "one file");
        ChangeFixture f(BigIni(redirected));
        if (redirected)
            WriteBytes(f.tc.Path(L"inactive.ini"), Lines({"[InactivePlugins]", "ListerPlugins;c:\\p\\off.wlx;3;="}));

        // The lister's two records, taken while nothing else runs; each toggle passes the one it needs.
        const PluginEntry on = f.Entry(Lister, L"toggled");
        std::wstring error;
        ASSERT_TRUE(SetPluginEnabled(f.context, on, false, error)) << U8(error);
        const PluginEntry off = f.Entry(Lister, L"toggled", false);
        ASSERT_TRUE(SetPluginEnabled(f.context, off, true, error)) << U8(error);

        std::atomic<bool> stop{false};
        std::atomic<int> changes{0}, failedChanges{0};
        std::thread toggling([&] {
            std::wstring changeError;
            while (!stop) {
                if (!SetPluginEnabled(f.context, on, false, changeError)) ++failedChanges;
                if (!SetPluginEnabled(f.context, off, true, changeError)) ++failedChanges;
                changes += 2;
            }
        });

        // Listings of both kinds, for long enough that dozens of changes run beside them (unlocked,
        // some listings in ten meet a change writing), and beside 20 changes at least on a machine
        // that is slow to make them.
        int listings = 0, wrong = 0;
        const DWORD start = GetTickCount();
        auto going = [&] {
            const DWORD elapsed = GetTickCount() - start;
            return elapsed < 1500 || (changes < 20 && elapsed < 20000);
        };
        while (going()) {
            const std::vector<PluginEntry> listers =
                listings % 2 ? LoadPluginEntries(f.context, Lister, OwnMachineType, RecordDetail::LinesOnly)
                             : LoadAllPluginEntries(f.context)[Lister];
            const int seen = CountNamed(listers, L"toggled");
            const int others =
                CountNamed(listers, L"first") + CountNamed(listers, L"last") + CountNamed(listers, L"off");
            if ((seen != 1 || others != 3) && ++wrong <= 3)
                ADD_FAILURE() << "a listing shows the lister " << seen << " times and " << others
                              << " of the other three";
            ++listings;
        }
        stop = true;
        toggling.join();
        EXPECT_EQ(failedChanges.load(), 0);
        EXPECT_EQ(wrong, 0) << "of " << listings << " listings during " << changes.load() << " changes";
        EXPECT_GE(changes.load(), 20) << "the changes did not run beside the listings";
    }
}

// An install that copies large files, or a second Total Commander whose uninstall waits for the
// user, keeps the lock for long: a listing does not wait for it all that time, and reads what is on
// disk, which no change is writing then.
TEST(ListingRead, ListsWhileAChangeKeepsTheLockForLong) {
    ChangeFixture f(
        Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "[InactivePlugins]", "ListerPlugins;c:\\p\\off.wlx;3;="}));
    LockHeldElsewhere held(f.tc.Ini());

    const DWORD start = GetTickCount();
    const std::vector<PluginEntry> listers = LoadAllPluginEntries(f.context)[Lister];
    const DWORD took = GetTickCount() - start;
    held.Release();
    EXPECT_EQ(CountNamed(listers, L"first"), 1);
    EXPECT_EQ(CountNamed(listers, L"off"), 1);
    EXPECT_LT(took, 10000u) << "a listing waited as long as a change would";
}

// A change that moves a lister's line writes two files: [InactivePlugins], redirected to a file of its
// own, gains the line, then wincmd.ini loses it. Held up between the two (a process the system pauses,
// a network drive that stalls) while it holds the lock, it never shows in a listing half made, with
// the lister both on and off: the listing waits for it a while, and then shows what both files held
// before it.
TEST(ListingRead, NeverShowsAStateBetweenTheTwoFilesOfOneChange) {
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "1=c:\\p\\toggled.wlx", "[InactivePlugins]",
                           "RedirectSection=inactive.ini"}));
    WriteBytes(f.tc.Path(L"inactive.ini"), Lines({"[InactivePlugins]", "ListerPlugins;c:\\p\\off.wlx;3;="}));
    std::promise<void> paused, goOn;
    std::future<void> resume = goOn.get_future();
    std::thread change([&] {
        ConfigLock lock(f.tc.Ini());
        IniFile inactive, wincmd;
        ASSERT_TRUE(inactive.Load(f.tc.Path(L"inactive.ini")) && wincmd.Load(f.tc.Ini()));
        inactive.AppendToSection(L"InactivePlugins", L"ListerPlugins;c:\\p\\toggled.wlx;1;=");
        wincmd.lines.erase(wincmd.lines.begin() + 2);
        wincmd.dirty = true;
        std::vector<FileToSave> steps{SaveStepOf(inactive), SaveStepOf(wincmd)};
        steps[0].written = [&] {
            paused.set_value();
            resume.wait();
        };
        std::wstring error;
        EXPECT_TRUE(SaveFiles(steps, error)) << U8(error);
    });
    paused.get_future().wait();
    const DWORD start = GetTickCount();
    const std::vector<PluginEntry> during = LoadPluginEntries(f.context, Lister, OwnMachineType, RecordDetail::LinesOnly);
    const DWORD took = GetTickCount() - start;
    goOn.set_value();
    change.join();
    EXPECT_EQ(CountNamed(during, L"toggled"), 1);
    EXPECT_EQ(CountNamed(during, L"off"), 1);
    for (const PluginEntry& entry : during)
        if (entry.name == L"toggled") {
            EXPECT_TRUE(entry.enabled) << "the state before the change";
        }
    EXPECT_LT(took, 10000u);

    const std::vector<PluginEntry> after = LoadPluginEntries(f.context, Lister, OwnMachineType, RecordDetail::LinesOnly);
    EXPECT_EQ(CountNamed(after, L"toggled"), 1);
    for (const PluginEntry& entry : after)
        if (entry.name == L"toggled") {
            EXPECT_FALSE(entry.enabled) << "the state after the change";
        }
}
