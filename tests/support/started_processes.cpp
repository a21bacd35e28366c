#include "support/started_processes.h"

StartedProcesses::StartedProcesses() : job_(CreateJobObjectW(nullptr, nullptr)) {
    counting_ = job_ && AssignProcessToJobObject(job_.Get(), GetCurrentProcess());
}

unsigned StartedProcesses::Running() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
    if (!counting_ ||
        !QueryInformationJobObject(job_.Get(), JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr))
        return 0;
    return info.ActiveProcesses > 0 ? info.ActiveProcesses - 1 : 0;
}

bool StartedProcesses::WaitUntilNoneRuns(DWORD ms) const {
    const DWORD start = GetTickCount();
    while (Running() > 0) {
        if (GetTickCount() - start >= ms) return false;
        Sleep(20);
    }
    return true;
}
