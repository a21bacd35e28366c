// The guard of the hotkey actions: real processor faults of this module's code and C++ exceptions
// end the guarded call and nothing else; faults of other code and software exceptions go on to
// their own handlers; the guard can be used again afterwards, nested, paused, and on several threads.

#include "host_link/fault_guard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

int* volatile NullPointer = nullptr;
volatile int Zero = 0;

void WriteThroughNull() { *NullPointer = 1; }
int DivideByZero() { return 7 / Zero; }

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
