#pragma once
// Windows and operations the dialogs open that come from code developed alongside them. Each is
// declared here with the signature its own code gives it; awaiting_merge.cpp holds stand-ins that
// do nothing, to be deleted when that code is merged (then include its header instead of this one).

#include <windows.h>

#include <cstdint>

// The order window, opened on the tab of a plugin type; true when it wrote a changed order.
bool ShowOrderWindow(HWND parent, int type);

// The plugin files of the other processor type that no registered plugin of this build needs:
// counted (with their total size) or moved to the recycle bin; returns how many.
uint32_t CollectUnusedBitnessFiles(bool moveToRecycleBin, uint64_t* totalBytes);
