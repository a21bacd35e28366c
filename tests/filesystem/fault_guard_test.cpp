// The guard of the hotkey actions: real processor faults and C++ exceptions end the guarded call
// and nothing else; the guard can be used again afterwards, nested, and on several threads.

#include "filesystem/fault_guard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The pointer itself is volatile, so the compiler has to load it at run time. A plain constant
// null would let it see the write as undefined and drop it, and no fault would occur.
int* volatile NullPointer = nullptr;
// Volatile for the same reason: the division must really run instead of being folded at compile
// time.
volatile int Zero = 0;

void WriteThroughNull() { *NullPointer = 1; }
int DivideByZero() { return 7 / Zero; }

}  // namespace

TEST(FaultGuard, EndsTheCallOnAFaultAnExceptionOrNothing) {
    int reached = 0;
    // The first increment proves that the body ran. The second sits behind the fault and must
    // never be reached, so reached ends at 1 and not 2.
    auto faults = [&] {
        ++reached;
        WriteThroughNull();
        ++reached;
    };
    EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
    EXPECT_EQ(reached, 1);

    // An integer division by zero is a processor fault as well. It strikes before the assignment,
    // so reached gets no new value.
    auto divides = [&] { reached = DivideByZero(); };
    EXPECT_EQ(RunGuarded(divides), GuardOutcome::Faulted);

    auto throws = [] { throw std::runtime_error("x"); };
    EXPECT_EQ(RunGuarded(throws), GuardOutcome::Threw);
    // A thrown int has no std::exception base, so this passes only if the guard accepts thrown
    // objects of other types too.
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
    // Five faults in a row show that each one leaves the guard ready for the next call.
    for (int round = 0; round < 5; ++round) EXPECT_EQ(RunGuarded(faults), GuardOutcome::Faulted);
}

TEST(FaultGuard, TheInnermostGuardTakesTheFault) {
    GuardOutcome inner = GuardOutcome::Completed;
    bool afterInner = false;
    auto innerBody = [] { WriteThroughNull(); };
    auto outerBody = [&] {
        // The inner guard uses up the first fault, so the outer body carries on, sets afterInner
        // and then meets a second fault that belongs to the outer guard.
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
                // Thrown and caught within the body, so the outcome must be Completed and not
                // Threw.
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
                // Thread and round parity decide who faults: in round 0 threads 0, 2 and 4 fault
                // while 1, 3 and 5 complete. Each thread faults in 25 of its 50 rounds, so six
                // threads give 150 of each kind.
                const bool fault = (round + t) % 2 == 0;
                auto body = [fault] {
                    // Gives up the time slice inside the guarded call, which makes calls of
                    // several threads more likely to overlap.
                    Sleep(0);
                    if (fault) WriteThroughNull();
                };
                GuardOutcome outcome = RunGuarded(body);
                // An outcome counts only when it matches what this round asked for, so a result
                // delivered to the wrong thread leaves a total below 150.
                if (outcome == GuardOutcome::Faulted && fault) ++faulted;
                if (outcome == GuardOutcome::Completed && !fault) ++completed;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faulted, 150);
    EXPECT_EQ(completed, 150);
}
