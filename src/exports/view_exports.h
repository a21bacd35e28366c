#pragma once
// The exports through which Total Commander shows the tree's entries: copying an entry out (its
// information page or its plugin file), its custom icon, its content fields and the default column
// view. The work is the tree's (info_page, custom_icons, content_columns).

#include "host_link/fs_interface.h"

#include <windows.h>

extern "C" {
int WINAPI FsGetFileW(WCHAR* remoteName, WCHAR* localName, int copyFlags, RemoteInfoStruct* remoteInfo);
int WINAPI FsExtractCustomIconW(WCHAR* RemoteName, int ExtractFlags, HICON* TheIcon);
int WINAPI FsContentGetSupportedField(int FieldIndex, char* FieldName, char* Units, int maxlen);
int WINAPI FsContentGetValueW(WCHAR* FileName, int FieldIndex, int UnitIndex, void* FieldValue, int maxlen, int flags);
BOOL WINAPI FsContentGetDefaultViewW(WCHAR* ViewContents, WCHAR* ViewHeaders, WCHAR* ViewWidths, WCHAR* ViewOptions,
                                     int maxlen);
BOOL WINAPI FsContentGetDefaultView(char* ViewContents, char* ViewHeaders, char* ViewWidths, char* ViewOptions,
                                    int maxlen);
}
