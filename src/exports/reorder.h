#pragma once
// Reordering plugins without the order window: renaming an entry to a new leading number
// (FsRenMovFileW), the typed commands "up <entry>" and "down <entry>", and the move by one place
// that those commands and the reorder hotkey share.

#include "config/plugin_records.h"
#include "host_link/fs_interface.h"
#include "tree/virtual_path.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// The number at the start of a new name: the decimal value of its leading digits ("007" is 7),
// saturated at the largest int, so that any digit string moves to the last place at most. None
// when the text does not start with a digit.
std::optional<int32_t> LeadingNumber(const std::wstring& text);

// Whether position + delta is a place among the enabled plugins of the entry's type (the cached
// listing as it stands).
bool IsPositionInRange(const PluginEntry& entry, int delta);

// Moves an enabled plugin by delta places and has Total Commander reread its panel (sent or
// posted). 0 when it moved or when the place lies out of range (then nothing happens); 1 when the
// move failed and its error was shown. Runs on Total Commander's own thread (the reorder hotkey, a
// typed command): behind another change it waits only briefly (kPanelChangeWaitMs).
int MovePluginBy(HWND window, const PluginEntry& entry, int delta, bool send);

// Runs the typed command "up <entry>" or "down <entry>" (the text after "quote ", trimmed, in its
// case as typed) in the panel's current folder. An FsExecuteFileW result.
int RunMoveCommand(HWND window, const VirtualPath& folder, const std::wstring& command);

extern "C" int WINAPI FsRenMovFileW(WCHAR* oldName, WCHAR* newName, BOOL move, BOOL overWrite,
                                    RemoteInfoStruct* remoteInfo);
