#pragma once
// The last line of defence for code that runs on Total Commander's own thread outside an export
// (the keyboard hook's actions): whatever the guarded call throws, and any processor fault that this
// module's code causes in it (an access violation, an illegal instruction, a division by zero),
// ends the call and is reported to the caller instead of reaching Total Commander.
//
// How: C++ exceptions are caught the ordinary way. For processor faults a vectored exception
// handler is registered for the duration of the call; when a fault is raised on the guarded thread
// while the guard is its innermost one, and the faulting instruction lies in this module's image,
// the handler resumes the thread in a small function that jumps back to the guard's start (a
// register-level jump, as setjmp and longjmp do). This works alike in the 64-bit and the 32-bit
// build, where the compiler offers no __try.
//
// A call through a bad function pointer (null, freed, data) faults at the target, outside the image:
// it is the module's own when the processor faulted on fetching that first instruction and the return
// address the call pushed lies in the image.
//
// What is not the guard's goes on to the handlers that are there for it: faults of other code
// (Windows' probe functions, Total Commander's own code, which handles its faults itself), software
// exceptions (RaiseException, whatever their code), and everything while the guard is paused.
// Guarded code pauses the guard (GuardPause) around every call that hands control to Total
// Commander: sending it messages, its callbacks, message boxes and other modal loops. A jump out of
// such a call would leave the host's frames, its locks and its windows behind; no modal loop may run
// under the guard, as the window it abandoned would leave its owner disabled.
//
// What the skipped frames hold: nothing between the guard and a fault unwinds, so their destructors
// do not run. Every owner of a lock or handle (win_handles.h, the wincmd.ini lock) stands in its
// thread's list of holds (config/thread_holds.h) while it holds something; after a fault, before it
// jumps back, the guard gives back every hold taken since the guarded call began, newest first, as
// the destructors would have. So a fault leaves no lock held and no handle open, and the module's
// other threads, and other processes, go on at once.
//
// Limits, what the guard does not restore:
// - Only the owners' holds are given back (locks, handles, one-time set-ups begun, the settings
//   snapshots, the hotkeys' busy state): the memory of the skipped frames leaks, and data that a lock
//   guarded stays as the fault left it. State of the module's that a skipped frame was to put back
//   and that no owner holds stays as the fault left it: keep such state in an owner.
// - A fault inside a catch block leaves the exception being handled there current on the thread
//   (the runtime's list of caught exceptions still names it, and its object leaks): a later `throw;`
//   outside any catch would throw it again. The module's code never throws that way.
// - Faults of this module's code inside the runtime DLLs it calls (msvcrt's string functions given
//   a bad pointer) are outside the image and not taken.
// - A stack overflow is not caught: there is no stack left to recover on.
// - Faults on other threads, and faults after the guarded call returned, pass by untouched.
// - In the 32-bit build the chain of frame-based exception handlers is reset to its state at the
//   guard's start, as the frames that registered handlers below it are gone.

enum class GuardOutcome { Completed, Threw, Faulted };

// Runs body(context) under the guard.
GuardOutcome RunGuardedCall(void (*body)(void*), void* context) noexcept;

template <typename Body>
GuardOutcome RunGuarded(Body& body) noexcept {
    return RunGuardedCall([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

// While it lives, the calling thread's guard (if any) takes no fault: for calls into Total
// Commander from guarded code. A guard started meanwhile is a guard of its own.
class GuardPause {
public:
    GuardPause() noexcept;
    ~GuardPause();
    GuardPause(const GuardPause&) = delete;
    GuardPause& operator=(const GuardPause&) = delete;

private:
    void* paused_;
};

// Whether a guard is in force on the calling thread (started and not paused). The module's code does
// not ask: only the tests do, to see that the pause holds where it should (the host's callbacks).
bool IsGuardActive() noexcept;

// Gives the guard's thread slot back; the module is being unloaded.
void ReleaseFaultGuard() noexcept;
