#pragma once
// How a listing reads the configuration: wincmd.ini and the files its sections are redirected to, as
// a change left them, never in the middle of one. A change rewrites its files in place, piece by
// piece and one file after the other; a listing that read beside it could show a plugin both on and
// off, or neither.
//
// The listing holds the change lock of wincmd.ini (config_lock.h) for the time of its read, and lets
// go before it looks at any plugin file. It runs on Total Commander's panel thread, so it waits for a
// change only a short time: an install or uninstall keeps the lock while it copies or recycles files,
// and a second Total Commander may be the one that holds it. Every file it reads without its lock (a
// file a section is redirected to, which another configuration may share; wincmd.ini itself when the
// lock was not free in time) is checked afterwards: it still has the size and write time it was read
// with, and no save is under way (a save keeps a new backup beside every file of its change until
// the last of them is saved). When one changed or is being saved, the listing reads them all again,
// a few times at most, and shows the last reading.

#include "config/ini_file.h"

#include <functional>

// Opens and reads, through `read`, what a listing needs of the configuration into `files` (whose
// mainPath is set): everything that `read` takes from the files must come from one run of it. A run
// that met a change is thrown away: `files` is emptied and `read` runs again on it.
void ReadConfigurationAtRest(ConfigFiles& files, const std::function<void(ConfigFiles&)>& read);
