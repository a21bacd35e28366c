#include "ui/order_apply.h"

#include "config/plugin_order.h"
#include "config/string_helpers.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

constexpr PluginType kTabTypes[kOrderTabCount] = {Lister, Content, FileSystem};

// The position in the edit (the enabled registrations as they stand now) of the row's plugin: the
// same path (and, for file-system plugins, name); of several, the one at `expectedPosition`, else the
// first. -1 when there is none.
int32_t FindRowRegistration(PluginOrderEdit& edit, const PluginEntry& wanted, int32_t expectedPosition) {
    // The stored texts are compared first, so that a plugin stored as the row was needs no path
    // resolved; the paths are resolved only where the stored texts differ.
    std::wstring wantedPath;
    bool resolved = false;
    auto isRowsPlugin = [&](int32_t position) {
        const OrderedPlugin& candidate = PluginAt(edit, position);
        if (wanted.type == FileSystem && !EqualsIgnoreCase(candidate.name, wanted.name)) return false;
        if (EqualsIgnoreCase(candidate.rawPath, wanted.rawPath)) return true;
        if (!resolved) {
            wantedPath = edit.context.ResolvePluginPath(wanted.rawPath);
            resolved = true;
        }
        return EqualsIgnoreCase(ResolvedPathAt(edit, position), wantedPath);
    };
    // Where the row's plugin is expected is looked at first: with one file registered twice, the
    // path alone cannot tell which registration is the row's.
    const int32_t count = PluginCount(edit);
    if (expectedPosition >= 0 && expectedPosition < count && isRowsPlugin(expectedPosition)) return expectedPosition;
    for (int32_t position = 0; position < count; ++position) {
        if (isRowsPlugin(position)) return position;
    }
    return -1;
}

}  // namespace

size_t LoadOrderTabs(OrderWindowState& state, const TcContext& context) {
    // wincmd.ini's lines only, no plugin file: the window opens at once.
    std::vector<std::vector<PluginEntry>> loaded =
        LoadActiveEntries(context, std::vector<PluginType>(std::begin(kTabTypes), std::end(kTabTypes)));
    size_t largest = 0;
    for (int k = 0; k < kOrderTabCount; ++k) {
        OrderTab& tab = state.tabs[static_cast<size_t>(k)];
        tab = OrderTab();
        tab.type = kTabTypes[k];
        tab.entries = std::move(loaded[static_cast<size_t>(k)]);
        SortEntriesByPosition(tab.entries);
        tab.order.resize(tab.entries.size());
        std::iota(tab.order.begin(), tab.order.end(), 0);
        largest = std::max(largest, tab.entries.size());
    }
    return largest;
}

bool ApplyTabOrder(const OrderTab& tab, std::wstring& error, bool* saved) {
    if (saved) *saved = false;
    TcContext context;
    if (!context.Locate(error)) return false;
    context.changeWaitMs = kPanelChangeWaitMs;  // the window's OK, on Total Commander's thread
    // A move that cannot be made ends the moves; what was moved before stays, as if each move had
    // been saved on its own.
    std::wstring moveError;
    auto moves = [&](PluginOrderEdit& edit) {
        moveError.clear();
        // One plugin file may be registered twice in a tab (two listers with the same path, perhaps
        // with different detect strings). The path alone cannot tell the twins apart, so each row's
        // registration is also told by where it stands now: `slots` follows the moves made below, slot
        // j holding the row whose registration is at position j. It starts as the tab was read.
        std::vector<int32_t> slots(tab.entries.size());
        std::iota(slots.begin(), slots.end(), 0);
        for (size_t i = 0; i < tab.order.size(); ++i) {
            const int32_t row = tab.order[i];
            auto slot = std::find(slots.begin(), slots.end(), row);
            const int32_t expected = slot == slots.end() ? -1 : static_cast<int32_t>(slot - slots.begin());
            if (slot != slots.end()) slots.erase(slot);

            const int32_t found = FindRowRegistration(edit, tab.entries[static_cast<size_t>(row)], expected);
            if (found < 0) continue;  // no longer registered: it holds no position any more

            const int32_t target = static_cast<int32_t>(i);
            if (found != target && !MoveInPluginOrder(edit, found, target, moveError)) return;
            slots.insert(slots.begin() + std::min<size_t>(i, slots.size()), row);
        }
    };
    if (!EditPluginOrder(context, tab.type, moves, error, saved)) return false;
    if (moveError.empty()) return true;
    error = moveError;
    return false;
}
