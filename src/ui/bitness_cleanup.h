#pragma once
// The Clean up button of the settings dialog: the plugin files of the other processor type that no
// registered plugin of this build needs are counted, and after a question moved to the recycle bin.

#include <windows.h>

#include <cstdint>
#include <string>

// Counts, asks, moves and reports, in message boxes owned by `parent`.
void CleanUpUnusedBitnessFiles(HWND parent);

// The texts of its message boxes.
std::wstring NothingToCleanUpText();
std::wstring CleanUpQuestion(uint32_t count, uint64_t totalBytes);
std::wstring CleanedUpText(uint32_t moved);
