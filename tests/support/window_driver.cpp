/*
 * Runs scripted steps from a thread timer while a modal loop pumps messages, and offers the window
 * searches and input helpers those steps use. The timer callback gets no context pointer, so the
 * current script is reached through one file-level pointer. Input is posted, not sent, so a step
 * returns before the window handles it.
 */
#include "support/window_driver.h"

#include <windowsx.h>

namespace {

TimerScript* running = nullptr;  // one script per thread at a time

struct Search {
    std::wstring prefix;
    HWND found = nullptr;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    if (std::wstring(name).rfind(search->prefix, 0) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CloseAnyWindow(HWND window, LPARAM) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (std::wstring(name) == L"#32770") {
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    } else if (IsWindowEnabled(window)) {
        // A window disabled by a modal dialog is passed over; as the timer keeps firing after the
        // time-out, a later tick closes it once it is enabled again.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

}  // namespace

TimerScript::TimerScript(std::vector<ScriptStep> steps, UINT intervalMs, DWORD timeoutMs)
    : steps_(std::move(steps)), start_(GetTickCount()), timeout_(timeoutMs) {
    running = this;
    timer_ = SetTimer(nullptr, 0, intervalMs, Tick);
}

TimerScript::~TimerScript() {
    if (timer_) KillTimer(nullptr, timer_);
    // A script created later may have taken the pointer over; then it must stay.
    if (running == this) running = nullptr;
}

void CALLBACK TimerScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    TimerScript* script = running;
    if (!script) return;
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps to 0 in
    // between.
    if (GetTickCount() - script->start_ > script->timeout_) {
        script->timedOut_ = true;
        EnumThreadWindows(GetCurrentThreadId(), CloseAnyWindow, 0);
        return;
    }
    if (script->Finished()) return;
    // A step that returns false keeps its index and is called again at the next tick.
    if (script->steps_[script->next_]()) ++script->next_;
}

HWND FindThreadWindow(const std::wstring& classPrefix) {
    Search search{classPrefix};
    EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindMessageBox() { return FindThreadWindow(L"#32770"); }

std::wstring MessageBoxText(HWND box) {
    wchar_t text[4096] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    return text;
}

void AnswerMessageBox(HWND box, int answer) { PostMessageW(box, WM_COMMAND, answer, 0); }

void PostMouseMove(HWND window, POINT point) { PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)); }

void PostClick(HWND window, POINT point) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void PostKey(HWND window, UINT key) {
    PostMessageW(window, WM_KEYDOWN, key, 0x00000001);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

void SetModifierKeys(bool ctrl, bool shift, bool alt) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    // The high bit of a key's byte means pressed.
    auto set = [&state](int key, bool down) { state[key] = down ? 0x80 : 0; };
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(state);
}

POINT CenterOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

ScriptStep ClickIn(const std::wstring& classPrefix, std::function<POINT()> point) {
    // The point is computed only once the window exists, so the callback may depend on its layout.
    return [classPrefix, point] {
        HWND window = FindThreadWindow(classPrefix);
        if (!window) return false;
        PostClick(window, point());
        return true;
    };
}

ScriptStep KeyIn(const std::wstring& classPrefix, UINT key) {
    return [classPrefix, key] {
        HWND window = FindThreadWindow(classPrefix);
        if (!window) return false;
        PostKey(window, key);
        return true;
    };
}
