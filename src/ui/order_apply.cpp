#include "ui/order_apply.h"

#include "config/plugin_order.h"
#include "config/string_helpers.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr PluginType kTabTypes[kOrderTabCount] = {Lister, Content, FileSystem};

bool IsSameRegistration(const PluginEntry& candidate, const PluginEntry& wanted) {
    if (!candidate.enabled || !EqualsIgnoreCase(candidate.path, wanted.path)) return false;
    return wanted.type != FileSystem || EqualsIgnoreCase(candidate.name, wanted.name);
}

}  // namespace

size_t LoadOrderTabs(OrderWindowState& state, const TcContext& context) {
    size_t largest = 0;
    for (int k = 0; k < kOrderTabCount; ++k) {
        OrderTab& tab = state.tabs[static_cast<size_t>(k)];
        tab = OrderTab();
        tab.type = kTabTypes[k];
        for (PluginEntry& entry : LoadPluginEntries(context, tab.type)) {
            if (entry.enabled) tab.entries.push_back(std::move(entry));
        }
        SortEntriesByPosition(tab.entries);
        tab.order.resize(tab.entries.size());
        std::iota(tab.order.begin(), tab.order.end(), 0);
        largest = std::max(largest, tab.entries.size());
    }
    return largest;
}

const PluginEntry* FindRowRegistration(const std::vector<PluginEntry>& current, const PluginEntry& wanted,
                                       int32_t expectedPosition) {
    const PluginEntry* first = nullptr;
    for (const PluginEntry& candidate : current) {
        if (!IsSameRegistration(candidate, wanted)) continue;
        if (candidate.position == expectedPosition) return &candidate;
        if (!first) first = &candidate;
    }
    return first;
}

bool ApplyTabOrder(const OrderTab& tab, std::wstring& error) {
    TcContext context;
    if (!context.Locate(error)) return false;

    // One plugin file may be registered twice in a tab (two listers with the same path, perhaps with
    // different detect strings). The path alone cannot tell the twins apart, so each row's
    // registration is also told by where it stands now: `slots` follows the moves made below, slot j
    // holding the row whose registration is at position j. It starts as the tab was read.
    std::vector<int32_t> slots(tab.entries.size());
    std::iota(slots.begin(), slots.end(), 0);

    for (size_t i = 0; i < tab.order.size(); ++i) {
        const int32_t row = tab.order[i];
        const PluginEntry& wanted = tab.entries[static_cast<size_t>(row)];
        auto slot = std::find(slots.begin(), slots.end(), row);
        const int32_t expected = slot == slots.end() ? -1 : static_cast<int32_t>(slot - slots.begin());

        const std::vector<PluginEntry> current = LoadPluginEntries(context, tab.type);
        const PluginEntry* registration = FindRowRegistration(current, wanted, expected);
        if (slot != slots.end()) slots.erase(slot);
        if (!registration) continue;  // no longer registered: it holds no position any more

        const int32_t target = static_cast<int32_t>(i);
        if (registration->position != target && !MovePlugin(context, *registration, target, error)) return false;
        slots.insert(slots.begin() + std::min<size_t>(i, slots.size()), row);
    }
    return true;
}
