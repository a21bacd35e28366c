// The guard of the hotkey actions: real processor faults of this module's code and C++ exceptions
// end the guarded call and nothing else; faults of other code and software exceptions go on to
// their own handlers; the guard can be used again afterwards, nested, paused, and on several threads;
// after a fault, what the owners of the skipped frames hold is given back.

#include "host_link/fault_guard.h"

#include "config/config_lock.h"
#include "config/win_handles.h"
#include "host_link/lock_probe.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

int* volatile NullPointer = nullptr;
volatile int Zero = 0;

void WriteThroughNull() { *NullPointer = 1; }
int DivideByZero() { return 7 / Zero; }
void (*volatile NullFunction)() = nullptr;

}  // namespace

TEST(FaultGuard, EndsTheCallOnAFaultAnExceptionOrNothing) {
    int reached = 0;
    auto faults = [&] {
        ++reached;
        WriteThroughNull();
        ++reached;
    };
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
    EXPECT_EQ(reached, 1);

    auto divides = [&] { reached = DivideByZero(); };
    EXPECT_EQ(RunGuarded(divides), GuardOutcome::Faulted);

    // A call through a bad function pointer faults at the target, outside the module: null, and data
    // that cannot be run.
    auto callsNull = [&] {
        ++reached;
        NullFunction();
        ++reached;
    };
    reached = 0;
    EXPECT_EQ(RunGuarded(callsNull), GuardOutcome::Faulted);
    EXPECT_EQ(reached, 1);
    void* data = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(data, nullptr);
    auto callsData = [data] { reinterpret_cast<void (*)()>(data)(); };
    EXPECT_EQ(RunGuarded(callsData), GuardOutcome::Faulted);
    VirtualFree(data, 0, MEM_RELEASE);

    auto throws = [] { throw std::runtime_error("x"); };
    EXPECT_EQ(RunGuarded(throws), GuardOutcome::Threw);
    auto throwsInt = [] { throw 3; };
    EXPECT_EQ(RunGuarded(throwsInt), GuardOutcome::Threw);

    std::string kept = "kept";
    auto completes = [&] { kept += " and changed"; };
    EXPECT_EQ(RunGuarded(completes), GuardOutcome::Completed);
    EXPECT_EQ(kept, "kept and changed");

    // The guarded thread goes on normally: exceptions are caught by their own handlers, and the
    // guard works again after a fault.
    try {
        throw std::runtime_error("after");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "after");
    }
    for (int round = 0; round < 5; ++round) EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
}

TEST(FaultGuard, TheInnermostGuardTakesTheFault) {
    GuardOutcome inner = GuardOutcome::Completed;
    bool afterInner = false;
    auto innerBody = [] { WriteThroughNull(); };
    auto outerBody = [&] {
        inner = RunGuarded(innerBody);
        afterInner = true;
        WriteThroughNull();
    };
    EXPECT_EQ(RunGuarded(outerBody), GuardOutcome::Faulted);
    EXPECT_EQ(inner, GuardOutcome::Faulted);
    EXPECT_TRUE(afterInner);
}

TEST(FaultGuard, ExceptionsInsideTheGuardedCallStillReachTheirOwnHandlers) {
    int caught = 0;
    auto body = [&] {
        for (int i = 0; i < 3; ++i) {
            try {
                throw i;
            } catch (int) {
                ++caught;
            }
        }
    };
    EXPECT_EQ(RunGuarded(body), GuardOutcome::Completed);
    EXPECT_EQ(caught, 3);
}

TEST(FaultGuard, ThreadsFaultingAtOnceEachGetTheirOwnResult) {
    std::atomic<int> faulted{0}, completed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                const bool fault = (round + t) % 2 == 0;
                auto body = [fault] {
                    Sleep(0);
                    if (fault) WriteThroughNull();
                };
                GuardOutcome outcome = RunGuarded(body);
                if (outcome == GuardOutcome::Faulted && fault) ++faulted;
                if (outcome == GuardOutcome::Completed && !fault) ++completed;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faulted, 150);
    EXPECT_EQ(completed, 150);
}

namespace {

// Handles every software exception with the code of an access violation: RaiseException returns.
LONG CALLBACK ContinueRaisedException(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
        info->ExceptionRecord->NumberParameters == 0)
        return EXCEPTION_CONTINUE_EXECUTION;
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Faults that other code raises and handles itself (Windows' probe functions, the host's own
// handlers) and software exceptions are not the guarded call's: they reach their handlers and the
// call goes on.
TEST(FaultGuard, FaultsOfOtherCodeAndSoftwareExceptionsGoOnToTheirHandlers) {
    int probes = 0;
    BOOL unreadable = FALSE;
    auto probesMemory = [&] {
        unreadable = IsBadReadPtr(reinterpret_cast<const void*>(16), 4);  // faults inside the system DLL
        ++probes;
    };
    EXPECT_EQ(RunGuarded(probesMemory), GuardOutcome::Completed);
    EXPECT_TRUE(unreadable);
    EXPECT_EQ(probes, 1);

    void* handler = AddVectoredExceptionHandler(0, ContinueRaisedException);
    ASSERT_NE(handler, nullptr);
    int raised = 0;
    auto raises = [&] {
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        ++raised;
    };
    EXPECT_EQ(RunGuarded(raises), GuardOutcome::Completed);
    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(raised, 1);

    // The module's own faults are still taken, also after the others passed.
    auto faults = [] { WriteThroughNull(); };
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
}

// While a guarded call hands control to someone else's code (the host's window procedures, its
// modal loops), the guard is paused: a fault of the module's code in there is not the paused
// call's, and the guard is back once the pause ends.
TEST(FaultGuard, APausedGuardTakesNothing) {
    bool pausedFaultTaken = false;
    auto inner = [] { WriteThroughNull(); };
    auto body = [&] {
        {
            GuardPause pause;
            // A guard started inside the pause is a guard of its own.
            pausedFaultTaken = RunGuarded(inner) == GuardOutcome::Faulted;
            EXPECT_FALSE(IsGuardActive());
        }
        EXPECT_TRUE(IsGuardActive());
        WriteThroughNull();
    };
    EXPECT_FALSE(IsGuardActive());
    EXPECT_EQ(RunGuarded(body), GuardOutcome::Faulted);
    EXPECT_TRUE(pausedFaultTaken);
    EXPECT_FALSE(IsGuardActive());
}

// The module gives its thread slot back when it is unloaded; a later guard takes one again.
TEST(FaultGuard, ItsThreadSlotIsGivenBack) {
    auto lowestFreeSlot = [] {
        const DWORD slot = TlsAlloc();
        TlsFree(slot);
        return slot;
    };
    auto faults = [] { WriteThroughNull(); };
    ReleaseFaultGuard();
    const DWORD before = lowestFreeSlot();
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
    EXPECT_NE(lowestFreeSlot(), before);
    ReleaseFaultGuard();
    EXPECT_EQ(lowestFreeSlot(), before);
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
}

namespace {

// A hold that records when it is given back.
struct RecordedHold {
    int number;
    std::vector<int>* givenBack;
    ThreadHold hold;
    RecordedHold(int n, std::vector<int>& record) : number(n), givenBack(&record) {
        JoinThreadHolds(
            hold, this,
            [](void* owner) {
                auto* self = static_cast<RecordedHold*>(owner);
                self->givenBack->push_back(self->number);
            },
            {});
    }
    ~RecordedHold() { LeaveThreadHolds(hold); }
};

__attribute__((noinline)) void HoldTwoAndFault(std::vector<int>& record) {
    RecordedHold second(2, record);
    RecordedHold third(3, record);
    WriteThroughNull();
}

}  // namespace

// A fault jumps over the destructors of the frames between it and the guard: the guard gives back
// what their owners hold, newest first, before it returns. Locks are free for other threads, handles
// closed, and the wincmd.ini lock free for the next change at once.
TEST(FaultGuard, WhatTheSkippedOwnersHoldIsGivenBackNewestFirst) {
    std::vector<int> record;
    auto body = [&] {
        RecordedHold first(1, record);
        HoldTwoAndFault(record);
    };
    EXPECT_EQ(RunGuarded(body), GuardOutcome::Faulted);
    EXPECT_EQ(record, (std::vector<int>{3, 2, 1}));

    SRWLOCK exclusive = SRWLOCK_INIT, shared = SRWLOCK_INIT;
    HANDLE event = nullptr;
    TempDir folder;
    const std::wstring ini = folder.Path(L"wincmd.ini");
    WriteBytes(ini, "[Configuration]\r\n");
    auto holdsEverything = [&] {
        SrwLockHold first(exclusive, LockMode::Exclusive);
        SrwLockHold second(shared, LockMode::Shared);
        KernelHandle owned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        event = owned.Get();
        ConfigLock changing(ini);
        std::wstring error;
        EXPECT_TRUE(changing.Held(error));
        WriteThroughNull();
    };
    EXPECT_EQ(RunGuarded(holdsEverything), GuardOutcome::Faulted);
    EXPECT_TRUE(FreeForOthers(exclusive));
    EXPECT_TRUE(FreeForOthers(shared));
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(event, &flags)) << "the event's handle is closed";
    const DWORD start = GetTickCount();
    std::thread([&] {
        ConfigLock next(ini);
        std::wstring error;
        EXPECT_TRUE(next.Held(error)) << U8(error);
    }).join();
    EXPECT_LT(GetTickCount() - start, 5000u);
}

// Only what was taken inside the guarded call is given back: owners made before it keep what they
// hold, an inner guard gives back only its own, and an outer owner that took a new handle inside
// loses it without closing it twice.
TEST(FaultGuard, OnlyWhatTheGuardedCallTookIsGivenBack) {
    std::vector<int> record;
    RecordedHold before(0, record);
    SRWLOCK outerLock = SRWLOCK_INIT;
    KernelHandle outerHandle;
    {
        SrwLockHold held(outerLock, LockMode::Exclusive);
        auto inner = [&] {
            RecordedHold innermost(5, record);
            WriteThroughNull();
        };
        auto body = [&] {
            outerHandle.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            RecordedHold outerCall(4, record);
            EXPECT_EQ(RunGuarded(inner), GuardOutcome::Faulted);
            EXPECT_EQ(record, (std::vector<int>{5}));
            WriteThroughNull();
        };
        EXPECT_EQ(RunGuarded(body), GuardOutcome::Faulted);
        EXPECT_EQ(record, (std::vector<int>{5, 4}));
        EXPECT_FALSE(outerHandle.Valid()) << "taken inside the guarded call, given back with it";
        EXPECT_FALSE(FreeForOthers(outerLock)) << "taken before the guard: still held";
    }
    EXPECT_TRUE(FreeForOthers(outerLock));

    // A call that completes, or throws, gives back through its own destructors; what it handed out
    // stays with the caller.
    auto completes = [&] {
        RecordedHold inside(6, record);
        outerHandle.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    };
    EXPECT_EQ(RunGuarded(completes), GuardOutcome::Completed);
    EXPECT_TRUE(outerHandle.Valid());
    auto throws = [&] {
        SrwLockHold held(outerLock, LockMode::Exclusive);
        throw std::runtime_error("x");
    };
    EXPECT_EQ(RunGuarded(throws), GuardOutcome::Threw);
    EXPECT_TRUE(FreeForOthers(outerLock));
    EXPECT_EQ(record, (std::vector<int>{5, 4}));
}

// A one-time set-up begun inside the guarded call and cut short by a fault ends as failed: the next
// caller, on any thread, runs it again instead of waiting for it for good.
TEST(FaultGuard, AOneTimeSetUpCutShortByAFaultIsRunAgainByTheNextCaller) {
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    auto faults = [] {
        OneTimeSetUp setUp(once);
        EXPECT_TRUE(setUp.Pending());
        WriteThroughNull();
    };
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);

    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            OneTimeSetUp setUp(once);
            const bool pending = setUp.Pending();
            setUp.Complete(true);
            return pending ? 1 : 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the next caller waits for the set-up that the fault cut short";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);  // that thread can never end
    }
    DWORD ranAgain = 0;
    GetExitCodeThread(thread, &ranAgain);
    CloseHandle(thread);
    EXPECT_EQ(ranAgain, 1u);
    OneTimeSetUp done(once);
    EXPECT_TRUE(done.Begun());
    EXPECT_FALSE(done.Pending()) << "completed by the other thread";
}
