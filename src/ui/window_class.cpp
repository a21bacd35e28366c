/*
 * Ties window classes to the module that owns them, so that a window can later be recognised by
 * its class name alone. A filled name buffer doubles as the mark that registration is done, which
 * makes repeated calls cheap. IsOwnWindow compares against two such names and skips one that is
 * still empty.
 */
#include "ui/window_class.h"

#include "host_link/host.h"

#include <cstdint>
#include <cwchar>

std::wstring FormatWindowClassName(const wchar_t* prefix, uintptr_t module, unsigned short ownMachine) {
    const int digits = ownMachine == kMachineI386 ? 8 : 16;
    const unsigned long long value = module;
    std::wstring name = prefix;
    // Four bits a digit, highest first, leading zeros kept: with 8 digits, 0x10000000 starts at
    // shift 28 and gives "10000000".
    for (int i = digits - 1; i >= 0; --i) name += L"0123456789ABCDEF"[(value >> (4 * i)) & 0xF];
    return name;
}

HINSTANCE UiModule() {
    if (Host.moduleInstance) return Host.moduleInstance;
    HMODULE module = nullptr;
    // An address inside this code identifies its module; the reference count stays unchanged, so
    // the handle needs no FreeLibrary.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&UiModule), &module);
    return module;
}

bool RegisterOwnWindowClass(wchar_t* nameBuffer, const wchar_t* prefix, WNDPROC procedure, DWORD& error) {
    error = 0;
    if (nameBuffer[0]) return true;
    const HINSTANCE module = UiModule();
    const std::wstring name = FormatWindowClassName(prefix, reinterpret_cast<uintptr_t>(module));
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassW(&windowClass)) {
        error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS) return false;
        error = 0;
    }
    // Stored only on success: after a failure the buffer stays empty and the next call tries
    // again.
    wcsncpy(nameBuffer, name.c_str(), kWindowClassNameSize - 1);
    nameBuffer[kWindowClassNameSize - 1] = L'\0';
    return true;
}

bool OwnWindowHasFocus() { return IsOwnWindow(GetFocus()); }

bool IsOwnWindow(HWND window) {
    // Focus usually sits in a child control, so the top-level window's class decides.
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!root) return false;
    wchar_t name[kWindowClassNameSize] = {};
    if (!GetClassNameW(root, name, kWindowClassNameSize)) return false;
    return (DialogClassName[0] && wcscmp(name, DialogClassName) == 0) ||
           (OrderWindowClassName[0] && wcscmp(name, OrderWindowClassName) == 0);
}
