// Stand-ins until the order window and the collection of other-bitness files are merged: delete
// this file then. Neither does anything: the order window does not open, and no file is found.
#include "ui/awaiting_merge.h"

bool ShowOrderWindow(HWND, int) { return false; }

uint32_t CollectUnusedBitnessFiles(bool, uint64_t* totalBytes) {
    if (totalBytes) *totalBytes = 0;
    return 0;
}
