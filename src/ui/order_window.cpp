#include "ui/order_window.h"

#include "config/tc_context.h"
#include "host_link/error_text.h"
#include "host_link/export_guard.h"
#include "host_link/host.h"
#include "host_link/panel_refresh.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"
#include "ui/drawing.h"
#include "ui/modal_owner.h"
#include "ui/order_apply.h"
#include "ui/order_texts.h"
#include "ui/order_window_input.h"
#include "ui/order_window_paint.h"
#include "ui/window_class.h"
#include "ui/window_placement.h"

#include <dwmapi.h>
#include <windowsx.h>

#include <memory>
#include <optional>

namespace {

constexpr DWORD kOrderWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kOrderWindowExStyle = WS_EX_DLGMODALFRAME;
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmUseImmersiveDarkModeBefore20H1 = 19;

constexpr wchar_t kOrderWindowClassPrefix[] = L"TovrelWfxOrder_";

POINT PointFromLParam(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

OrderWindowState* StateOf(HWND hwnd) {
    return reinterpret_cast<OrderWindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A message of the window as a change of its record; nothing when the default processing answers it.
std::optional<LRESULT> HandleOrderMessage(OrderWindowState& state, HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            DoubleBufferedPaint paint(hwnd);
            PaintOrderWindow(paint.dc(), state, paint.client());
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_CLOSE: state.done = true; return 0;
        case WM_SETCURSOR:
            if (LPCWSTR cursor = OrderCursor(state)) {
                SetCursor(LoadCursorW(nullptr, cursor));
                return 1;
            }
            return std::nullopt;
        case WM_KEYDOWN:
            OrderKeyDown(state, static_cast<UINT>(wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
            return 0;
        case WM_LBUTTONDOWN: OrderButtonDown(state, PointFromLParam(lParam)); return 0;
        case WM_MOUSEMOVE: OrderMouseMove(state, PointFromLParam(lParam)); return 0;
        case WM_LBUTTONUP: OrderButtonUp(state, PointFromLParam(lParam)); return 0;
        case WM_MOUSEWHEEL: OrderMouseWheel(state, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
        case WM_TIMER:
            if (wParam != kOrderDragTimer) return std::nullopt;
            OrderDragTimer(state);
            return 0;
        case WM_CAPTURECHANGED: OrderCaptureChanged(state, reinterpret_cast<HWND>(lParam)); return 0;
        case WM_MOUSELEAVE: OrderMouseLeave(state); return 0;
        case WM_NCDESTROY:
            // Also when something else destroys the window (its owner closing): the loop ends.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            state.hwnd = nullptr;
            state.done = true;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Disables the parent while the window is open; at the end enables it again (unless a window further
// out had disabled it already), destroys the window and gives the parent the foreground back, also
// when the call is left by an exception.
class ModalScope {
public:
    ModalScope(HWND parent, HWND window) : owner_(parent), window_(window) { owner_.Disable(); }
    ~ModalScope() { owner_.Release(window_); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    ModalOwner owner_;
    HWND window_;
};

void RunOrderLoop(const OrderWindowState& state) {
    while (!state.done) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {  // WM_QUIT belongs to the host's own loop: hand it on
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The dark title bar; older Windows 10 builds know the attribute under 19.
void UseDarkTitleBar(HWND hwnd, bool dark) {
    const BOOL value = dark ? TRUE : FALSE;
    if (FAILED(DwmSetWindowAttribute(hwnd, kDwmUseImmersiveDarkMode, &value, sizeof value)))
        DwmSetWindowAttribute(hwnd, kDwmUseImmersiveDarkModeBefore20H1, &value, sizeof value);
}

// Centred on the parent (or the screen), inside the work area of the parent's monitor.
HWND CreateOrderWindow(OrderWindowState& state, HWND parent, SIZE client, const RECT& workArea) {
    const RECT place = PlaceOverOwner(parent, FramedSize(client, kOrderWindowStyle, kOrderWindowExStyle), workArea);
    return CreateWindowExW(kOrderWindowExStyle, OrderWindowClassName, OrderWindowTitle().c_str(), kOrderWindowStyle,
                           place.left, place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                           UiModule(), &state);
}

// What OK wrote: whether a tab was changed in the window, and whether a file was written.
struct AppliedTabs {
    bool anyDirty = false;
    bool anySaved = false;
};

// Writes the dirty tabs in tab order, stopping at the first failure (after a message).
AppliedTabs ApplyChangedTabs(const OrderWindowState& state, HWND parent) {
    AppliedTabs applied;
    std::vector<int> savedTabs;
    for (int k = 0; k < kOrderTabCount; ++k) {
        const OrderTab& tab = state.tabs[static_cast<size_t>(k)];
        if (!tab.dirty) continue;
        applied.anyDirty = true;
        std::wstring error;
        bool saved = false;
        const bool ok = ApplyTabOrder(tab, error, &saved);
        applied.anySaved = applied.anySaved || saved;
        if (saved) savedTabs.push_back(k);
        if (!ok) {
            // The failure's own "nothing was changed" is about its tab: the tabs saved before it are
            // named.
            std::wstring text = ConfigErrorText(error);
            if (!savedTabs.empty()) text += L"\r\n\r\n" + OrderSavedTabsText(savedTabs);
            MessageBoxW(parent, text.c_str(), kRootName, MB_ICONWARNING);
            break;
        }
    }
    return applied;
}

}  // namespace

LRESULT CALLBACK OrderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* state = static_cast<OrderWindowState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        if (state) state->hwnd = hwnd;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    OrderWindowState* state = StateOf(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    const std::optional<LRESULT> handled = GuardExport(
        std::optional<LRESULT>(), [&] { return HandleOrderMessage(*state, hwnd, message, wParam, lParam); });
    return handled ? *handled : DefWindowProcW(hwnd, message, wParam, lParam);
}

SIZE PrepareOrderWindow(OrderWindowState& state, const TcContext& context, int type, int workAreaHeight) {
    LoadOrderTabs(state, context);
    state.currentTab = OrderTabForType(type);
    return LayoutOrderWindow(state, workAreaHeight, MeasureOrderNoteHeight(state.theme));
}

bool ShowOrderWindow(HWND parent, int type) {
    DWORD classError = 0;  // registered once per process; the module unregisters it at unload
    if (!RegisterOwnWindowClass(OrderWindowClassName, kOrderWindowClassPrefix, OrderWindowProc, classError))
        return false;
    auto state = std::make_unique<OrderWindowState>();
    BuildUiTheme(state->theme, parent, CurrentSettings().theme);

    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) {
        MessageBoxW(parent, OrderWincmdIniMissingText().c_str(), kRootName, MB_ICONWARNING);
        return false;
    }
    const RECT workArea = OwnerWorkArea(parent);
    const SIZE client = PrepareOrderWindow(*state, context, type, workArea.bottom - workArea.top);

    HWND hwnd = CreateOrderWindow(*state, parent, client, workArea);
    if (!hwnd) return false;
    {
        ModalScope modal(parent, hwnd);
        UseDarkTitleBar(hwnd, state->theme.dark);
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        RunOrderLoop(*state);
    }

    // Nothing was written while the window was open; the changed tabs go to wincmd.ini now.
    if (!state->accepted) return false;
    const AppliedTabs applied = ApplyChangedTabs(*state, parent);
    if (!applied.anyDirty) return false;
    InvalidateListings();
    // Rows moved and moved back change no file: then there is nothing for a restart to take up.
    if (applied.anySaved) NotifyRestartOnce();
    if (parent) RefreshPanelOf(GetAncestor(parent, GA_ROOTOWNER), RefreshMode::Post);
    return true;
}
