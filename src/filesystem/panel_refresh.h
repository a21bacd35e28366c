#pragma once
// Asks Total Commander to reread its panel after a change: the command cm_RereadSource (540) as
// message WM_USER+51 to the top-level window of the given one.

#include <windows.h>

constexpr UINT kTcCommandMessage = WM_USER + 51;
constexpr WPARAM kRereadSourceCommand = 540;

// Post returns at once; Send returns after Total Commander has reread (it may list the folder again
// through the exports before that), so callers hold copies of entries across it.
enum class RefreshMode { Post, Send };

// Nothing happens without a window or when it has no top-level ancestor.
void RefreshPanel(HWND window, RefreshMode mode);
