/*
 * Puts the test process into a new job and reads the job's own counters, so processes that have
 * already ended still count as started.
 */
#include "support/started_processes.h"

namespace {

// The job's counts of processes, the test process among them; zeros when they cannot be read.
JOBOBJECT_BASIC_ACCOUNTING_INFORMATION Accounting(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr))
        info = JOBOBJECT_BASIC_ACCOUNTING_INFORMATION();
    return info;
}

}  // namespace

StartedProcesses::StartedProcesses() : job_(CreateJobObjectW(nullptr, nullptr)) {
    counting_ = job_ && AssignProcessToJobObject(job_.Get(), GetCurrentProcess());
}

unsigned StartedProcesses::Running() const {
    if (!counting_) return 0;
    // The test process is itself in the job: three active processes mean two started ones.
    const DWORD active = Accounting(job_.Get()).ActiveProcesses;
    return active > 0 ? active - 1 : 0;
}

unsigned StartedProcesses::Started() const {
    if (!counting_) return 0;
    const DWORD total = Accounting(job_.Get()).TotalProcesses;
    return total > 0 ? total - 1 : 0;
}

bool StartedProcesses::WaitUntilNoneRuns(DWORD ms) const {
    const DWORD start = GetTickCount();
    while (Running() > 0) {
        // The unsigned difference stays right when the tick count wraps around to zero.
        if (GetTickCount() - start >= ms) return false;
        Sleep(20);
    }
    return true;
}
