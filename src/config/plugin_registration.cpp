#include "config/plugin_registration.h"

#include "config/packer_extensions.h"
#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"

bool RegisterPlugin(const TcContext& context, PluginType type, const std::wstring& path,
                    const std::wstring& fileSystemName, const std::wstring& detect,
                    const std::vector<std::wstring>& extensions, std::wstring& error) {
    if (type < Lister || type > FileSystem) {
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
        list.push_back(NumberedEntry{stored, QuoteText(TrimWhitespace(detect))});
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
        const std::wstring line = fileSystemName + L"=" + stored;
        const int index = sectionFile->FindKey(section, fileSystemName);
        if (index < 0) {
            sectionFile->AppendToSection(section, line);
        } else {
            sectionFile->lines[index] = line;
            sectionFile->dirty = true;
        }
    }
    return files.SaveAll(error);
}
