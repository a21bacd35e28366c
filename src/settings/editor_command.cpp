/*
 * Keeps the command for opening ini files in one shared string: it is worked out from the settings
 * and wincmd.ini, then swapped in under a lock, and a reload publishes the freshly read setting
 * first.
 */
#include "settings/editor_command.h"

#include "config/ini_file.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "config/win_handles.h"
#include "settings/manager_settings.h"

#include <windows.h>

std::wstring EditorCommand;

namespace {

// EditorCommand is resolved again whenever the settings are loaded and before every opening of an
// ini file, which can happen on two threads at once.
SRWLOCK EditorCommandLock = SRWLOCK_INIT;

std::wstring ResolvedCommand() {
    std::wstring command = CurrentSettings().openIniCommand;
    if (!command.empty()) return EqualsIgnoreCase(command, L"system") ? std::wstring() : command;
    TcContext context;
    std::wstring error, editor;
    if (context.Locate(error) && ReadIniValue(context.wincmdIni, L"Configuration", L"Editor", editor)) return editor;
    return std::wstring();
}

}  // namespace

void ResolveEditorCommand() {
    // Resolved before locking, so that no file is read while other threads wait.
    std::wstring command = ResolvedCommand();
    SrwLockHold lock(EditorCommandLock, LockMode::Exclusive);
    EditorCommand.swap(command);
}

std::wstring ReloadEditorCommand() {
    std::wstring path = SettingsIniPath();
    if (!path.empty()) {
        std::wstring command;
        // A missing entry counts as empty, so resolving falls through to wincmd.ini's Editor.
        if (!ReadIniValue(path, L"Tovrel", L"OpenIniCommand", command)) command.clear();
        UpdateSettings([&command](ManagerSettings& settings) { settings.openIniCommand = command; });
    }
    ResolveEditorCommand();
    SrwLockHold lock(EditorCommandLock, LockMode::Shared);
    // The copy is made before the lock is released.
    return EditorCommand;
}
