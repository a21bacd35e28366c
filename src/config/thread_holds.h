#pragma once
// What the owners of win_handles.h (and the wincmd.ini lock) hold on the calling thread, newest
// first: a lock, a handle, a selection. Their destructors give it back; code that jumps over those
// destructors (the guard that recovers from a processor fault) gives back everything taken after a
// mark of its own instead, newest first, as the destructors would have.
//
// An owner joins the list of the thread that takes what it holds and leaves it when it lets go. It is
// made, moved and destroyed on that one thread, as every scoped owner is: never keep one in state
// that another thread destroys.

// One entry of a thread's list, kept inside its owner.
struct ThreadHold {
    void* owner = nullptr;
    void (*giveBack)(void* owner) = nullptr;  // lets go of what the owner holds (it has left the list)
    ThreadHold* older = nullptr;
    ThreadHold* newer = nullptr;
    bool joined = false;
};

// Puts the hold at the newest end of the calling thread's list. `giveBack` is called with `owner`
// when a guard gives the hold back. The thread's last-error code is kept as it was.
void JoinThreadHolds(ThreadHold& hold, void* owner, void (*giveBack)(void* owner));

// Takes the hold out of the calling thread's list, wherever it stands; nothing when it is not in.
void LeaveThreadHolds(ThreadHold& hold);

// Gives back, newest first, every hold that joined the calling thread's list after `mark` (itself in
// the list) and is still in it. A hold leaves the list before it is given back, so a give-back that
// is itself cut short never comes round again.
void GiveBackThreadHoldsNewerThan(ThreadHold& mark);

// Gives the list's thread slot back; the module is being unloaded.
void ReleaseThreadHolds();
