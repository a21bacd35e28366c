#include "filesystem/panel_refresh.h"

void RefreshPanel(HWND window, RefreshMode mode) {
    if (!window) return;
    HWND top = GetAncestor(window, GA_ROOT);
    if (!top) return;
    if (mode == RefreshMode::Send) SendMessageW(top, kTcCommandMessage, kRereadSourceCommand, 0);
    else PostMessageW(top, kTcCommandMessage, kRereadSourceCommand, 0);
}
