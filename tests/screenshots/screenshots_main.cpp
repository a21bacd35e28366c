// screenshots: paints every window of the manager into PNG files, in the light and the dark theme
// at 96, 120 and 144 DPI, for people to look at: screenshots.exe <output folder> [name filter]
// Files are named <window>-<theme>-<dpi>.png, with "-de" before ".png" when the texts are German.
//
// A window is added with one row of kWindows: a name and a function that builds the window's record
// for a theme and a DPI and paints it with SavePainted.

#include "order_scenes.h"
#include "png_file.h"
#include "properties_scenes.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_paint.h"
#include "ui/order_window_paint.h"
#include "ui/packer_parameters_dialog.h"
#include "ui/settings_dialog.h"

#include <objbase.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

namespace {

struct Shot {
    int themeMode;  // ThemeLight or ThemeDark
    int dpi;
    std::wstring file;  // where the PNG goes
};

// Paints a client area of `size` through `paint` and writes it to the shot's file.
bool SavePainted(const Shot& shot, SIZE size, const std::function<void(HDC, const RECT&)>& paint) {
    DibCanvas canvas(size.cx, size.cy);
    paint(canvas.dc(), canvas.Rect());
    return SavePng(canvas, shot.file);
}

bool ShootSettingsPage(const Shot& shot, int page) {
    CustomDialog dialog;
    BuildUiThemeForDpi(dialog.theme, nullptr, shot.themeMode, shot.dpi);
    ManagerSettings settings;
    settings.reorderHotkey = true;
    BuildSettingsDialog(dialog, settings, L"C:\\Program Files\\totalcmd\\fsplugin.ini");
    const SIZE size = LayoutSettingsDialog(dialog);
    dialog.currentPage = page;
    return SavePainted(shot, size, [&](HDC dc, const RECT& client) { PaintCustomDialog(dialog, dc, client); });
}

// The parameters of one packer extension with stored flags 5; reported = -1 leaves out the Default row.
bool ShootPackerParameters(const Shot& shot, int reported, bool laptop = false) {
    CustomDialog dialog;
    BuildUiThemeForDpi(dialog.theme, nullptr, shot.themeMode, shot.dpi);
    PluginEntry plugin;
    plugin.type = Packer;
    plugin.name = L"Sample archiver";
    BuildPackerParametersDialog(dialog, plugin, L"rar", 0x105, reported);
    const SIZE size = LayoutPackerParametersDialog(dialog, laptop ? LaptopClientHeight(shot.dpi) : INT_MAX);
    return SavePainted(shot, size, [&](HDC dc, const RECT& client) { PaintCustomDialog(dialog, dc, client); });
}

bool ShootOrderWindow(const Shot& shot, OrderScene scene) {
    OrderWindowState state;
    const SIZE size = BuildOrderScene(state, shot.themeMode, shot.dpi, scene);
    return SavePainted(shot, size, [&](HDC dc, const RECT& client) { PaintOrderWindow(dc, state, client); });
}

bool ShootProperties(const Shot& shot, PropertiesScene scene, bool laptop = false) {
    CustomDialog dialog;
    const SIZE size = BuildPropertiesScene(dialog, shot.themeMode, shot.dpi, scene, laptop);
    return SavePainted(shot, size, [&](HDC dc, const RECT& client) {
        PaintCustomDialog(dialog, dc, client);
        PaintEditTexts(dialog, dc);
    });
}

struct WindowEntry {
    const wchar_t* name;
    std::function<bool(const Shot&)> shoot;
    int onlyDpi = 0;  // a screen of its own DPI: shot at that DPI only
};

// A packer with 34 extensions on a screen whose work area is `workHeight` high, scrolled by `rows`.
bool ShootArchiverOnScreen(const Shot& shot, int workHeight, int rows) {
    CustomDialog dialog;
    const SIZE size = BuildArchiverOnScreen(dialog, shot.themeMode, shot.dpi, workHeight);
    ScrollChips(dialog, rows);
    return SavePainted(shot, size, [&](HDC dc, const RECT& client) {
        PaintCustomDialog(dialog, dc, client);
        PaintEditTexts(dialog, dc);
    });
}

const WindowEntry kWindows[] = {
    {L"settings-page1", [](const Shot& s) { return ShootSettingsPage(s, PageAppearance); }},
    {L"settings-page2", [](const Shot& s) { return ShootSettingsPage(s, PageInstallation); }},
    {L"settings-page3", [](const Shot& s) { return ShootSettingsPage(s, PageNotifications); }},
    {L"settings-page4", [](const Shot& s) { return ShootSettingsPage(s, PageOrder); }},
    {L"settings-page5", [](const Shot& s) { return ShootSettingsPage(s, PageInfo); }},
    {L"packer-params", [](const Shot& s) { return ShootPackerParameters(s, 0x47); }},
    {L"packer-params-unloadable", [](const Shot& s) { return ShootPackerParameters(s, -1); }},
    {L"order-lister", [](const Shot& s) { return ShootOrderWindow(s, OrderScene::Lister); }},
    {L"order-dragging", [](const Shot& s) { return ShootOrderWindow(s, OrderScene::Dragging); }},
    {L"order-filesystem", [](const Shot& s) { return ShootOrderWindow(s, OrderScene::FileSystem); }},
    {L"order-empty", [](const Shot& s) { return ShootOrderWindow(s, OrderScene::Empty); }},
    {L"properties-lister", [](const Shot& s) { return ShootProperties(s, PropertiesScene::Lister); }},
    {L"properties-lister-text", [](const Shot& s) { return ShootProperties(s, PropertiesScene::ListerText); }},
    {L"properties-packer", [](const Shot& s) { return ShootProperties(s, PropertiesScene::Packer); }},
    {L"properties-content", [](const Shot& s) { return ShootProperties(s, PropertiesScene::Content); }},
    {L"properties-filesystem", [](const Shot& s) { return ShootProperties(s, PropertiesScene::FileSystem); }},
    // The compact layouts that a laptop's work area gets.
    {L"laptop-properties-lister", [](const Shot& s) { return ShootProperties(s, PropertiesScene::Lister, true); }},
    {L"laptop-properties-lister-text",
     [](const Shot& s) { return ShootProperties(s, PropertiesScene::ListerText, true); }},
    {L"laptop-properties-packer", [](const Shot& s) { return ShootProperties(s, PropertiesScene::Packer, true); }},
    {L"laptop-packer-params", [](const Shot& s) { return ShootPackerParameters(s, 0x47, true); }},
    // A packer with 34 extensions on two laptop screens (the screen less a taskbar), at the top of its
    // chips and scrolled to their end.
    {L"screen-1366x728-archiver", [](const Shot& s) { return ShootArchiverOnScreen(s, 728, 0); }, 120},
    {L"screen-1366x728-archiver-end", [](const Shot& s) { return ShootArchiverOnScreen(s, 728, 7); }, 120},
    {L"screen-800x560-archiver", [](const Shot& s) { return ShootArchiverOnScreen(s, 560, 0); }, 96},
    {L"screen-800x560-archiver-end", [](const Shot& s) { return ShootArchiverOnScreen(s, 560, 7); }, 96},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: screenshots <output folder> [name filter]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const std::wstring filter = argc > 2 ? argv[2] : L"";
    CreateDirectoryW(folder.c_str(), nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool german = std::wstring(UiText(L"Abbrechen", L"Cancel")) == L"Abbrechen";

    int failed = 0, written = 0;
    for (const WindowEntry& window : kWindows) {
        if (!filter.empty() && std::wstring(window.name).find(filter) == std::wstring::npos) continue;
        for (int mode : {ThemeLight, ThemeDark}) {
            for (int dpi : {96, 120, 144}) {
                if (window.onlyDpi && dpi != window.onlyDpi) continue;
                Shot shot{mode, dpi,
                              folder + L"\\" + window.name + (mode == ThemeDark ? L"-dark-" : L"-light-") +
                                  std::to_wstring(dpi) + (german ? L"-de" : L"") + L".png"};
                if (window.shoot(shot)) {
                    ++written;
                } else {
                    fwprintf(stderr, L"%ls: not written\n", shot.file.c_str());
                    ++failed;
                }
            }
        }
    }
    CoUninitialize();
    wprintf(L"%d screenshots written to %ls\n", written, folder.c_str());
    return failed ? 1 : 0;
}
