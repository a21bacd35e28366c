#pragma once
// The DLL entry point and the start-up exports: Total Commander loads the module, hands over its
// callbacks (FsInitW) and the path of fsplugin.ini (FsSetDefaultParams), and asks for the root name.
// Folders can be neither created nor removed in this file system.

#include "host_link/fs_interface.h"

#include <windows.h>

extern "C" {
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
int WINAPI FsInitW(int pluginNr, ProgressProcWType progressProc, LogProcWType logProc, RequestProcWType requestProc);
int WINAPI FsInit(int pluginNr, ProgressProcType progressProc, LogProcType logProc, RequestProcType requestProc);
void WINAPI FsSetDefaultParams(FsDefaultParamStruct* params);
void WINAPI FsGetDefRootName(char* DefRootName, int maxlen);
BOOL WINAPI FsMkDir(char* Path);
BOOL WINAPI FsMkDirW(WCHAR* Path);
BOOL WINAPI FsRemoveDir(char* RemoteName);
BOOL WINAPI FsRemoveDirW(WCHAR* RemoteName);
}
