#include "config/registration_frame.h"

#include "config/string_helpers.h"

bool OpenRegistrationFrame(RegistrationFrame& frame, const TcContext& context, PluginType type, AlsoReads also,
                           std::wstring& error) {
    if (!IsPluginType(type)) {
        error = L"not found";
        return false;
    }
    frame.lock.emplace(context.wincmdIni, kChangeWaitMs, true);
    if (!frame.lock->Held(error)) return false;
    frame.files.mainPath = context.wincmdIni;
    // Read through the handle the lock learnt the file's identity from: the file the lock is for.
    const FileHandle opened = frame.lock->TakeFile();
    if (!frame.files.Open(frame.files.mainPath, opened.Get())) {
        error = L"wincmd.ini";
        return false;
    }
    // A section file that is there but cannot be read is not passed over for wincmd.ini: a line
    // written there would be one that Total Commander never reads, and a line to remove would stay.
    frame.sectionFile = frame.files.OpenSectionFile(PluginSectionNames[type], &error);
    if (!frame.sectionFile) return false;
    switch (also) {
        case AlsoReads::Nothing:
            return true;
        case AlsoReads::InactiveLines:
            return frame.files.OpenSectionFile(L"InactivePlugins", &error) &&
                   frame.files.OpenSectionFile(L"DisabledPlugins", &error);
        case AlsoReads::FileSystem64:
            return frame.files.OpenSectionFile(L"FileSystemPlugins64", &error) != nullptr;
    }
    return true;
}

std::wstring PluginMatchPath(const TcContext& context, const std::wstring& stored) {
    return ToLowerCase(context.ResolvePluginPath(stored));
}

bool NamesPlugin(const TcContext& context, PathMatch& match, std::wstring_view stored) {
    match.probe.assign(stored.data(), stored.size());
    auto found = match.byText.find(match.probe);
    if (found == match.byText.end())
        found = match.byText.emplace(match.probe, PluginMatchPath(context, match.probe) == match.matchPath).first;
    return found->second;
}

bool InactiveLineBelongs(const TcContext& context, const InactiveLineView& line, const PluginEntry& entry,
                         PathMatch& match, bool pathPartOnly) {
    if (!IsPluginType(entry.type)) return false;
    if (!EqualsIgnoreCase(line.section, PluginSectionNames[entry.type])) return false;
    if (entry.type == FileSystem) return EqualsIgnoreCase(line.key, entry.name);
    return NamesPlugin(context, match, pathPartOnly ? PackerValuePathView(line.value) : line.value);
}

bool SaveGainingFileFirst(ConfigFiles& files, IniFile* gaining, std::wstring& error) {
    return files.SaveAll(error, gaining);
}
