#pragma once
// Asking Total Commander to reread its panel after a change: the command cm_RereadSource (540) sent
// as WM_USER+51 to its top-level window.

#include <windows.h>

constexpr UINT kTotalCommanderCommand = WM_USER + 51;
constexpr WPARAM kRereadSourceCommand = 540;

enum class RefreshMode {
    Post,  // returns at once
    Send,  // returns after Total Commander has reread (it may list the folder again meanwhile)
};

// Sends the reread command to the top-level ancestor (GA_ROOT) of `window`; nothing for a null window
// or one without an ancestor.
void RefreshPanel(HWND window, RefreshMode mode);
// The same command to exactly this window (callers that find the target another way).
void RefreshPanelOf(HWND topLevel, RefreshMode mode);
