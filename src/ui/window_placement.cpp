/*
 * Computes window rectangles in screen coordinates without moving any window. The work area is
 * passed in, so one result of OwnerWorkArea can serve several placements.
 */
#include "ui/window_placement.h"

#include <algorithm>

RECT OwnerWorkArea(HWND owner) {
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoW(monitor, &info)) return info.rcWork;
    // The whole primary screen remains the answer if the next call fails.
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT PlaceInWorkArea(SIZE windowSize, const RECT& around, const RECT& workArea) {
    const LONG width = windowSize.cx, height = windowSize.cy;
    LONG x = (around.left + around.right - width) / 2;
    LONG y = (around.top + around.bottom - height) / 2;
    // The order matters for oversized windows: width 1000 in a work area from 0 to 800 gives -200
    // from min, then 0 from max.
    x = std::max(workArea.left, std::min(x, workArea.right - width));
    y = std::max(workArea.top, std::min(y, workArea.bottom - height));
    return {x, y, x + width, y + height};
}

RECT PlaceOverOwner(HWND owner, SIZE windowSize, const RECT& workArea) {
    RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &around);
    return PlaceInWorkArea(windowSize, around, workArea);
}

SIZE FramedSize(SIZE client, DWORD style, DWORD exStyle) {
    // The call pushes left and top below zero, hence the differences; FALSE means no menu bar.
    RECT frame = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}
