// A host may guard its own calls of a plugin: when something faults inside an export, its handler
// resumes the host after the call, past every frame of the module in between, and no destructor of
// the module's runs. What those frames held is given back when the thread next starts an export,
// nothing is ever written into the frames that are gone, and what calls still running hold stays.

#include "host_link/export_guard.h"

#include "config/config_lock.h"
#include "config/win_handles.h"
#include "host_link/fault_guard.h"
#include "host_link/lock_probe.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

int* volatile NullPointer = nullptr;

void WriteThroughNull() { *NullPointer = 1; }

// The host's guard: a fault while it is in force resumes the thread at the guard's start, as an
// unwinding longjmp or a host's exception handler would, without running the skipped destructors.
void* HostJump[5];
bool HostGuarding = false;

[[noreturn]] void JumpBackToHost() { __builtin_longjmp(HostJump, 1); }

LONG CALLBACK HostCatchesFault(EXCEPTION_POINTERS* info) {
    if (!HostGuarding || info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    HostGuarding = false;
    CONTEXT* context = info->ContextRecord;
    context->Rsp = ((context->Rsp - 64) & ~static_cast<DWORD64>(15)) - 8;
    context->Rip = reinterpret_cast<DWORD64>(&JumpBackToHost);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Calls the export under the host's guard; true when it faulted.
__attribute__((noinline)) bool HostCalls(void (*exportCall)()) {
    void* handler = AddVectoredExceptionHandler(1, HostCatchesFault);
    volatile bool faulted = true;
    HostGuarding = true;
    if (__builtin_setjmp(HostJump) == 0) {
        exportCall();
        faulted = false;
    }
    HostGuarding = false;
    RemoveVectoredExceptionHandler(handler);
    return faulted;
}

SRWLOCK ExportLock = SRWLOCK_INIT;
std::wstring ExportIni;
HANDLE HeapHeldEvent = nullptr;

// Deep inside an export: a lock and the wincmd.ini lock held on the stack, an event held by an owner
// on the heap, the settings' snapshot of the export; then a fault.
__attribute__((noinline)) void HoldAndFault() {
    SrwLockHold held(ExportLock, LockMode::Exclusive);
    ConfigLock changing(ExportIni);
    std::vector<KernelHandle> onTheHeap;
    onTheHeap.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HeapHeldEvent = onTheHeap.back().Get();
    WriteThroughNull();
}

__attribute__((noinline)) void ExportThatFaults() {
    GuardExport([] { HoldAndFault(); });
}

__attribute__((noinline)) void ExportThatReturns() {
    GuardExport([] {});
}

bool ConfigLockFreeForOthers(const std::wstring& ini) {
    bool free = false;
    std::thread([&] {
        ConfigLock next(ini, 0);
        std::wstring error;
        free = next.Held(error);
    }).join();
    return free;
}

bool HandleOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

constexpr uintptr_t kCanary = 0x5A5A5A5A5A5A5A5Aull;

// Fills the stack below the caller with the canary, where the frames of the call the host jumped out
// of were, makes an owner there and counts the words that are no longer the canary.
__attribute__((noinline)) int CanaryWordsChangedByANewOwner() {
    volatile uintptr_t canary[256];
    for (volatile uintptr_t& word : canary) word = kCanary;
    {
        SRWLOCK other = SRWLOCK_INIT;
        SrwLockHold held(other, LockMode::Exclusive);
    }
    int changed = 0;
    for (volatile uintptr_t& word : canary) changed += word != kCanary;
    return changed;
}

struct ExportFixture {
    TempDir folder;
    ExportFixture() {
        ExportIni = folder.Path(L"wincmd.ini");
        WriteBytes(ExportIni, "[Configuration]\r\n");
    }
};

}  // namespace

TEST(ExportGuard, WhatACallTheHostJumpedOutOfHeldIsFreeAfterTheThreadsNextCall) {
    ExportFixture fixture;
    ASSERT_TRUE(HostCalls(ExportThatFaults));
    ASSERT_FALSE(HostCalls(ExportThatReturns));
    EXPECT_TRUE(FreeForOthers(ExportLock));
    EXPECT_TRUE(ConfigLockFreeForOthers(ExportIni));
    EXPECT_FALSE(HandleOpen(HeapHeldEvent)) << "an owner on the heap gives back too";

    // Again, with a new owner made before the next call: that owner is not given back with them.
    ASSERT_TRUE(HostCalls(ExportThatFaults));
    KernelHandle madeMeanwhile(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_FALSE(HostCalls(ExportThatReturns));
    EXPECT_TRUE(FreeForOthers(ExportLock));
    EXPECT_TRUE(HandleOpen(madeMeanwhile.Get()));
}

TEST(ExportGuard, NothingIsWrittenIntoTheFramesACallTheHostJumpedOutOfLeft) {
    ExportFixture fixture;
    ASSERT_TRUE(HostCalls(ExportThatFaults));
    EXPECT_EQ(CanaryWordsChangedByANewOwner(), 0);

    // The settings of that call are gone with it: this thread sees what is published, and publishing
    // writes nothing into the old frames either.
    ASSERT_TRUE(HostCalls(ExportThatFaults));
    EXPECT_EQ(CanaryWordsChangedByANewOwner(), 0);
    ManagerSettings changed = CurrentSettings();
    changed.listShowNumber = !changed.listShowNumber;
    ApplySettings(changed);
    EXPECT_EQ(CurrentSettings(), changed);
    ASSERT_FALSE(HostCalls(ExportThatReturns));
    EXPECT_TRUE(FreeForOthers(ExportLock));
}

namespace {

SRWLOCK OuterLock = SRWLOCK_INIT;
HANDLE OuterEvent = nullptr;
bool OuterStillHeld = false;

__attribute__((noinline)) void InnerExport() {
    GuardExport([] {
        KernelHandle inner(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        OuterStillHeld = !FreeForOthers(OuterLock) && HandleOpen(OuterEvent);
    });
}

}  // namespace

// Calls still running keep what they hold: an export called from inside another one (the host's
// callback or a message loop of the module calling back into it), the module's own guard inside an
// export, and owners on the stack and on the heap of the outer calls.
TEST(ExportGuard, CallsStillRunningKeepWhatTheyHold) {
    ExportFixture fixture;
    ASSERT_TRUE(HostCalls(ExportThatFaults));  // something for the next call to give back
    std::vector<KernelHandle> outerHeap;
    GuardExport([&] {
        SrwLockHold outer(OuterLock, LockMode::Exclusive);
        outerHeap.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        OuterEvent = outerHeap.back().Get();
        InnerExport();
        EXPECT_TRUE(OuterStillHeld);
        auto faults = [] {
            SrwLockHold inner(ExportLock, LockMode::Exclusive);
            InnerExport();
            WriteThroughNull();
        };
        EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
        EXPECT_TRUE(OuterStillHeld);
        EXPECT_FALSE(FreeForOthers(OuterLock));
        EXPECT_TRUE(FreeForOthers(ExportLock));
    });
    EXPECT_TRUE(FreeForOthers(OuterLock));
    EXPECT_TRUE(HandleOpen(OuterEvent));
    outerHeap.clear();
    EXPECT_FALSE(HandleOpen(OuterEvent));
}
