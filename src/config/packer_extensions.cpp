#include "config/packer_extensions.h"

#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

const wchar_t kPackerSection[] = L"PackerPlugins";

// Extensions folded as EqualsIgnoreCase folds them (ASCII letters only): a packer may have many
// thousands, and every step of a change looks each of them up.
using ExtensionSet = std::unordered_set<std::wstring>;

ExtensionSet FoldedSet(const std::vector<std::wstring>& extensions) {
    ExtensionSet set;
    set.reserve(extensions.size());
    for (const std::wstring& extension : extensions) set.insert(ToLowerCase(extension));
    return set;
}

bool Contains(const ExtensionSet& set, const std::wstring& extension) { return set.count(ToLowerCase(extension)) != 0; }

// The first element of `extFlags` for each folded extension.
using FlagsIndex = std::unordered_map<std::wstring, const ExtFlags*>;

FlagsIndex IndexFlags(const std::vector<ExtFlags>& extFlags) {
    FlagsIndex index;
    index.reserve(extFlags.size());
    for (const ExtFlags& item : extFlags) index.emplace(ToLowerCase(item.extension), &item);
    return index;
}

const ExtFlags* FlagsFor(const FlagsIndex& index, const std::wstring& extension) {
    auto found = index.find(ToLowerCase(extension));
    return found != index.end() ? found->second : nullptr;
}

std::wstring ValueForExtension(const std::map<std::wstring, std::wstring>& remembered, const PluginEntry& entry,
                               const FlagsIndex& flagsIndex, const std::wstring& extension) {
    auto found = remembered.find(ToLowerCase(extension));
    const std::wstring base = found != remembered.end() ? found->second : entry.rawPath;
    if (const ExtFlags* flags = FlagsFor(flagsIndex, extension)) return MakePackerValue(base, flags->flags);
    return base;
}

}  // namespace

std::vector<std::wstring> NormalizeExtensionList(const std::vector<std::wstring>& texts) {
    std::vector<std::wstring> result;
    ExtensionSet seen;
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
        if (!seen.insert(ToLowerCase(extension)).second) continue;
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
    return ValueForExtension(remembered, entry, IndexFlags(extFlags), extension);
}

bool SetPackerExtensions(const TcContext& context, const PluginEntry& entry, const std::vector<std::wstring>& enabled,
                         const std::vector<std::wstring>& disabled, std::wstring& error,
                         const std::vector<ExtFlags>& extFlags) {
    if (IsPluginType(entry.type) && entry.type != Packer) {
        error = L"packer";
        return false;
    }
    const std::vector<std::wstring> on = NormalizeExtensionList(enabled);
    const ExtensionSet onSet = FoldedSet(on);
    std::vector<std::wstring> off;
    for (std::wstring& extension : NormalizeExtensionList(disabled))
        if (!Contains(onSet, extension)) off.push_back(std::move(extension));
    if (on.empty() && off.empty()) {
        error = L"no extension";
        return false;
    }
    const FlagsIndex flagsIndex = IndexFlags(extFlags);
    IniFile additionsOnly;  // see the save below
    auto edit = [&](RegistrationFrame& frame, std::wstring&) {
        ConfigFiles& files = frame.files;
        IniFile* sectionFile = frame.sectionFile;
        PathMatch& paths = frame.match;

        // Active lines: keep (and re-flag) the packer's lines of enabled extensions, drop its others, and
        // take the enabled extensions away from other packers. A line that moves keeps the bytes of its
        // extension and of its value as read, unless the value changes.
        std::map<std::wstring, std::wstring> remembered;
        std::map<std::wstring, KeyLineTexts> rememberedParts;
        ExtensionSet kept;
        std::vector<int> removals;
        for (const PackerLine& line : ReadPackerLines(*sectionFile)) {
            const bool own = NamesPlugin(context, paths, PackerValuePathView(line.value));
            const bool isOn = Contains(onSet, line.extension);
            if (own) {
                std::wstring value = line.value;
                if (const ExtFlags* flags = FlagsFor(flagsIndex, line.extension)) value = MakePackerValue(value, flags->flags);
                remembered[ToLowerCase(line.extension)] = value;
                IniLine& read = sectionFile->lines[line.line];
                if (isOn) {
                    kept.insert(ToLowerCase(line.extension));
                    if (value != line.value) {
                        const KeyLineTexts parts = KeyLinePartsAs(read, line.extension, value);
                        const LinePart equals(L"=");
                        ReplaceLine(read, JoinLineParts({&parts.key, &equals, &parts.value}));
                        sectionFile->dirty = true;
                    }
                } else {
                    rememberedParts[ToLowerCase(line.extension)] = KeyLinePartsAs(read, line.extension, line.value);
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
            if (!InactiveLineBelongs(context, InactiveLineView{line.section, line.value, line.key, line.extra}, entry,
                                     paths))
                continue;
            if (remembered.emplace(ToLowerCase(line.key), line.value).second) {
                const InactiveLineParts parts = InactiveEntryParts(line);
                rememberedParts[ToLowerCase(line.key)] = {parts.key, parts.value};
            }
            inactive.push_back(std::move(line));
        }

        // When [InactivePlugins] lies in another file than [PackerPlugins] and gains lines, that file is
        // first written with the new lines added and none taken away; see the save below.
        IniFile* inactiveFile = files.OpenSectionFile(L"InactivePlugins");
        const bool staged = inactiveFile && inactiveFile != sectionFile && !off.empty();
        if (staged) additionsOnly = *inactiveFile;

        RemoveInactiveEntries(inactive);

        // The new lines of each section are added in one pass, in the order of the lists.
        auto partsFor = [&](const std::wstring& extension) {
            const std::wstring value = ValueForExtension(remembered, entry, flagsIndex, extension);
            auto found = rememberedParts.find(ToLowerCase(extension));
            if (found == rememberedParts.end()) return KeyLineTexts{extension, value};
            return KeyLineTexts{PartWithText(found->second.key, extension), PartWithText(found->second.value, value)};
        };
        std::vector<IniLine> activeLines;
        const LinePart equals(L"=");
        for (const std::wstring& extension : on) {
            if (Contains(kept, extension)) continue;
            const KeyLineTexts parts = partsFor(extension);
            activeLines.push_back(JoinLineParts({&parts.key, &equals, &parts.value}));
        }
        AppendSectionLines(*sectionFile, kPackerSection, std::move(activeLines));
        std::vector<IniLine> inactiveLines;
        inactiveLines.reserve(off.size());
        for (const std::wstring& extension : off) {
            const KeyLineTexts parts = partsFor(extension);
            inactiveLines.push_back(MakeInactiveLine(kPackerSection, parts.value, parts.key, L""));
        }
        if (staged) AppendSectionLines(additionsOnly, L"InactivePlugins", inactiveLines);
        AddInactiveEntries(files, std::move(inactiveLines));

        // Lines move both ways here: disabled extensions into [InactivePlugins], enabled ones out of it
        // into [PackerPlugins]. Should putting back a failed save fail too, the receiving side has always
        // come first, so that no line is lost: the inactive file with its additions only, then
        // [PackerPlugins], then every file in its final form (the inactive file without a second backup,
        // so the backup keeps the state before this change).
        frame.stage = staged ? &additionsOnly : nullptr;
        frame.gaining = sectionFile;
        return true;
    };
    return RunRegistrationChange(context, entry.type, AlsoReads::InactiveLines, &entry, error, edit);
}
