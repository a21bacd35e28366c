#pragma once
// Where a path leads on disk, told the same way for every spelling of it. Code that moves,
// overwrites or deletes files decides "the same file" and "inside that folder" here, never on the
// text of a path from wincmd.ini or an archive: a short (8.3) name, other letter case, '/' for '\',
// "." and ".." parts, a second drive letter or a link all lead to one place.

#include "config/file_io.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// The full path ("." and ".." taken out, '/' read as '\') with every component that exists in its
// long form; components that do not exist (yet) stay as spelled. No trailing backslash except a
// drive root's.
std::wstring LongFullPath(const std::wstring& path);
// The same for a path that FullFilePath has made full already.
std::wstring LongPathOfFull(std::wstring fullPath);

// The root of a full path: "C:\", "\\server\share\"; "" when it has none.
std::wstring PathRoot(const std::wstring& path);

// The full path with every component that exists in its short (8.3) form, where the system has one.
std::wstring ShortPathForm(const std::wstring& path);
// The same for the folders only: the last component (the file name) stays as it is.
std::wstring ShortFolderForm(const std::wstring& path);

// A path as every comparison below takes it: its long path. Where the long paths differ, the places
// themselves are looked at (and, where that does not tell them apart, opened) when they are compared.
struct PathIdentity {
    std::wstring longPath;  // LongFullPath
};

PathIdentity IdentifyPath(const std::wstring& path);
// The same for a path that FullFilePath has made full already.
PathIdentity IdentifyFullPath(const std::wstring& fullPath);

// What a look at a place tells without opening it (the system's attributes of a path): whether it
// is there, its attributes, times and size. At one moment, one file shows one look under every name.
struct PlaceLook {
    bool exists = false;
    unsigned long attributes = 0;
    uint64_t created = 0;
    uint64_t lastWrite = 0;
    uint64_t size = 0;
};

// Looks taken at one moment, by long path (lower-cased), each place's once: one that compares many
// files with a few places looks at each folder above them once, and opens a file only where its
// look agrees with that of the place it is compared with.
using PlaceLooks = std::unordered_map<std::wstring, PlaceLook>;

// Runs `work` with a set of looks, and again with a new set while `anchor` (the place every other one
// is compared with) changed under it: a change of the place under another name would make its looks
// disagree. After three runs that saw it change, runs it once more with none, which opens the files.
void WithSteadyLooks(const std::wstring& anchor, const std::function<void(PlaceLooks*)>& work);

// One place: the same long path, or (for two that exist) the same volume and file index. Compared
// with `looks` when they are given (see WithSteadyLooks), else with looks of its own moment. Pass
// the place that many are compared with as `b`: it is looked at first, and where it is not there,
// the others are not looked at.
bool SamePlace(const PathIdentity& a, const PathIdentity& b, PlaceLooks* looks = nullptr);

// True when `path` is `folder` or lies anywhere below it: its long path begins with the folder's, or
// (for a path that exists) the folder is, by volume and index, one of the folders it lies in. The
// folder is looked at first: below one that is not there, no path is looked at.
bool IsAtOrBelow(const PathIdentity& path, const PathIdentity& folder, PlaceLooks* looks = nullptr);
// The same by the long paths alone: the path's begins with the folder's. Nothing is looked at.
bool IsAtOrBelowByText(const PathIdentity& path, const PathIdentity& folder);
// Whether the place is there, as `looks` saw it (looked at now when they have not yet).
bool IsThere(const PathIdentity& place, PlaceLooks* looks);
// The place's look as `looks` saw it (looked at now when they have not yet).
PlaceLook LookOf(const PathIdentity& place, PlaceLooks* looks);
// A link (a reparse point): it leads elsewhere.
bool IsLink(const PlaceLook& look);
// Below the folder, not the folder itself.
bool IsStrictlyBelow(const PathIdentity& path, const PathIdentity& folder);
