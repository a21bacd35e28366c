#pragma once
// How long a change of the configuration waits for another change of the same files to end (the
// configuration lock, config_lock.h). The caller that knows its thread chooses, through the
// TcContext of the change.

// Total Commander's background threads (copies, and so installs): long enough for a save to a slow
// network drive, short enough that a holder that hangs does not hang the copy for good.
constexpr unsigned long kChangeWaitMs = 30000;

// Total Commander's own thread (the panel's renames, deletes and typed commands, the hotkeys, the
// properties dialog and the order window): its window does not answer while the change waits. A
// change of even a large wincmd.ini, with the listing that Total Commander reads after it, ends well
// within this on a busy machine; what holds the lock longer (an install copying large files, another
// Total Commander's change on a slow drive) is told to the user instead of freezing the panel.
constexpr unsigned long kPanelChangeWaitMs = 2000;
