#pragma once
// What the properties dialog returns for one plugin: the user's changes, which the file system
// writes to wincmd.ini afterwards (the dialog itself changes nothing).

#include "config/packer_extensions.h"

#include <cstdint>
#include <string>
#include <vector>

struct PropertiesResult {
    bool accepted = false;             // ended with OK or with Uninstall
    bool enabled = false;              // the Enabled switch at the end (packers: as read)
    std::wstring editText;             // packers: more extensions; lister and content: the further
                                       // conditions or the whole detect string; file systems: empty
    std::vector<std::wstring> keptExtensions;     // ticked chips that are not locked, in chip order
    std::vector<std::wstring> removedExtensions;  // unticked chips that are not locked
    bool detectByExtensions = false;   // the detect string was shown as chips plus further conditions
    bool uninstallRequested = false;
    bool openFolderRequested = false;
    bool useCommanderPath = false;     // the COMMANDER_PATH switch at the end
    int32_t newPosition = -1;          // the position edit's value, -1 when it was not shown
    std::vector<ExtFlags> packerFlagChanges;  // chips whose packer parameters were changed
};
