#include "exports/module_entry.h"

#include "config/string_helpers.h"
#include "config/thread_holds.h"
#include "exports/keyboard_hook.h"
#include "host_link/export_guard.h"
#include "host_link/fault_guard.h"
#include "host_link/host.h"
#include "host_link/host_buffers.h"
#include "install/leftover_files.h"
#include "settings/manager_settings.h"

#include <cstring>
#include <string>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Host.moduleInstance = instance;
    } else if (reason == DLL_THREAD_DETACH) {
        // What the thread's lists still hold (a call the host jumped out of) and their memory.
        EndThreadHolds();
        EndSettingsSnapshots();
    } else if (reason == DLL_PROCESS_DETACH) {
        // The same whether the process ends or Total Commander frees the plugin. The handle and the
        // names stay as they are: nothing runs after this.
        if (Host.keyboardHook) UnhookWindowsHookEx(Host.keyboardHook);
        StopHotkeyTimers();  // their procedures leave with the module
        if (DialogClassName[0]) UnregisterClassW(DialogClassName, Host.moduleInstance);
        if (OrderWindowClassName[0]) UnregisterClassW(OrderWindowClassName, Host.moduleInstance);
        // The thread slots go back to the process, which may load the module again.
        ReleaseFaultGuard();
        ReleaseSettingsSnapshots();
        ReleaseThreadHolds();
    }
    return TRUE;
}

int WINAPI FsInitW(int pluginNr, ProgressProcWType progressProc, LogProcWType logProc, RequestProcWType requestProc) {
    Host.PluginNr = pluginNr;
    Host.ProgressProcW = progressProc;
    Host.LogProcW = logProc;
    Host.RequestProcW = requestProc;
    // Plugin files replaced while Total Commander had them loaded are free now.
    GuardExport([] { CleanUpReplacedFiles(); });
    Host.hostThreadId = GetCurrentThreadId();
    // Settings loaded before this call did not know the thread: the hook goes on it now. Otherwise
    // FsSetDefaultParams, which follows, installs it when it loads the settings.
    if (SettingsLoaded) InstallKeyboardHook();
    return 0;
}

// The narrow start-up keeps nothing: without FsInitW there are no callbacks and no known thread.
int WINAPI FsInit(int, ProgressProcType, LogProcType, RequestProcType) { return 0; }

// Total Commander names its fsplugin.ini; the settings are loaded in any case, from the file found
// beside wincmd.ini when the host names none.
void WINAPI FsSetDefaultParams(FsDefaultParamStruct* params) {
    GuardExport([&] {
        if (params && params->DefaultIniName[0] != '\0') {
            // The name may fill the whole field without a terminator: read no further than the field.
            const char* name = params->DefaultIniName;
            HostSettingsIniPath = WidenText(std::string(name, strnlen(name, MAX_PATH)), CP_ACP);
        }
        LoadSettingsAndInstallHook();
    });
}

void WINAPI FsGetDefRootName(char* DefRootName, int maxlen) {
    CopyToHostBuffer(DefRootName, maxlen, "Tovrel");
}

BOOL WINAPI FsMkDir(char*) { return FALSE; }
BOOL WINAPI FsMkDirW(WCHAR*) { return FALSE; }
BOOL WINAPI FsRemoveDir(char*) { return FALSE; }
BOOL WINAPI FsRemoveDirW(WCHAR*) { return FALSE; }
