#pragma once
// Writing what the user changed in a plugin's properties to wincmd.ini, and switching a plugin on
// or off (the toggle hotkey). Both locate Total Commander afresh and clear the listing caches after
// they changed something, so the panel never shows a stale state. Both run on Total Commander's own
// thread: behind another change of the configuration they wait only briefly (kPanelChangeWaitMs) and
// then fail with StoreFailure::ChangeRunning, changing nothing.

#include "config/plugin_records.h"
#include "ui/properties_result.h"

#include <string>

// Applies the result's changes in this order: path form, packer extensions (packers; only when the
// active extensions or their flags change), detect string (lister and content), position, enabled
// state. The first step that fails ends the applying with
// its error text. The error "Tick at least one extension ..." refuses a detect string that would
// come out empty.
bool ApplyPropertiesResult(const PluginEntry& entry, const PropertiesResult& result, std::wstring& error);

// Enables a disabled plugin or disables an enabled one.
bool TogglePluginEnabled(const PluginEntry& entry, std::wstring& error);
