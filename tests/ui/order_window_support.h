#pragma once
// An order window's record filled with made-up plugins, laid out for a DPI, without a window.

#include "settings/manager_settings.h"
#include "ui/order_window_state.h"

#include <numeric>
#include <string>

inline PluginEntry MadeUpPlugin(PluginType type, int position) {
    PluginEntry entry;
    entry.type = type;
    entry.position = position;
    entry.name = (type == FileSystem ? L"Fs plugin " : L"Plugin ") + std::to_wstring(position);
    entry.path = L"c:\\plugins\\p" + std::to_wstring(position);
    if (type != FileSystem) entry.detect = L"EXT=\"TXT\" | EXT=\"md\"";
    return entry;
}

// Tabs of `lister`, `content` and `fileSystem` rows, laid out for a work area of `workHeight` pixels.
inline void FillOrderState(OrderWindowState& state, int lister, int content, int fileSystem, int dpi,
                           int themeMode = ThemeLight, int workHeight = 1024) {
    BuildUiTheme(state.theme, nullptr, themeMode);
    state.theme.dpi = dpi;  // the layout does not depend on the fonts
    const PluginType types[] = {Lister, Content, FileSystem};
    const int counts[] = {lister, content, fileSystem};
    for (int k = 0; k < kOrderTabCount; ++k) {
        OrderTab& tab = state.tabs[static_cast<size_t>(k)];
        tab = OrderTab();
        tab.type = types[k];
        for (int i = 0; i < counts[k]; ++i) tab.entries.push_back(MadeUpPlugin(types[k], i));
        tab.order.resize(tab.entries.size());
        std::iota(tab.order.begin(), tab.order.end(), 0);
    }
    LayoutOrderWindow(state, workHeight);
}

inline POINT CentreOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// The middle of a row as it is scrolled now.
inline POINT RowPoint(const OrderWindowState& state, int row) {
    return {(state.listRect.left + state.listRect.right) / 2, OrderRowTop(state, row) + state.rowHeight / 2};
}
