/*
 * Runs one pass that counts and a second that moves, with a question between them.
 * CleanUpUnusedBitnessFiles calls CollectUnusedBitnessFiles with false for the count and the byte
 * total, stops when nothing was counted, and calls it with true only after a Yes. The three text
 * functions just build strings and show nothing.
 */
#include "ui/bitness_cleanup.h"

#include "host_link/host.h"
#include "install/leftover_files.h"
#include "settings/language.h"

#include <cstdio>

std::wstring NothingToCleanUpText() {
    return UiText(L"Es gibt nichts aufzuräumen: In den Plugin-Ordnern liegen keine ungenutzten 32-/64-Bit-Dateien.",
                  L"Nothing to clean up: the plugin folders hold no unused 32/64-bit files.");
}

std::wstring CleanUpQuestion(uint32_t count, uint64_t totalBytes) {
    wchar_t size[64] = {};
    // One MB is 1048576 bytes here: 1572864 bytes show as 1.5, and a few KB as 0.0.
    swprintf(size, 64, L"%.1f", static_cast<double>(totalBytes) / 1048576.0);
    return std::to_wstring(count) + UiText(L" ungenutzte Datei(en) (", L" unused file(s) (") + size + L" MB" +
           UiText(L") in den Plugin-Ordnern in den Papierkorb verschieben?",
                  L") in the plugin folders will be moved to the recycle bin. Continue?") +
           UiText(L"\n\nNur ausführen, wenn Sie mit diesen Plugins ausschließlich diesen Total Commander (32 bzw. 64 "
                  L"Bit) verwenden: Ein Total Commander der anderen Bitness könnte sie nicht mehr laden.",
                  L"\n\nOnly do this if you use these plugins with this Total Commander (32 / 64 bit) only: a Total "
                  L"Commander of the other bitness could no longer load them.");
}

std::wstring CleanedUpText(uint32_t moved) {
    return std::to_wstring(moved) +
           UiText(L" Datei(en) in den Papierkorb verschoben.", L" file(s) moved to the recycle bin.");
}

void CleanUpUnusedBitnessFiles(HWND parent) {
    uint64_t bytes = 0;
    const uint32_t count = CollectUnusedBitnessFiles(false, &bytes);
    if (count < 1) {
        MessageBoxW(parent, NothingToCleanUpText().c_str(), kRootName, MB_ICONINFORMATION);
        return;
    }
    // No is the default button, so an unthinking Enter moves nothing.
    if (MessageBoxW(parent, CleanUpQuestion(count, bytes).c_str(), kRootName,
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    // The report uses this pass's own count, not the one from the question, since the folders may
    // have changed while the question was open.
    const uint32_t moved = CollectUnusedBitnessFiles(true, nullptr);
    MessageBoxW(parent, CleanedUpText(moved).c_str(), kRootName, MB_ICONINFORMATION);
}
