/*
 * Works out which panel is the other one from window rectangles, builds the command line from that
 * and the folder, and starts the running program's own executable with it. OpenInOtherPanel feeds
 * the real windows into the two functions above it, which need no window themselves.
 */
#include "exports/other_panel.h"

#include <shellapi.h>

std::wstring OtherPanelSwitch(const RECT* main, const RECT* focus) {
    if (!main || !focus) return L"/R=";
    const long mainWidth = main->right - main->left;
    const long focusWidth = focus->right - focus->left;
    if (2 * focusWidth > mainWidth + 40)  // a panel as wide as the window: the panels lie above each other
        return focus->top + focus->bottom < main->top + main->bottom ? L"/R=" : L"/L=";
    // Comparing left + right compares doubled centres, so nothing is rounded: in a main window
    // from 0 to 1000, a focused panel from 0 to 490 gives 490 < 1000, and the other panel is the
    // right one.
    return focus->left + focus->right < main->left + main->right ? L"/R=" : L"/L=";
}

std::wstring OtherPanelParameters(const std::wstring& panelSwitch, const std::wstring& folder) {
    if (folder.find(L'"') != std::wstring::npos) return std::wstring();
    return L"/O /T " + panelSwitch + L"\"" + folder + L"\"";
}

void OpenInOtherPanel(HWND window, const std::wstring& folder) {
    HWND main = window ? GetAncestor(window, GA_ROOT) : nullptr;
    HWND focus = GetFocus();
    RECT mainRect, focusRect;
    const bool known = main && focus && GetWindowRect(main, &mainRect) && GetWindowRect(focus, &focusRect);
    const std::wstring parameters =
        OtherPanelParameters(OtherPanelSwitch(known ? &mainRect : nullptr, known ? &focusRect : nullptr), folder);
    if (parameters.empty()) return;
    wchar_t program[MAX_PATH] = {};  // Total Commander itself
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    ShellExecuteW(main, L"open", program, parameters.c_str(), nullptr, SW_SHOWNORMAL);
}
