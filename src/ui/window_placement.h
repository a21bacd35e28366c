#pragma once
// Where the manager's windows open: centred on their owner, then moved inside the work area of the
// monitor that holds the owner, top edge first, so that the title bar can always be reached; and how
// high a window's client area may be to fit that work area with its frame and caption.

#include <windows.h>

// The work area (the screen less the taskbar) of the monitor that holds `owner`, or of the primary
// monitor without one.
RECT OwnerWorkArea(HWND owner);

// The outer rectangle of a window of `windowSize` centred on `around`, moved inside `workArea`: right
// and bottom edges first, then left and top, so that a window larger than the work area keeps its
// left and top edges (the caption) in it.
RECT PlaceInWorkArea(SIZE windowSize, const RECT& around, const RECT& workArea);

// The outer rectangle of a window of `windowSize` placed as above over `owner` (its window
// rectangle), or over the primary screen without one.
RECT PlaceOverOwner(HWND owner, SIZE windowSize, const RECT& workArea);

// The outer size of a window of the style with a client area of `client`.
SIZE FramedSize(SIZE client, DWORD style, DWORD exStyle);
