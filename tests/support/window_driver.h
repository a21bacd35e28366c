#pragma once
// Drives the modal loops of the plugin's windows without a person: a thread timer runs the steps of
// a script one tick after another while the loop runs (a modal loop dispatches thread timers), and
// the steps find the windows of this thread and post keys and mouse messages to them.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One step: true when done (the next step runs at the next tick), false to try again at the next tick.
using ScriptStep = std::function<bool()>;

class TimerScript {
public:
    // The steps start once the timer fires; after `timeoutMs` every window of this thread is closed
    // (message boxes cancelled), so that a failing test ends instead of hanging in the loop.
    explicit TimerScript(std::vector<ScriptStep> steps, UINT intervalMs = 20, DWORD timeoutMs = 20000);
    ~TimerScript();
    TimerScript(const TimerScript&) = delete;
    TimerScript& operator=(const TimerScript&) = delete;

    bool Finished() const { return next_ >= steps_.size(); }
    bool TimedOut() const { return timedOut_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
    DWORD start_ = 0;
    DWORD timeout_ = 0;
    bool timedOut_ = false;
};

// The first visible-or-hidden top-level window of this thread whose class name begins with `prefix`.
HWND FindThreadWindow(const std::wstring& classPrefix);
// The message box of this thread ("#32770"), or null.
HWND FindMessageBox();
std::wstring MessageBoxText(HWND box);
// Answers a message box (IDOK, IDYES, IDNO, IDCANCEL).
void AnswerMessageBox(HWND box, int answer);

// Mouse and keys, posted with client coordinates.
void PostMouseMove(HWND window, POINT point);
void PostClick(HWND window, POINT point);
void PostKey(HWND window, UINT key);
// The modifier state GetKeyState reports from now on.
void SetModifierKeys(bool ctrl, bool shift, bool alt);

POINT CenterOf(const RECT& rect);

// Steps that wait for a window of a class, then act on it.
ScriptStep ClickIn(const std::wstring& classPrefix, std::function<POINT()> point);
ScriptStep KeyIn(const std::wstring& classPrefix, UINT key);
