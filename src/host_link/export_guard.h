#pragma once
// Nothing may be thrown across an export into Total Commander: every export body runs inside one of
// these, and whatever it throws ends here with the export's failure result. The body works on one
// copy of the settings, the one published when it began (or the one it publishes itself).
//
// Each starts with a mark in the thread's list of holds, which first gives back what earlier calls
// on the thread still hold when the host jumped out of them (thread_holds.h). Never inlined: a call
// started from inside another one must start in a frame of its own, below the other's.

#include "config/thread_holds.h"
#include "settings/manager_settings.h"

template <typename Result, typename Body>
__attribute__((noinline)) Result GuardExport(Result failed, Body&& body) noexcept {
    try {
        ThreadCallMark call;
        SettingsSnapshot settings;
        return body();
    } catch (...) {
        return failed;
    }
}

template <typename Body>
__attribute__((noinline)) void GuardExport(Body&& body) noexcept {
    try {
        ThreadCallMark call;
        SettingsSnapshot settings;
        body();
    } catch (...) {
    }
}
