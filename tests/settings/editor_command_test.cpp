// The editor command's lock is given back whatever happens while it is held: an allocation that
// fails in the middle of reading the command leaves the next loading of the settings free to go on.

#include "settings/editor_command.h"
#include "settings/manager_settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Allocations of one size on one thread are counted, and the one numbered `failAt` fails.
struct WatchedAllocations {
    std::atomic<size_t> size{0};  // 0: none watched
    std::atomic<DWORD> thread{0};
    std::atomic<int> seen{0};
    std::atomic<int> failAt{0};  // 0: none fails
};
WatchedAllocations Watched;

}  // namespace

void* operator new(size_t size) {
    if (size == Watched.size && GetCurrentThreadId() == Watched.thread && ++Watched.seen == Watched.failAt)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }

TEST(EditorCommand, AnAllocationThatFailsWhileTheCommandIsReadLeavesItsLockFree) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\n");
    HostSettingsIniPath.clear();
    // A command too long to be kept inside the string itself: each copy of it allocates this size.
    const std::wstring command(300, L'x');
    WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\nOpenIniCommand=" + U8(command) + "\r\n");
    LoadSettings();

    Watched.thread = GetCurrentThreadId();
    Watched.size = (command.size() + 1) * sizeof(wchar_t);
    EXPECT_EQ(ReloadEditorCommand(), command);
    const int copies = Watched.seen;
    ASSERT_GT(copies, 0);
    // The last copy is the one handed out, made under the lock.
    Watched.seen = 0;
    Watched.failAt = copies;
    EXPECT_THROW(ReloadEditorCommand(), std::bad_alloc);
    Watched.size = 0;
    Watched.failAt = 0;

    std::atomic<bool> loaded{false};
    std::thread other([&] {
        LoadSettings();
        loaded = true;
    });
    for (int waited = 0; waited < 20000 && !loaded; waited += 10) Sleep(10);
    if (!loaded) {
        // The other thread waits for good: the case fails, and the program ends with it.
        ADD_FAILURE() << "the settings loaded on another thread did not return";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    other.join();
    EXPECT_EQ(EditorCommand, command);
    ApplySettings(ManagerSettings());
    EditorCommand.clear();
}
