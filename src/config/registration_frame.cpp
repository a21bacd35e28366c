#include "config/registration_frame.h"

#include "config/store_error.h"
#include "config/string_helpers.h"

#include <algorithm>

namespace {

// The sections a change of `type` reads, its own first.
std::vector<std::wstring> SectionsRead(PluginType type, AlsoReads also) {
    std::vector<std::wstring> sections{PluginSectionNames[type]};
    if (also == AlsoReads::InactiveLines) {
        sections.push_back(L"InactivePlugins");
        sections.push_back(L"DisabledPlugins");
    } else if (also == AlsoReads::FileSystem64) {
        sections.push_back(L"FileSystemPlugins64");
    }
    return sections;
}

// Takes the locks of the files that the sections are redirected to (every file a RedirectSection key
// of them names and that is there, whether or not the change ends up reading it), in the order of the
// locks' names, after wincmd.ini's.
bool LockRedirectTargets(RegistrationFrame& frame, const IniFile& main, const std::vector<std::wstring>& sections,
                         DWORD waitMs, std::wstring& error) {
    std::wstring mainLock;  // asked for only when there is a target: most configurations have none
    std::vector<std::pair<std::wstring, std::wstring>> byName;  // lock name, path
    for (const std::wstring& section : sections)
        for (const std::wstring& target : RedirectTargets(main, main.path, section)) {
            if (!PathExists(target)) continue;
            if (mainLock.empty()) mainLock = ConfigLockName(main.path);
            std::wstring name = ConfigLockName(target);
            if (name == mainLock) continue;
            bool known = false;
            for (const auto& taken : byName) known = known || taken.first == name;
            if (!known) byName.emplace_back(std::move(name), target);
        }
    std::sort(byName.begin(), byName.end());
    for (const auto& target : byName) {
        frame.redirectLocks.push_back(std::make_unique<ConfigLock>(target.second, waitMs));
        if (!frame.redirectLocks.back()->Held(error)) return false;
    }
    return true;
}

}  // namespace

bool OpenRegistrationFrame(RegistrationFrame& frame, const TcContext& context, PluginType type, AlsoReads also,
                           std::wstring& error, const PluginEntry* entry) {
    if (!IsPluginType(type)) {
        error = L"not found";
        return false;
    }
    frame.type = type;
    frame.section = PluginSectionNames[type];
    if (entry) frame.match.matchPath = PluginMatchPath(context, entry->rawPath);
    frame.lock.emplace(context.wincmdIni, context.changeWaitMs, true);
    if (!frame.lock->Held(error)) return false;
    frame.files.mainPath = context.wincmdIni;
    IniFile* main = nullptr;
    {
        // Read through the handle the lock learnt the file's identity from: the file the lock is for.
        const FileHandle opened = frame.lock->TakeFile();
        main = frame.files.Open(frame.files.mainPath, opened.Get());
    }
    if (!main) {
        error = L"wincmd.ini";
        return false;
    }
    const std::vector<std::wstring> sections = SectionsRead(type, also);
    if (!LockRedirectTargets(frame, *main, sections, context.changeWaitMs, error)) return false;
    // A section file that is there but cannot be read is not passed over for wincmd.ini: a line
    // written there would be one that Total Commander never reads, and a line to remove would stay.
    for (const std::wstring& section : sections)
        if (!frame.files.OpenSectionFile(section, &error)) return false;
    frame.sectionFile = frame.files.OpenSectionFile(frame.section);
    return true;
}

bool RunRegistrationChange(const TcContext& context, PluginType type, AlsoReads also, const PluginEntry* entry,
                           std::wstring& error, const std::function<bool(RegistrationFrame&, std::wstring&)>& edit,
                           const std::function<void(ConfigFiles&)>& saved) {
    return RepeatWhileChangedElsewhere(error, [&] {
        RegistrationFrame frame;
        if (!OpenRegistrationFrame(frame, context, type, also, error, entry)) return false;
        if (!edit(frame, error) || !frame.files.SaveAll(error, frame.gaining, frame.stage)) return false;
        if (saved) saved(frame.files);
        return true;
    });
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
                         PathMatch& match) {
    if (!IsPluginType(entry.type)) return false;
    if (!EqualsIgnoreCase(line.section, PluginSectionNames[entry.type])) return false;
    if (entry.type == FileSystem && !EqualsIgnoreCase(line.key, entry.name)) return false;
    return NamesPlugin(context, match, entry.type == Packer ? PackerValuePathView(line.value) : line.value);
}
