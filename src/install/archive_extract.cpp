#include "install/archive_extract.h"

#include "config/win_handles.h"

#include <objbase.h>

#include <cwchar>
#include <vector>

std::wstring NewExtractionFolderPath() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GUID guid = {};
    CoCreateGuid(&guid);
    wchar_t name[64] = {};
    swprintf(name, 64, L"TovrelWfx-%08lX%04X%04X", static_cast<unsigned long>(guid.Data1),
             static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3));
    return std::wstring(temp) + name;
}

std::wstring SystemTarPath() {
    wchar_t system[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(system, length) + L"\\tar.exe";
}

namespace {

constexpr DWORD kEndWaitMs = 10000;

// A job that ends every process in it when its last handle closes; none when it cannot be made.
KernelHandle NewKillOnCloseJob() {
    KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
        job.Reset();
    return job;
}

DWORD ProcessesInJob(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr)) return 0;
    return info.ActiveProcesses;
}

// Ends every process of the job and waits until none is left. A process that is still being made
// when the job is ended (one the program was starting) is not ended with it: so end the job again
// until it is empty.
void EndJob(HANDLE job) {
    const DWORD start = GetTickCount();
    while (ProcessesInJob(job) > 0 && GetTickCount() - start < kEndWaitMs) {
        TerminateJobObject(job, ERROR_TIMEOUT);
        Sleep(10);
    }
}

}  // namespace

long RunHiddenAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD timeoutMs) {
    if (application.empty()) return -1;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());  // CreateProcessW may write into it
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    // Without a console: a console program given one of its own, even a hidden one (CREATE_NO_WINDOW),
    // gets a console host process beside it, and one ended in the middle of that host's start may
    // leave the host behind. Nothing reads the program's output; it says what it has to say in its
    // exit code. Started suspended, so that it is in the job before it can start anything itself.
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS | CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info))
        return -1;
    KernelHandle process(info.hProcess), thread(info.hThread);
    // The program and everything it starts run in one job, so that nothing of it outlives this call.
    // Without a job (it cannot be made, or the host's own job takes no other) only the program itself
    // is ended.
    KernelHandle job = NewKillOnCloseJob();
    if (job && !AssignProcessToJobObject(job.Get(), process.Get())) job.Reset();
    ResumeThread(thread.Get());

    long result = STILL_ACTIVE;
    if (WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 1;  // a code that cannot be read counts as failure
        if (!GetExitCodeProcess(process.Get(), &exitCode)) exitCode = 1;
        result = static_cast<long>(exitCode);
    } else if (!job) {
        // Still running: end it before anyone removes the folder it writes into.
        TerminateProcess(process.Get(), ERROR_TIMEOUT);
    }
    // Still running, or a helper of it still is: end them and wait, before anyone removes the
    // folder they write into.
    if (job) EndJob(job.Get());
    WaitForSingleObject(process.Get(), kEndWaitMs);
    return result;
}

long ExtractArchive(const std::wstring& archive, const std::wstring& folder, DWORD timeoutMs) {
    const std::wstring tar = SystemTarPath();
    const std::wstring commandLine = L"\"" + tar + L"\" -xf \"" + archive + L"\" -C \"" + folder + L"\"";
    return RunHiddenAndWait(tar, commandLine, timeoutMs);
}
