#pragma once
// Reading Total Commander's focused file list, a list box, for the hotkeys: the names of its items
// and whether it shows what this file system listed last.

#include "tree/listings.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// An item's text as a name: cut at its first tab, trimmed, and without a pair of double quotes
// around it (trimmed again).
std::wstring ItemTextAsName(const std::wstring& text);

// The name of one item; none when the item cannot be read (its length must be 1 to 1023).
std::optional<std::wstring> ListItemName(HWND list, int index);

// Whether the items (none for an unreadable one) are the last listing as the panel shows it: ".."
// (or "[..]") first, then as many items as the listing named, each one of its names (letter case
// aside); a folder may be shown in brackets, "[name]", as Total Commander can show folders.
bool ItemsMirrorListing(const std::vector<std::optional<std::wstring>>& items,
                        const std::vector<std::wstring>& listedNames, const std::vector<std::wstring>& listedFolders);

// The same test on a list box, against what the last listing recorded.
bool ListMirrorsListing(HWND list, const ListedFolder& listed);

// The focused window and its top-level ancestor; false when there is no focus or no ancestor.
bool FocusedList(HWND& focus, HWND& top);

// Whether the focused list shows this file system's last listing with the caret on "..". `top`
// receives the focused window's top-level ancestor (null without a focus).
bool IsOwnListingFocused(HWND& top);
