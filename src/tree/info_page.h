#pragma once
// Copying an entry out of the file system: a generated information page (when Total Commander
// fetches it into the temporary folder to view it), the plugin file itself, or a one-line hint for
// the Settings and Order entries.

#include "host_link/fs_interface.h"
#include "tree/listings.h"

#include <string>

const wchar_t* PluginTypeDisplayName(int type);
std::wstring BuildInfoPage(const ListingEntry& entry);
void AppendInfoRow(std::wstring& page, const std::wstring& label, const std::wstring& value);
bool WriteUtf8TextFile(const std::wstring& path, const std::wstring& text);
bool IsInTempFolder(const std::wstring& localPath);

// Copies the entry at a path out to a local file: the information page when the local file lies in
// the temporary folder (Total Commander fetches it to view it), else the plugin file itself; the hint
// for the Settings and Order entries. Returns an FS_FILE_ result.
int CopyEntryOut(const WCHAR* remoteName, const WCHAR* localName, int copyFlags);
