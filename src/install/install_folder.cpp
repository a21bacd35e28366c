/*
 * Finds the folder for a plugin by narrowing candidates in three passes: names that can be
 * folders, then the first name whose path can be registered, then the first numbered variant that
 * other plugins leave free. ChooseInstallFolder runs the passes and fills either the target folder
 * or a message for the user. Occupancy is judged from the used files handed in, not from what lies
 * on disk, so the answer holds only while the registrations stay unchanged. An archive's tree is
 * walked as well, but only for an update in a folder shared with another plugin. Nothing here
 * creates, copies or deletes a file.
 */
#include "install/install_folder.h"

#include "config/plugin_registration.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "host_link/error_text.h"
#include "install/install_files.h"
#include "install/install_messages.h"
#include "install/used_files.h"
#include "settings/language.h"
#include "tree/listings.h"

#include <windows.h>

namespace {

// The plain name counts as number 1, so at most 99 folders are tried: "x", then "x (2)" up to "x
// (99)".
constexpr int kLastSuffix = 99;

bool IsDeviceName(std::wstring base) {
    while (!base.empty() && base.back() == L' ') base.pop_back();  // "NUL .txt" is NUL too
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (EqualsIgnoreCase(base, device)) return true;
    // Guards the fixed positions read below, and lets longer names such as "COM10" pass as
    // ordinary ones.
    if (base.size() != 4) return false;
    const std::wstring prefix = base.substr(0, 3);
    if (!EqualsIgnoreCase(prefix, L"COM") && !EqualsIgnoreCase(prefix, L"LPT")) return false;
    const wchar_t digit = base[3];
    // Windows reserves the superscript digits 1, 2 and 3 after COM and LPT too.
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

// The first file of the extracted tree whose copy would land on one of `others`; "" when none does.
// Links are skipped as the copy skips them.
std::wstring FirstReplaced(const std::wstring& source, const std::wstring& target, const std::vector<PathIdentity>& others) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((source + L"\\*").c_str(), &data));
    if (!find) return std::wstring();
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L".." || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        // Source and target go down in step, so the path returned is the one in the target folder,
        // which the message shows, not the one in the extracted tree.
        const std::wstring to = target + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::wstring replaced = FirstReplaced(source + L"\\" + name, to, others);
            if (!replaced.empty()) return replaced;
            continue;
        }
        const PathIdentity written = IdentifyPath(to);
        for (const PathIdentity& other : others)
            if (SamePlace(written, other)) return to;
    } while (FindNextFileW(find.Get(), &data));
    return std::wstring();
}

// Free ends the search with success, OtherPlugin sends it on to the next number, and ReplacesOther
// ends it with a message.
enum class FolderUse { Free, OtherPlugin, ReplacesOther };

// Whether the plugin may go into the folder. `replaced` names the file of another plugin that an
// update would overwrite.
FolderUse UseOfFolder(const UsedFiles& used, const std::wstring& folder, const InstallFolderRequest& request,
                      std::wstring& replaced) {
    const std::wstring file = folder + L"\\" + request.pluginFile;
    // Both bitness files count as the plugin's own, so an update is not turned away by its own
    // registration.
    const std::vector<PathIdentity> own{IdentifyPath(file), IdentifyPath(PluginTwinPath(file))};
    const std::vector<PathIdentity> others = UsedFilesBelow(used, IdentifyPath(folder), own);
    if (others.empty()) return FolderUse::Free;
    // Others use the folder and this plugin is not registered there, so it is a new neighbour and
    // needs another folder.
    if (!IsUsed(used, own[0]) && !IsUsed(used, own[1])) return FolderUse::OtherPlugin;
    // An update in a folder that the plugin shares: a dropped file writes only itself and its twin,
    // an archive its whole tree.
    if (request.extractionFolder.empty()) return FolderUse::Free;
    replaced = FirstReplaced(request.extractionFolder, folder, others);
    return replaced.empty() ? FolderUse::Free : FolderUse::ReplacesOther;
}

}  // namespace

bool IsUsableFolderName(const std::wstring& name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return false;
    for (wchar_t c : name)
        if (c < 0x20) return false;
    if (name.back() == L'.' || name.back() == L' ') return false;
    // Only the part before the first dot matters: "aux.v2.1" is tested as "aux". Without a dot,
    // find gives npos and the whole name is tested.
    return !IsDeviceName(name.substr(0, name.find(L'.')));
}

std::wstring CodePageText(const std::wstring& path) { return ConfigErrorText(L"code page", PlainPath(path)); }

bool ChooseInstallFolder(const TcContext& context, ConfigFiles& read, PluginType type,
                         const InstallFolderRequest& request, const UsedFiles& used, std::wstring& targetFolder,
                         std::wstring& message) {
    // The names that can be made, and whose path the system can take at all.
    std::vector<std::wstring> names;
    // The order is the preference: defaultDir wins over the file's stem. An empty defaultDir drops
    // out as an unusable name.
    for (const std::wstring& name : {request.defaultDir, FileStem(request.pluginFile)}) {
        const std::wstring path = request.typeFolder + L"\\" + name + L"\\" + request.pluginFile;
        // MAX_PATH (260) includes the terminating null, so 259 characters is the longest path
        // accepted. With two candidates at most, comparing with names[0] is enough to drop a
        // duplicate.
        if (IsUsableFolderName(name) && path.size() < MAX_PATH && (names.empty() || !EqualsIgnoreCase(names[0], name)))
            names.push_back(name);
    }
    if (names.empty()) {
        message = std::wstring(UiText(L"Für das Plugin lässt sich kein eigener Ordner anlegen: sein Name ist zu lang "
                                      L"für einen Pfad oder enthält Zeichen, die ein Ordnername nicht enthalten kann.",
                                      L"No folder of its own can be made for the plugin: its name is too long for a "
                                      L"path, or holds characters that a folder name cannot hold.")) +
                  L"\r\n\r\n" + request.pluginFile;
        return false;
    }

    // The first of them under which wincmd.ini can hold the plugin's path.
    std::wstring base, registrable, error;
    for (const std::wstring& name : names) {
        const std::wstring path = request.typeFolder + L"\\" + name + L"\\" + request.pluginFile;
        if (RegistrablePath(context, read, type, path, registrable, error)) {
            base = name;
            break;
        }
        // "code page" is a marker, not a text to show: it alone makes the other name worth trying.
        // Any other error is passed on as the message at once.
        if (error != L"code page") {
            message = error;
            return false;
        }
    }
    // Still empty only when every candidate failed on the code page; the message then names the
    // preferred one.
    if (base.empty()) {
        message = CodePageText(request.typeFolder + L"\\" + names[0] + L"\\" + request.pluginFile);
        return false;
    }

    // The first folder of that name that no other plugin uses.
    for (int number = 1; number <= kLastSuffix; ++number) {
        const std::wstring name = number == 1 ? base : base + L" (" + std::to_wstring(number) + L")";
        if (!IsUsableFolderName(name)) break;
        const std::wstring folder = request.typeFolder + L"\\" + name;
        std::wstring replaced;
        switch (UseOfFolder(used, folder, request, replaced)) {
            case FolderUse::Free: targetFolder = folder; return true;
            // Continues the for loop, not the switch: with "x" taken, "x (2)" is examined next.
            case FolderUse::OtherPlugin: continue;
            // No further number is tried, because the plugin is already registered in this folder
            // and its update belongs there.
            case FolderUse::ReplacesOther:
                message = std::wstring(UiText(L"Dabei würde eine Datei ersetzt, die ein anderes Plugin verwendet:",
                                              L"This would replace a file that another plugin uses:")) +
                          L"\r\n\r\n" + PlainPath(replaced);
                return false;
        }
    }
    message = FormatPlaceholders(UiText(L"Die Ordner \"{0}\" bis \"{1}\" gehören schon anderen Plugins.",
                                        L"The folders \"{0}\" to \"{1}\" belong to other plugins already."),
                                 PlainPath(request.typeFolder + L"\\" + base),
                                 base + L" (" + std::to_wstring(kLastSuffix) + L")");
    return false;
}

std::vector<PathIdentity> OtherPluginsFiles(const UsedFiles& used, const std::wstring& folder,
                                            const std::wstring& pluginFile) {
    // The same pair is left out as in UseOfFolder, so both agree on what belongs to another
    // plugin. With a pluginFile of "sub\x.wlx" the search still covers the whole folder, not just
    // "sub".
    const std::wstring file = folder + L"\\" + pluginFile;
    return UsedFilesBelow(used, IdentifyPath(folder), {IdentifyPath(file), IdentifyPath(PluginTwinPath(file))});
}
