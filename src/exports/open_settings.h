#pragma once
// The settings dialog as Total Commander's user reaches it: FsConfigure, the Settings entry and its
// verbs, and Alt+Enter on "..". On OK the settings are applied, the language switched and the
// settings saved; the listings are then built anew and the host's panel rereads.

#include <windows.h>

void OpenSettings(HWND window);

extern "C" int WINAPI FsConfigure(HWND parentWindow, void* unused);
