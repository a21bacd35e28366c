#pragma once
// What registering a new plugin takes from other plugins: a packer gets every line of its
// extensions, whichever packer had them, and a file-system plugin the line of its root name. The
// registration does so as it always did; the user is told which plugin lost what. Decided on the
// configuration as read under the configuration lock that the install holds until it registers.

#include "config/ini_file.h"
#include "config/tc_context.h"

#include <string>
#include <vector>

struct TakenRegistration {
    std::wstring what;        // the extensions taken (", " between them), or the root name
    std::wstring pluginName;  // the plugin that had them: its file's stem
    std::wstring path;        // its file, resolved
    bool nothingLeft = false;  // a packer that has no extension line left; a file-system plugin always
    bool rootName = false;     // `what` is a file-system plugin's root name
};

// The other packers' lines for the extensions (as NormalizeExtensionList left them), grouped by
// packer in the order of their first line. The new packer registers for none of them yet.
std::vector<TakenRegistration> TakenPackerExtensions(const TcContext& context, ConfigFiles& read,
                                                     const std::vector<std::wstring>& extensions);

// The file-system plugin whose line has the root name (the first, as the registration finds it); none
// when no line has it.
std::vector<TakenRegistration> TakenRootName(const TcContext& context, ConfigFiles& read, const std::wstring& rootName);
