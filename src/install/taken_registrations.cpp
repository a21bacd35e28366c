/*
 * Tells which registered plugins lose lines to a new registration, by reading the configuration
 * without changing it. The packer lookup gathers lines by stored path and yields one record per
 * packer that loses any, while the root name lookup yields one record at most. Both resolve the
 * stored path to name the plugin by its file's stem, and both return an empty list when the
 * section file cannot be opened.
 */
#include "install/taken_registrations.h"

#include "config/plugin_records.h"
#include "config/string_helpers.h"

#include <unordered_map>

std::vector<TakenRegistration> TakenPackerExtensions(const TcContext& context, ConfigFiles& read,
                                                     const std::vector<std::wstring>& extensions) {
    std::vector<TakenRegistration> taken;
    IniFile* file = read.OpenSectionFile(PluginSectionNames[Packer]);
    if (!file) return taken;
    // One packer is the lines of one stored path; each line of the given extensions goes.
    struct Lines {
        size_t all = 0, taken = 0;
        size_t entry = static_cast<size_t>(-1);  // in `taken`
    };
    // Paths differing only in case count as the same packer.
    std::unordered_map<std::wstring, Lines, FoldedTextHash, FoldedTextEqual> packers;
    for (const PackerLine& line : ReadPackerLines(*file)) {
        const std::wstring stored = TrimWhitespace(PackerValuePath(line.value));
        Lines& lines = packers[stored];
        ++lines.all;
        bool goes = false;
        for (const std::wstring& extension : extensions) goes = goes || EqualsIgnoreCase(line.extension, extension);
        if (!goes) continue;
        ++lines.taken;
        if (lines.entry == static_cast<size_t>(-1)) {
            const std::wstring path = context.ResolvePluginPath(stored);
            // An index stays valid when the vector grows, where a pointer to the record might not.
            lines.entry = taken.size();
            taken.push_back({line.extension, FileStem(path), path, false, false});
        } else {
            taken[lines.entry].what += L", " + line.extension;
        }
    }
    // Only now are the totals complete, since a later line may still belong to an earlier packer.
    // One with lines for zip and 7z that loses zip has 1 of 2 taken, so something is left.
    for (const auto& packer : packers)
        if (packer.second.entry != static_cast<size_t>(-1))
            taken[packer.second.entry].nothingLeft = packer.second.taken == packer.second.all;
    return taken;
}

std::vector<TakenRegistration> TakenRootName(const TcContext& context, ConfigFiles& read, const std::wstring& rootName) {
    const std::wstring name = TrimWhitespace(rootName);
    IniFile* file = read.OpenSectionFile(PluginSectionNames[FileSystem]);
    std::wstring value;
    // An empty name is turned away before the lookup, and a negative index means that no line has
    // the name.
    if (name.empty() || !file || file->FindKey(PluginSectionNames[FileSystem], name, &value) < 0) return {};
    const std::wstring path = context.ResolvePluginPath(value);
    return {TakenRegistration{name, FileStem(path), path, true, true}};
}
