#pragma once
// Nothing may be thrown across an export into Total Commander: every export body runs inside one of
// these, and whatever it throws ends here with the export's failure result. The body works on one
// copy of the settings, the one published when it began (or the one it publishes itself).

#include "settings/manager_settings.h"

template <typename Result, typename Body>
Result GuardExport(Result failed, Body&& body) noexcept {
    try {
        SettingsSnapshot settings;
        return body();
    } catch (...) {
        return failed;
    }
}

template <typename Body>
void GuardExport(Body&& body) noexcept {
    try {
        SettingsSnapshot settings;
        body();
    } catch (...) {
    }
}
