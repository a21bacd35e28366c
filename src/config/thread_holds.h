#pragma once
// What the owners of win_handles.h (and the wincmd.ini lock) hold on the calling thread, newest
// first: a lock, a handle, a selection. Their destructors give it back; code that jumps over those
// destructors gives it back through this list instead:
// - the guard that recovers from a processor fault of this module (fault_guard.h) gives back
//   everything taken after a mark of its own, newest first, as the destructors would have;
// - a host may guard its calls of an export too, and jump or unwind past the module's frames when
//   something faults in there. What those frames held is then given back when the thread next starts
//   an export (ThreadCallMark) or takes another hold at a point of its stack that the ended call had
//   already left: a lock left that way is free again at the latest on the thread's next call from
//   the same place.
//
// The list lies apart from the owners, in memory of its own for each thread: an owner in a frame that
// is gone is never read or written through it. What such an owner holds is given back from what the
// list keeps of it (HoldRelease); an owner that still lives (the guard's case, an owner on the heap)
// gives back through its own function, which also leaves it empty.
//
// An owner joins the list of the thread that takes what it holds and leaves it when it lets go. It is
// made, moved and destroyed on that one thread, as every scoped owner is: never keep one in state
// that another thread destroys.

#include <cstdint>

// How to give back what a hold holds without its owner: a function and two words of the owner's.
struct HoldRelease {
    void (*release)(uintptr_t first, uintptr_t second) = nullptr;
    uintptr_t first = 0;
    uintptr_t second = 0;
};

// Kept inside its owner: whether it stands in its thread's list.
struct ThreadHold {
    bool joined = false;
};

// Puts the hold at the newest end of the calling thread's list. `giveBack` is called with `owner`
// when the owner is there to let go itself; `release` when it is not. Holds of ended calls that are
// found on the way are given back first. The thread's last-error code is kept as it was.
void JoinThreadHolds(ThreadHold& hold, void* owner, void (*giveBack)(void* owner), HoldRelease release);

// Takes the hold out of the calling thread's list, wherever it stands; nothing when it is not in.
void LeaveThreadHolds(ThreadHold& hold);

// Gives back, newest first, every hold that joined the calling thread's list after `mark` (itself in
// the list) and is still in it, through the owners' own functions (their frames are still there). A
// hold leaves the list before it is given back, so a give-back that is itself cut short never comes
// round again.
void GiveBackThreadHoldsNewerThan(ThreadHold& mark);

// Marks the start of an export on the calling thread for its scope, after giving back what the
// thread's ended calls still held (see above). Every export body runs inside one.
class ThreadCallMark {
public:
    ThreadCallMark();
    ~ThreadCallMark();
    ThreadCallMark(const ThreadCallMark&) = delete;
    ThreadCallMark& operator=(const ThreadCallMark&) = delete;

private:
    ThreadHold hold_;
};

// The thread ends: what is left in its list is given back, and the list's memory with it.
void EndThreadHolds();

// Gives the list's thread slot back; the module is being unloaded.
void ReleaseThreadHolds();
