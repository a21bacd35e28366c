#include "settings/editor_command.h"

#include "config/ini_file.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "settings/manager_settings.h"

std::wstring EditorCommand;

void ResolveEditorCommand() {
    EditorCommand = CurrentSettings().openIniCommand;
    if (!EditorCommand.empty()) {
        if (EqualsIgnoreCase(EditorCommand, L"system")) EditorCommand.clear();
        return;
    }
    TcContext context;
    std::wstring error, editor;
    if (context.Locate(error) && ReadIniValue(context.wincmdIni, L"Configuration", L"Editor", editor))
        EditorCommand = editor;
}

void ReloadEditorCommand() {
    std::wstring path = SettingsIniPath();
    if (!path.empty()) {
        std::wstring command;
        if (!ReadIniValue(path, L"Tovrel", L"OpenIniCommand", command)) command.clear();
        UpdateSettings([&command](ManagerSettings& settings) { settings.openIniCommand = command; });
    }
    ResolveEditorCommand();
}
