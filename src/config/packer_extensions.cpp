#include "config/packer_extensions.h"

#include "config/config_lock.h"
#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

const wchar_t kPackerSection[] = L"PackerPlugins";

bool ContainsIgnoreCase(const std::vector<std::wstring>& list, const std::wstring& text) {
    for (const std::wstring& item : list)
        if (EqualsIgnoreCase(item, text)) return true;
    return false;
}

const ExtFlags* FlagsFor(const std::vector<ExtFlags>& extFlags, const std::wstring& extension) {
    for (const ExtFlags& item : extFlags)
        if (EqualsIgnoreCase(item.extension, extension)) return &item;
    return nullptr;
}

}  // namespace

std::vector<std::wstring> NormalizeExtensionList(const std::vector<std::wstring>& texts) {
    std::vector<std::wstring> result;
    for (const std::wstring& text : texts) {
        std::wstring extension = TrimWhitespace(text);
        const size_t start = extension.find_first_not_of(L".*");
        if (start == std::wstring::npos) continue;
        extension.erase(0, start);
        // A key with these characters would not read back as the same extension: white space around
        // the key is trimmed when it is read (".\tzip" would come back as zip and a second packer
        // would claim zip), a line break would start a line of its own.
        if (extension.find_first_of(L"=;,[]") != std::wstring::npos) continue;
        // Nor is a path an extension: no file name ends in one holding '\' or '/', and one holding
        // ".." comes from a name that tries to climb out of a folder.
        if (extension.find_first_of(L"\\/") != std::wstring::npos || extension.find(L"..") != std::wstring::npos)
            continue;
        auto unfit = [](wchar_t c) { return IsWhitespaceChar(c) || IsControlChar(c); };
        if (std::any_of(extension.begin(), extension.end(), unfit)) continue;
        // A '$' key is no plugin line, and RedirectSection would send the whole section into the
        // packer's file.
        if (extension[0] == L'$' || EqualsIgnoreCase(extension, L"RedirectSection")) continue;
        if (ContainsIgnoreCase(result, extension)) continue;
        result.push_back(std::move(extension));
    }
    return result;
}

bool ParsePackerFlags(const std::wstring& value, int32_t& flags) {
    const size_t comma = value.find(L',');
    if (comma == std::wstring::npos) return false;
    const std::wstring prefix = TrimWhitespace(value.substr(0, comma));
    if (!IsAllDigits(prefix)) return false;
    flags = ParseDecimalInt(prefix);
    return true;
}

std::wstring MakePackerValue(const std::wstring& value, int32_t flags) {
    if (flags < 0) return PackerValuePath(value);
    return std::to_wstring(flags) + L"," + PackerValuePath(value);
}

std::wstring PackerValueForExtension(const std::map<std::wstring, std::wstring>& remembered, const PluginEntry& entry,
                                     const std::vector<ExtFlags>& extFlags, const std::wstring& extension) {
    auto found = remembered.find(ToLowerCase(extension));
    const std::wstring base = found != remembered.end() ? found->second : entry.rawPath;
    if (const ExtFlags* flags = FlagsFor(extFlags, extension)) return MakePackerValue(base, flags->flags);
    return base;
}

bool SetPackerExtensions(const TcContext& context, const PluginEntry& entry, const std::vector<std::wstring>& enabled,
                         const std::vector<std::wstring>& disabled, std::wstring& error,
                         const std::vector<ExtFlags>& extFlags) {
    if (entry.type != Packer) {
        error = IsPluginType(entry.type) ? L"packer" : L"not found";
        return false;
    }
    ConfigLock lock(context.wincmdIni);
    if (!lock.Held(error)) return false;
    ConfigFiles files;
    IniFile* sectionFile = OpenPluginSectionFile(files, context, kPackerSection, error);
    if (!sectionFile) return false;
    const std::wstring match = PluginMatchPath(context, entry.rawPath);

    const std::vector<std::wstring> on = NormalizeExtensionList(enabled);
    std::vector<std::wstring> off;
    for (std::wstring& extension : NormalizeExtensionList(disabled))
        if (!ContainsIgnoreCase(on, extension)) off.push_back(std::move(extension));
    if (on.empty() && off.empty()) {
        error = L"no extension";
        return false;
    }

    // Active lines: keep (and re-flag) the packer's lines of enabled extensions, drop its others, and
    // take the enabled extensions away from other packers.
    std::map<std::wstring, std::wstring> remembered;
    std::vector<std::wstring> kept;
    std::vector<int> removals;
    for (const PackerLine& line : ReadPackerLines(*sectionFile)) {
        const bool own = PluginMatchPath(context, PackerValuePath(line.value)) == match;
        const bool isOn = ContainsIgnoreCase(on, line.extension);
        if (own) {
            std::wstring value = line.value;
            if (const ExtFlags* flags = FlagsFor(extFlags, line.extension)) value = MakePackerValue(value, flags->flags);
            remembered[ToLowerCase(line.extension)] = value;
            if (isOn) {
                kept.push_back(line.extension);
                if (value != line.value) {
                    sectionFile->lines[line.line] = line.extension + L"=" + value;
                    sectionFile->dirty = true;
                }
            } else {
                removals.push_back(line.line);
            }
        } else if (isOn) {
            removals.push_back(line.line);
        }
    }
    sectionFile->RemoveLines(removals);

    // Inactive lines: all of the packer's go; their values are remembered where no active line gave one.
    std::vector<InactiveEntry> inactive;
    for (InactiveEntry& line : ReadInactiveEntries(files)) {
        if (!InactiveLineBelongs(context, line, entry, match, true)) continue;
        remembered.emplace(ToLowerCase(line.key), line.value);
        inactive.push_back(std::move(line));
    }

    // When [InactivePlugins] lies in another file than [PackerPlugins] and gains lines, that file is
    // first written with the new lines added and none taken away; see the save below.
    IniFile* inactiveFile = files.OpenSectionFile(L"InactivePlugins");
    const bool staged = inactiveFile && inactiveFile != sectionFile && !off.empty();
    IniFile additionsOnly;
    if (staged) additionsOnly = *inactiveFile;

    RemoveInactiveEntries(inactive);

    for (const std::wstring& extension : on) {
        if (ContainsIgnoreCase(kept, extension)) continue;
        const int header = sectionFile->FindOrAddSection(kPackerSection);
        sectionFile->lines.insert(sectionFile->lines.begin() + sectionFile->SectionEnd(header),
                                  extension + L"=" + PackerValueForExtension(remembered, entry, extFlags, extension));
        sectionFile->dirty = true;
    }
    for (const std::wstring& extension : off) {
        const std::wstring value = PackerValueForExtension(remembered, entry, extFlags, extension);
        AddInactiveEntry(files, kPackerSection, value, extension, L"");
        if (staged) AppendInactiveLine(additionsOnly, FormatInactiveLine(kPackerSection, value, extension, L""));
    }

    // Lines move both ways here: disabled extensions into [InactivePlugins], enabled ones out of it
    // into [PackerPlugins]. A failed save puts back the files saved before it; should that fail too,
    // the receiving side has always come first, so that no line is lost: the inactive file with its
    // additions only, then [PackerPlugins], then every file in its final form (the inactive file
    // without a second backup, so the backup keeps the state before this change).
    if (staged && (!files.CheckOneCopyPerFile(error) || !files.Save(additionsOnly, error))) return false;
    return SaveGainingFileFirst(files, sectionFile, error);
}
