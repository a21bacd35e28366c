#pragma once
// Plugin files that are no longer needed: the ".old" files left where a plugin file in use was
// replaced (deleted at every start), and the files of the other processor type that this build does
// not load (counted, or moved to the recycle bin, for the settings dialog's clean-up).

#include "config/plugin_records.h"

#include <cstdint>
#include <string>

// Deletes <plugin base folder>\<type folder>\<plugin folder>\<plugin file>.old for every plugin kind,
// when it is a plain file in a real folder: no link, and nothing a link leads to, is ever deleted.
// Files that cannot be deleted yet are tried again at the next start; nothing is reported.
void CleanUpReplacedFiles();

// The registered plugin's file of the other processor type when both files are there and only the
// other one is of this build's type (64-bit build: the 32-bit base file; 32-bit build: the 64-bit
// "64" file); "" otherwise.
std::wstring OtherBitnessTwinPath(const PluginEntry& entry, unsigned short ownMachine = OwnMachineType);

// Finds the unneeded files of every registered plugin, each once. Counting (`moveToRecycleBin` false)
// returns how many exist and adds their sizes to *totalBytes (set to 0 first; may be null); moving
// returns how many left their place, and clears the listing caches. wincmd.ini is not changed.
uint32_t CollectUnusedBitnessFiles(bool moveToRecycleBin, uint64_t* totalBytes,
                                   unsigned short ownMachine = OwnMachineType);
