/*
 * Lists wincmd.ini, then the target of each RedirectSection line in it, each path followed
 * directly by its backup's; nothing is checked for existence.
 */
#include "config/configuration_files.h"

#include "config/ini_file.h"
#include "config/string_helpers.h"

std::vector<std::wstring> ConfigurationFiles(const TcContext& context, ConfigFiles& files) {
    std::vector<std::wstring> paths{context.wincmdIni};
    // Without an opened file the result is still wincmd.ini and its backup.
    if (const IniFile* main = files.Open(context.wincmdIni)) {
        std::wstring_view key, value;
        // The section a line stands in is not looked at, and repeated targets are not merged;
        // redirections inside a target are not followed.
        for (const IniLine& line : main->lines)
            if (SplitKeyLine(line.text(), key, value) && EqualsIgnoreCase(key, L"RedirectSection") &&
                !TrimmedView(value).empty())
                paths.push_back(RedirectTargetPath(context.wincmdIni, value));
    }
    std::vector<std::wstring> withBackups;
    // Two entries per path: one redirection gives four.
    withBackups.reserve(paths.size() * 2);
    for (const std::wstring& path : paths) {
        withBackups.push_back(path);
        withBackups.push_back(path + kBackupSuffix);
    }
    return withBackups;
}
