#include "config/plugin_registration.h"

#include "config/packer_extensions.h"
#include "config/path_identity.h"
#include "config/registration_frame.h"
#include "config/section_writers.h"
#include "config/store_error.h"
#include "config/string_helpers.h"
#include "config/text_codec.h"

#include <windows.h>

namespace {

const wchar_t kCommanderPathVariable[] = L"%COMMANDER_PATH%";

// True when the text, written into a file of this encoding, reads back as the same text. A code-page
// file holds only what the code page has: any other character would be written as the code page's
// default character, and the path read back would name another file or none.
bool EncodingHolds(IniEncoding encoding, const std::wstring& text) {
    return encoding != Ansi || EncodeInCodePage(text, CP_ACP).complete;
}

// The text stored for a plugin path: %COMMANDER_PATH%\... for a path in Total Commander's folder
// when the context asks for it (the folder spelled long or short), else the path as given.
std::wstring StoredPath(const TcContext& context, const std::wstring& path) {
    if (!context.storePathWithVariable) return path;
    const std::wstring stored = context.ToCommanderPathForm(path);
    if (stored != path) return stored;
    std::wstring folder = ShortPathForm(context.commanderPath);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
        EqualsIgnoreCase(path.substr(0, folder.size()), folder))
        return kCommanderPathVariable + path.substr(folder.size());
    return path;
}

// The first spelling of the path whose stored text the file holds: the path itself, else with its
// folders in their short form. Empty when neither fits.
std::wstring SpellingThatFits(const TcContext& context, IniEncoding encoding, const std::wstring& path) {
    if (EncodingHolds(encoding, StoredPath(context, path))) return path;
    const std::wstring shortForm = ShortFolderForm(path);
    if (EncodingHolds(encoding, StoredPath(context, shortForm))) return shortForm;
    return std::wstring();
}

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
    const std::wstring stored = StoredPath(context, path);
    auto edit = [&](RegistrationFrame& frame, std::wstring& editError) {
        IniFile* sectionFile = frame.sectionFile;
        const std::wstring& section = frame.section;
        if (!EncodingHolds(sectionFile->encoding, stored)) {
            editError = StoreErrorToken({StoreFailure::CannotHold, sectionFile->path, 0, path});
            return false;
        }

        if (type == Lister || type == Content) {
            std::vector<NumberedEntry> list = ReadNumberedEntries(*sectionFile, section);
            const std::wstring given = ToLowerCase(path);
            for (const NumberedEntry& item : list)
                if (PluginMatchPath(context, item.path.str()) == given) return true;  // registered already
            list.push_back(NumberedEntry{stored, StoredDetectString(detect)});
            WriteNumberedEntries(*sectionFile, section, list);
        } else if (type == Packer) {
            const std::vector<std::wstring> normalized = NormalizeExtensionList(extensions);
            if (normalized.empty()) {
                editError = L"no extension";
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
        return true;
    };
    return RunRegistrationChange(context, type, AlsoReads::Nothing, nullptr, error, edit);
}

bool RegistrablePath(const TcContext& context, ConfigFiles& read, PluginType type, const std::wstring& path,
                     std::wstring& registrable, std::wstring& error) {
    if (!IsPluginType(type)) {
        error = L"not found";
        return false;
    }
    if (!read.Open(read.mainPath)) {
        error = L"wincmd.ini";
        return false;
    }
    const IniFile* sectionFile = read.OpenSectionFile(PluginSectionNames[type], &error);
    if (!sectionFile) return false;
    registrable = SpellingThatFits(context, sectionFile->encoding, path);
    if (!registrable.empty()) return true;
    error = L"code page";
    return false;
}
