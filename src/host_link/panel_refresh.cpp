/*
 * Both functions end in one place, where Send goes through SendToHost to pause the fault guard;
 * Post only queues the command.
 */
#include "host_link/panel_refresh.h"

#include "host_link/host.h"

void RefreshPanel(HWND window, RefreshMode mode) {
    if (!window) return;
    RefreshPanelOf(GetAncestor(window, GA_ROOT), mode);
}

void RefreshPanelOf(HWND topLevel, RefreshMode mode) {
    if (!topLevel) return;
    if (mode == RefreshMode::Send) {
        SendToHost(topLevel, kTotalCommanderCommand, kRereadSourceCommand, 0);
    } else {
        PostMessageW(topLevel, kTotalCommanderCommand, kRereadSourceCommand, 0);
    }
}
