#pragma once
// The last line of defence for code that runs on Total Commander's own thread outside an export
// (the keyboard hook's actions): whatever the guarded call throws, and any processor fault it
// causes (an access violation, an illegal instruction, a division by zero), ends the call and is
// reported to the caller instead of reaching Total Commander.
//
// How: C++ exceptions are caught the ordinary way. For processor faults a vectored exception
// handler is registered for the duration of the call; when a fault is raised on the guarded thread
// while the guard is its innermost one, the handler resumes the thread in a small function that
// jumps back to the guard's start (a register-level jump, as setjmp and longjmp do). This works
// alike in the 64-bit and the 32-bit build, where the compiler offers no __try.
//
// Limits:
// - Nothing between the guard and a fault unwinds: destructors of those frames do not run, so
//   their memory leaks and a lock they hold stays held. Guarded code keeps its locks short.
// - Vectored handlers run before frame-based ones, so a fault that code under the guard would
//   have handled itself (system or host code that probes memory, called back into from the
//   guarded call) ends the call as well.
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
