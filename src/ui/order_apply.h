#pragma once
// Reading the order window's tabs from wincmd.ini when it opens, and writing a changed tab back
// when OK was chosen.

#include "config/tc_context.h"
#include "ui/order_window_state.h"

#include <string>

// Fills the three tabs (lister, content, file system) with their enabled plugins by position, each
// shown in the order read; returns the number of rows of the largest tab.
size_t LoadOrderTabs(OrderWindowState& state, const TcContext& context);

// Moves each plugin of the tab to the position of its row, one MovePlugin (and one save) at a time,
// reading the plugins again before each step. False with the error of the step that failed; the
// moves before it stay written. A plugin that is no longer registered is skipped.
bool ApplyTabOrder(const OrderTab& tab, std::wstring& error);

// The registration in `current` (as read now) that is the row's plugin: an enabled entry of the
// same path (and, for file-system plugins, name); of several, the one at `expectedPosition`, else
// the first. Null when there is none.
const PluginEntry* FindRowRegistration(const std::vector<PluginEntry>& current, const PluginEntry& wanted,
                                       int32_t expectedPosition);
