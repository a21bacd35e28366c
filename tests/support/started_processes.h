#pragma once
// The processes that a test starts, directly or through the code it tests, counted from here on: the
// test process goes into a job of its own, which every process it starts joins, and every process
// those start. A test that starts processes waits for them all before it ends, so that none of them
// runs on beside later tests.

#include "config/win_handles.h"

#include <windows.h>

class StartedProcesses {
public:
    StartedProcesses();
    // False when the test process could not be put into the job: nothing is counted then.
    bool Counting() const { return counting_; }
    // How many of them run now (the test process itself not counted).
    unsigned Running() const;
    // How many of them were started so far, ended or not.
    unsigned Started() const;
    // Waits until none of them runs; false when some still do after `ms`.
    bool WaitUntilNoneRuns(DWORD ms) const;

private:
    KernelHandle job_;
    bool counting_ = false;
};
