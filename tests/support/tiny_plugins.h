#pragma once
// The tiny real plugin DLLs that the test build puts beside the test programs, and small changes
// to copies of them.
//
//   tinylister.wlx64   ListGetDetectString    EXT="TXT" | FIND("ä")   version 1.2.3.4, "Tiny lister"
//   tinycontent.wdx64  ContentGetDetectString EXT="JPG" | EXT="PNG"   version 2.0, "Tiny content" (German)
//   tinyfs.wfx64       FsGetDefRootName       Tiny FS                 version 3.1 beta, "Tiny file system"
//   tinyempty.wlx64    ListGetDetectString    writes nothing          version strings without translation
//   tinypacker.wcx64   GetPackerCaps          returns 7

#include <string>

extern const wchar_t kTinyLister[];
extern const wchar_t kTinyContent[];
extern const wchar_t kTinyFs[];
extern const wchar_t kTinyEmpty[];
extern const wchar_t kTinyPacker[];

// Full path of a tiny plugin beside the running program.
std::wstring TinyPluginPath(const wchar_t* fileName);
// Copies a tiny plugin to `target` (missing folders are created).
void CopyTinyPlugin(const wchar_t* fileName, const std::wstring& target);
// Overwrites the machine type in the PE header of an existing file.
void SetPeMachine(const std::wstring& path, unsigned short machine);
