#pragma once
// Where installing, uninstalling and the start-up clean-up may write, replace, move or delete: only
// in real folders below a type folder, and only plain files. A link (a symbolic link or junction;
// under wine a unix symlink, which shows as a plain file when it leads to a file) may lead to the
// user's own things anywhere, and a file that also has another name elsewhere (a hard link) is one
// of them: writing, moving or deleting through either would change what the user keeps there.

#include "config/path_identity.h"

#include <string>

// True when the folder, or a folder between it and the type folder, is a link. The way up is walked
// to the folder that is the type folder by identity, so that a spelling of another length (a
// substituted drive, a link above the type folder) checks every folder between too; a way that never
// meets the type folder counts as a link. Links above the type folder are Total Commander's own
// business (a plugins folder kept on another drive) and are not looked at.
bool LinkOnTheWay(std::wstring folder, const PathIdentity& typeFolder);

// True when the file or folder is a link as the system shows it (a reparse point: a symbolic link or
// a junction).
bool IsLink(const std::wstring& path);

// True when the file is a link, leads elsewhere (the system reaches it in another folder or under
// another name than its own), or has more than one name (hard links). False for a path that is not
// there, for a folder that is no link, and where the system cannot tell (the write that follows then
// fails with its own reason, or meets a plain file).
bool IsLinkedFile(const std::wstring& path);

// A file that may be replaced or deleted as the plugin's own: there, no folder, and not linked.
bool IsPlainFile(const std::wstring& path);
