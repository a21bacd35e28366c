#pragma once
// Nothing may be thrown across an export into Total Commander: every export body runs inside one of
// these, and whatever it throws ends here with the export's failure result.

template <typename Result, typename Body>
Result GuardExport(Result failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

template <typename Body>
void GuardExport(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
