/*
 * Creates the dialog's popup, adds its edits, disables the owner and pumps messages until the
 * record's `done` flag is set. The CustomDialog record is the shared state: the window keeps a
 * pointer to it in GWLP_USERDATA, message handlers and hover tracking change it, and WM_PAINT
 * draws from it, so it must outlive the window. Closing merely sets `done`, which leaves the
 * window alive while the edits are read back. After that ModalScope releases the owner and clears
 * the handles in the record.
 */
#include "ui/dialog_window.h"

#include "host_link/host.h"
#include "settings/language.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/drawing.h"
#include "ui/modal_owner.h"
#include "ui/packer_parameters_dialog.h"
#include "ui/window_class.h"
#include "ui/window_placement.h"

#include <dwmapi.h>
#include <windowsx.h>

#include <vector>

namespace {

// These two styles serve both for creating the window and for computing its outer size. If the two
// uses differed, the client area would not get the size that was asked for.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmUseImmersiveDarkModeBefore20H1 = 19;

// Both texts must end just before the error number, with their bracket open: "(error " and 5
// become "(error 5)".
void ShowWindowFailure(HWND parent, const wchar_t* german, const wchar_t* english, DWORD error) {
    const std::wstring text = std::wstring(UiText(german, english)) + std::to_wstring(error) + L")";
    MessageBoxW(parent, text.c_str(), kRootName, MB_ICONWARNING);
}

void SetDarkTitleBar(HWND window, bool dark) {
    const BOOL value = dark ? TRUE : FALSE;
    // The attribute number differs between Windows 10 builds, so the older one is tried when the
    // first is refused. If both fail, the title bar simply keeps its look.
    if (FAILED(DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &value, sizeof value)))
        DwmSetWindowAttribute(window, kDwmUseImmersiveDarkModeBefore20H1, &value, sizeof value);
}

// A borderless EDIT inside its painted frame: S8 in from the sides, S18 high, centred vertically.
HWND CreateFramedEdit(CustomDialog& dialog, int id, DWORD style, const RECT& frame, const std::wstring& text) {
    // Unscaled, a frame 28 high puts the edit (28 - 18) / 2 = 5 below its top, and the width
    // shrinks by 16. For a child window the menu argument carries the control id, which WM_COMMAND
    // later reports.
    const int inset = ScaleForDpi(dialog.theme, 8), height = ScaleForDpi(dialog.theme, 18);
    HWND edit = CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | style, frame.left + inset,
                                frame.top + (frame.bottom - frame.top - height) / 2,
                                frame.right - frame.left - 2 * inset, height, dialog.hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), UiModule(), nullptr);
    // Creation can fail; the null handle is returned as it is, and the code that uses the edits
    // tests for it.
    if (edit) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(dialog.theme.uiFont), TRUE);
    return edit;
}

// The mouse is over something new once the chips have scrolled under it: the hover follows.
void FollowHover(CustomDialog& dialog, POINT point) {
    bool startedHover = false;
    if (TrackDialogHover(dialog, point, startedHover)) InvalidateRect(dialog.hwnd, nullptr, FALSE);
    // A request for WM_MOUSELEAVE is used up once the message has been sent, so it is made again
    // when a new hover code begins.
    if (startedHover) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, dialog.hwnd, 0};
        TrackMouseEvent(&track);
    }
}

// A wheel message scrolls the chips by whole notches; its point is in screen coordinates.
void ScrollChipsByWheel(CustomDialog& dialog, WPARAM wParam, LPARAM lParam) {
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(dialog.hwnd, &point);
    // Dividing by -120 turns the sign round: one notch away from the user (120) gives -1, two
    // notches towards the user (-240) give 2.
    ScrollChips(dialog, GET_WHEEL_DELTA_WPARAM(wParam) / -120);
    // The mouse has not moved, so no WM_MOUSEMOVE would come to update which chip lies under it.
    FollowHover(dialog, point);
}

// Where the keyboard goes when the dialog opens: the position edit (its text selected), else the text
// edit, else the dialog itself.
HWND FirstFocus(const CustomDialog& dialog) {
    if (dialog.positionEdit) return dialog.positionEdit;
    if (dialog.textEdit) return dialog.textEdit;
    return dialog.hwnd;
}

// The dialog becomes active again (another window was active, or a message box or a dialog that it
// owns closed): the control that had the focus gets it back, else the first one. Without this the
// default processing would give the focus to the dialog itself, where typed digits go nowhere.
void RestoreFocus(CustomDialog& dialog) {
    HWND control = dialog.focusedControl;
    // The remembered control may be gone by now, or may never have been set, so it must still be a
    // live child of this dialog.
    if (!control || !IsWindow(control) || !IsChild(dialog.hwnd, control)) control = FirstFocus(dialog);
    SetFocus(control);
}

// The loop receives messages for every window of this thread; those for other windows must pass
// through untouched. A message to an edit counts as the dialog's own.
bool ForThisDialog(const CustomDialog& dialog, HWND target) {
    return target && (target == dialog.hwnd || IsChild(dialog.hwnd, target));
}

// Ends when `done` is set, when WM_QUIT arrives or when GetMessageW fails. In the last two cases
// `done` may still be false, so the caller must not rely on it.
void RunModalLoop(CustomDialog& dialog) {
    MSG message;
    while (!dialog.done) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // the quit belongs to the outer loop
            return;
        }
        if (got < 0) return;
        if (message.message == WM_KEYDOWN && ForThisDialog(dialog, message.hwnd)) {
            const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
            // A key that was handled is not translated either, so it produces no WM_CHAR in an
            // edit.
            if (HandleDialogKey(dialog, message.hwnd, message.wParam, ctrl, shift)) continue;
        }
        // Wheel messages go to the window with the focus, often an edit. Taking them here scrolls
        // the chips wherever the focus is within the dialog.
        if (message.message == WM_MOUSEWHEEL && dialog.showChips && ForThisDialog(dialog, message.hwnd)) {
            ScrollChipsByWheel(dialog, message.wParam, message.lParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Without this test the loop would go on waiting for a window that no longer exists.
        if (!IsWindow(dialog.hwnd)) dialog.done = true;  // destroyed from outside (its owner closed)
    }
}

// Reads the two edits back, whether or not the dialog was accepted.
void ReadBackEdits(CustomDialog& dialog) {
    if (dialog.textEdit) dialog.editText = ReadWindowText(dialog.textEdit);
    if (dialog.positionEdit)
        dialog.position = ReadBackPosition(ReadWindowText(dialog.positionEdit), dialog.position, dialog.positionCount);
}

// Gives the parent back, also when the loop is left by an exception.
class ModalScope {
public:
    ModalScope(CustomDialog& dialog, HWND parent) : dialog_(dialog), owner_(parent) {}
    // Runs after the edits have been read. The owner is released first, while the window handle is
    // still in the record; then the handles are cleared so that none of them goes stale in a
    // record that lives on.
    ~ModalScope() {
        owner_.Release(dialog_.hwnd);
        dialog_.hwnd = dialog_.textEdit = dialog_.positionEdit = dialog_.focusedControl = nullptr;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    void DisableOwner() { owner_.Disable(); }

private:
    CustomDialog& dialog_;
    ModalOwner owner_;
};

LRESULT HandleDialogMessage(CustomDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            DoubleBufferedPaint paint(window);
            PaintCustomDialog(dialog, paint.dc(), paint.client());
            return 0;
        }
        // Claims the background as erased: painting covers the whole client area, and an erase
        // before it would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_CLOSE:
            // The message is not passed on, because the default processing would destroy the
            // window before its edits are read back.
            dialog.done = true;
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // Remembered for RestoreFocus. If the focus is on the dialog itself, the earlier
                // control is kept.
                if (focus && IsChild(window, focus)) dialog.focusedControl = focus;
            } else if (!HIWORD(wParam)) {  // not minimised
                RestoreFocus(dialog);
            }
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && WantsHandCursor(dialog)) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return 1;
            }
            break;
        case WM_COMMAND:
            // The edits' frames are painted by the dialog in a colour that depends on the focus,
            // so a change of focus needs a repaint.
            if ((LOWORD(wParam) == kTextEditId || LOWORD(wParam) == kPositionEditId) &&
                (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS))
                InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_CTLCOLOREDIT:
            // The returned brush fills the edit's background, while SetBkColor covers the area
            // behind the characters; both are needed for an even colour.
            if (!dialog.editBrush) break;
            SetTextColor(reinterpret_cast<HDC>(wParam), dialog.theme.textColor);
            SetBkColor(reinterpret_cast<HDC>(wParam), dialog.theme.controlColor);
            return reinterpret_cast<LRESULT>(dialog.editBrush);
        case WM_MOUSEMOVE:
            FollowHover(dialog, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSELEAVE:
            if (ClearDialogHover(dialog)) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_MOUSEWHEEL:
            ScrollChipsByWheel(dialog, wParam, lParam);
            return 0;
        case WM_LBUTTONUP: {
            const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClickDialog(dialog, DialogHitTest(dialog, point), point);
            return 0;
        }
        case WM_RBUTTONUP: {
            // A right click on a packer chip edits that extension's packer parameters (in a modal
            // dialog of its own, owned by this one).
            const int chip = dialog.packerChips ? ChipAtPoint(dialog, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) : -1;
            if (chip < 0) break;
            EditPackerParameters(dialog, chip);
            // The call ran a dialog of its own, during which this window may have been destroyed.
            if (IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

SIZE DialogWindowSize(SIZE client) { return FramedSize(client, kDialogStyle, kDialogExStyle); }

RECT DialogWindowRect(HWND parent, SIZE client) {
    return PlaceOverOwner(parent, DialogWindowSize(client), OwnerWorkArea(parent));
}

int MaxDialogClientHeight(HWND parent) {
    const RECT area = OwnerWorkArea(parent);
    // A window for an empty client area is nothing but frame and caption: if that is 39 high in a
    // work area of 1040, 1001 remain for the client.
    return (area.bottom - area.top) - DialogWindowSize({0, 0}).cy;
}

std::wstring ReadWindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::wstring();
    // One more character than the length, for the terminating null. The string is then built from
    // the count really copied, since the reported length can be larger than the text.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int read = GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), static_cast<size_t>(read > 0 ? read : 0));
}

bool WantsHandCursor(const CustomDialog& dialog) {
    switch (dialog.hoverCode) {
        case HitWebsiteLink:
        case HitEnabledToggle:
        case HitAllChips:
        case HitNoChips:
        case HitCommanderPathToggle:
        case HitPositionMinus:
        case HitPositionPlus:
        case HitMoreChipsAbove:
        case HitMoreChipsBelow:
        case HitPageItem:
            return true;
        default:
            // Tabs have the codes HitPageTab + i, so this takes in every code from HitPageTab
            // upwards. Chips are recognised by their own index instead of a code.
            return dialog.hoverCode >= HitPageTab || dialog.hoveredChip >= 0;
    }
}

bool TrackDialogHover(CustomDialog& dialog, POINT point, bool& startedHover) {
    bool repaint = false;
    startedHover = false;
    // The hit test must come first, since the hovered section, item and option are read for the
    // key after it.
    const int code = DialogHitTest(dialog, point);
    if (dialog.paged) {
        // Packs three indexes into one number to compare them at once: section 1, item 2, option 3
        // give 10203. Item and option have to stay well under 100, or two places could share a
        // key.
        const int key = dialog.hoveredSection * 10000 + dialog.hoveredItem * 100 + dialog.hoveredOption;
        if (key != dialog.hoverKey) {
            dialog.hoverKey = key;
            repaint = true;
        }
    }
    const int chip = ChipAtPoint(dialog, point);
    if (chip != dialog.hoveredChip) {
        dialog.hoveredChip = chip;
        repaint = true;
    }
    if (code != dialog.hoverCode) {
        dialog.hoverCode = code;
        // Moving between items under the same code, or between chips, asks for a repaint but
        // starts no new hover.
        repaint = startedHover = true;
    }
    return repaint;
}

bool ClearDialogHover(CustomDialog& dialog) {
    bool repaint = dialog.hoverCode != HitNone;
    dialog.hoverCode = HitNone;
    if (dialog.paged) {
        dialog.hoveredSection = dialog.hoveredItem = dialog.hoveredOption = -1;
        // Three indexes of -1 would pack to -10101. As -2 differs from that, the next mouse move
        // counts as a change even over an empty place.
        dialog.hoverKey = -2;
        repaint = true;
    }
    if (dialog.hoveredChip != -1) {
        dialog.hoveredChip = -1;
        repaint = true;
    }
    return repaint;
}

LRESULT CALLBACK CustomDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The record arrives as the creation parameter and is stored with the first chance to do
        // so. Messages sent before WM_NCCREATE find no record and get the default processing.
        auto* dialog = static_cast<CustomDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
        if (dialog) dialog->hwnd = window;
    } else if (message == WM_NCDESTROY) {
        // With the pointer cleared, this message and whatever might follow fall through to the
        // default processing and no longer touch the record.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    auto* dialog = reinterpret_cast<CustomDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!dialog || message == WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return HandleDialogMessage(*dialog, window, message, wParam, lParam);
    } catch (...) {  // nothing may leave a window procedure
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RunCustomDialog(CustomDialog& dialog, HWND parent, int clientWidth, int clientHeight) {
    DWORD error = 0;
    if (!RegisterOwnWindowClass(DialogClassName, L"TovrelWfxDlg_", CustomDialogProc, error)) {
        ShowWindowFailure(parent, L"Fenster konnte nicht angelegt werden (Klasse, Fehler ",
                          L"Could not create the window (class, error ", error);
        return;
    }

    const RECT place = DialogWindowRect(parent, {clientWidth, clientHeight});
    if (!CreateWindowExW(kDialogExStyle, DialogClassName, dialog.title.c_str(), kDialogStyle, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, parent, nullptr, UiModule(), &dialog)) {
        // WM_NCCREATE may have stored a handle before the creation failed.
        dialog.hwnd = nullptr;
        ShowWindowFailure(parent, L"Fenster konnte nicht angelegt werden (Fehler ", L"Could not create the window (error ",
                          GetLastError());
        return;
    }
    // Made as soon as the window exists, so that an exception in the steps below still releases
    // the owner and clears the handles.
    ModalScope scope(dialog, parent);
    SetWindowTextW(dialog.hwnd, (dialog.caption.empty() ? dialog.title : dialog.caption).c_str());
    SetDarkTitleBar(dialog.hwnd, dialog.theme.dark);

    if (dialog.showTextEdit)
        dialog.textEdit = CreateFramedEdit(dialog, kTextEditId, ES_AUTOHSCROLL, dialog.textEditRect, dialog.editText);
    if (dialog.showPosition) {
        dialog.positionEdit = CreateFramedEdit(dialog, kPositionEditId, ES_NUMBER | ES_AUTOHSCROLL,
                                               dialog.positionEditRect, std::to_wstring(dialog.position));
        // At most four characters can be typed; together with ES_NUMBER that keeps typed input to
        // 0 through 9999.
        if (dialog.positionEdit) SendMessageW(dialog.positionEdit, EM_LIMITTEXT, 4, 0);
    }

    // The owner stays enabled until the dialog is ready to be shown, so a failure to create the
    // window never leaves it disabled.
    scope.DisableOwner();
    ShowWindow(dialog.hwnd, SW_SHOW);
    SetForegroundWindow(dialog.hwnd);
    // Also when activation did not move the focus: keys go to the dialog.
    SetFocus(FirstFocus(dialog));
    if (dialog.positionEdit) SendMessageW(dialog.positionEdit, EM_SETSEL, 0, -1);

    RunModalLoop(dialog);
    // If the window was destroyed from outside, its edits are gone too, and the record keeps the
    // text and position it had.
    if (IsWindow(dialog.hwnd)) ReadBackEdits(dialog);
}
