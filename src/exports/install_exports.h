#pragma once
// The install and uninstall exports: a file copied into the file system is installed, a deleted
// entry is uninstalled.

#include <windows.h>

extern "C" {
int WINAPI FsPutFileW(WCHAR* localName, WCHAR* remoteName, int copyFlags);
BOOL WINAPI FsDeleteFileW(WCHAR* remoteName);
}
