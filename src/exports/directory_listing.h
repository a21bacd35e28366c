#pragma once
// Directory enumeration for Total Commander: what each folder of the tree contains. What the last
// listing showed is kept with the listings (LastListing), for the hotkeys.

#include <windows.h>

#include <string>
#include <vector>

// The find handle handed to Total Commander, owned by it from FsFindFirstW until FsFindClose.
struct DirectoryListing {
    std::vector<WIN32_FIND_DATAW> items;
    size_t next = 0;
};

void AddListingItem(DirectoryListing* listing, const std::wstring& name, DWORD attributes);
void FreeDirectoryListing(DirectoryListing* listing);
BOOL NextListingItem(DirectoryListing* listing, WIN32_FIND_DATAW* item);

extern "C" {
HANDLE WINAPI FsFindFirstW(WCHAR* path, WIN32_FIND_DATAW* findData);
BOOL WINAPI FsFindNextW(HANDLE handle, WIN32_FIND_DATAW* findData);
int WINAPI FsFindClose(HANDLE handle);
}
