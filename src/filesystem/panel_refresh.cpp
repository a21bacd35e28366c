/*
 * Both functions end in one message to a top-level window; RefreshPanel first climbs to it from
 * the window it is given.
 */
#include "filesystem/panel_refresh.h"

void RefreshPanel(HWND window, RefreshMode mode) {
    if (!window) return;
    RefreshPanelOf(GetAncestor(window, GA_ROOT), mode);
}

void RefreshPanelOf(HWND topLevel, RefreshMode mode) {
    if (!topLevel) return;
    if (mode == RefreshMode::Send) {
        SendMessageW(topLevel, kTotalCommanderCommand, kRereadSourceCommand, 0);
    } else {
        PostMessageW(topLevel, kTotalCommanderCommand, kRereadSourceCommand, 0);
    }
}
