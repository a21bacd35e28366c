#pragma once
// Where a path leads on disk, told the same way for every spelling of it. Code that moves,
// overwrites or deletes files decides "the same file" and "inside that folder" here, never on the
// text of a path from wincmd.ini or an archive: a short (8.3) name, other letter case, '/' for '\',
// "." and ".." parts, a second drive letter or a link all lead to one place.

#include "config/file_io.h"

#include <string>
#include <unordered_map>

// The full path ("." and ".." taken out, '/' read as '\') with every component that exists in its
// long form; components that do not exist (yet) stay as spelled. No trailing backslash except a
// drive root's.
std::wstring LongFullPath(const std::wstring& path);

// The root of a full path: "C:\", "\\server\share\"; "" when it has none.
std::wstring PathRoot(const std::wstring& path);

// The full path with every component that exists in its short (8.3) form, where the system has one.
std::wstring ShortPathForm(const std::wstring& path);
// The same for the folders only: the last component (the file name) stays as it is.
std::wstring ShortFolderForm(const std::wstring& path);

struct PathIdentity {
    std::wstring longPath;  // LongFullPath
    FileIdentity file;      // known when the file or folder exists and the system tells its index
};

PathIdentity IdentifyPath(const std::wstring& path);

// One place: the same volume and index when both are known, else the same long path.
bool SamePlace(const PathIdentity& a, const PathIdentity& b);

// The identities of the folders that an operation looked up, by their long path (lower-cased): one
// that compares many files with folders looks each folder above them up once.
using FolderIdentities = std::unordered_map<std::wstring, FileIdentity>;

// True when `path` is `folder` or lies anywhere below it: its long path begins with the folder's, or
// (for a path that exists) the folder's volume and index are those of one of the folders it lies in.
// Those folders are looked up through `looked` when it is given.
bool IsAtOrBelow(const PathIdentity& path, const PathIdentity& folder, FolderIdentities* looked = nullptr);
// Below the folder, not the folder itself.
bool IsStrictlyBelow(const PathIdentity& path, const PathIdentity& folder);
