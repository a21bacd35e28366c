#include "config/plugin_registration.h"

#include "config/packer_extensions.h"
#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

namespace {

// A file-system name that can stand as a key of [FileSystemPlugins]. A '=' would cut the name, a
// line break would start a line of its own, a leading ';', '$' or '[' would make a comment, a
// non-plugin key or a section header of the line, and RedirectSection would send the whole section
// into the plugin's file; in each case the plugin would not be registered although it seemed so.
bool IsUsableFileSystemName(const std::wstring& name) {
    const std::wstring key = TrimWhitespace(name);
    if (key.empty() || key.find_first_of(L"=\r\n") != std::wstring::npos) return false;
    if (key[0] == L';' || key[0] == L'$' || key[0] == L'[') return false;
    return !EqualsIgnoreCase(key, L"RedirectSection");
}

// The name the plugin reports when it is usable, else its file name without extension (the name it
// gets when it reports none), made usable where needed. Trimmed, as every key is read back: the line
// is looked up by it, and a name with blanks around it would never find its own line again.
std::wstring FileSystemKey(const std::wstring& name, const std::wstring& path) {
    if (IsUsableFileSystemName(name)) return TrimWhitespace(name);
    std::wstring stem = FileStem(path);
    if (IsUsableFileSystemName(stem)) return TrimWhitespace(stem);
    for (wchar_t& c : stem)
        if (c == L'=' || c == L'\r' || c == L'\n') c = L'_';
    stem = TrimWhitespace(stem);
    if (stem.empty() || stem[0] == L';' || stem[0] == L'$' || stem[0] == L'[') stem.insert(0, 1, L'_');
    if (EqualsIgnoreCase(stem, L"RedirectSection")) stem += L'_';
    return stem;
}

}  // namespace

bool RegisterPlugin(const TcContext& context, PluginType type, const std::wstring& path,
                    const std::wstring& fileSystemName, const std::wstring& detect,
                    const std::vector<std::wstring>& extensions, std::wstring& error) {
    if (!IsPluginType(type)) {
        error = L"not found";
        return false;
    }
    const std::wstring section = PluginSectionNames[type];
    ConfigFiles files;
    IniFile* sectionFile = OpenPluginSectionFile(files, context, section, error);
    if (!sectionFile) return false;
    const std::wstring stored = context.storePathWithVariable ? context.ToCommanderPathForm(path) : path;

    if (type == Lister || type == Content) {
        std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
        const std::wstring given = ToLowerCase(path);
        for (const NumberedEntry& item : list)
            if (PluginMatchPath(context, item.path) == given) return true;
        list.push_back(NumberedEntry{stored, StoredDetectString(detect)});
        WriteNumberedEntries(*sectionFile, section, list);
    } else if (type == Packer) {
        const std::vector<std::wstring> normalized = NormalizeExtensionList(extensions);
        if (normalized.empty()) {
            error = L"no extension";
            return false;
        }
        std::vector<int> removals;
        for (const PackerLine& line : ReadPackerLines(*sectionFile))
            for (const std::wstring& extension : normalized)
                if (EqualsIgnoreCase(line.extension, extension)) {
                    removals.push_back(line.line);
                    break;
                }
        sectionFile->RemoveLines(removals);
        for (const std::wstring& extension : normalized) {
            const int header = sectionFile->FindOrAddSection(section);
            sectionFile->lines.insert(sectionFile->lines.begin() + sectionFile->SectionEnd(header),
                                      extension + L"=" + stored);
            sectionFile->dirty = true;
        }
    } else {
        const std::wstring name = FileSystemKey(fileSystemName, path);
        const std::wstring line = name + L"=" + stored;
        const int index = sectionFile->FindKey(section, name);
        if (index < 0) {
            sectionFile->AppendToSection(section, line);
        } else {
            sectionFile->lines[index] = line;
            sectionFile->dirty = true;
        }
    }
    return files.SaveAll(error);
}
