#pragma once
// Reading the order window's tabs from wincmd.ini when it opens, and writing a changed tab back
// when OK was chosen.

#include "config/tc_context.h"
#include "ui/order_window_state.h"

#include <string>

// Fills the three tabs (lister, content, file system) with their enabled plugins by position, each
// shown in the order read; returns the number of rows of the largest tab.
size_t LoadOrderTabs(OrderWindowState& state, const TcContext& context);

// Moves each plugin of the tab to the position of its row, as one MovePlugin per row would, reading
// the section once (no plugin file is looked at) and saving each changed file once at the end. False
// with the error of the step that failed; the moves before it are saved. A plugin that is no longer
// registered is skipped. `saved` tells whether a file was written. It runs on Total Commander's
// thread: behind another change it waits only briefly (kPanelChangeWaitMs).
bool ApplyTabOrder(const OrderTab& tab, std::wstring& error, bool* saved = nullptr);
