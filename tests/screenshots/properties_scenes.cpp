/*
 * Builds the properties dialog's record for sample plugins and adds the state a user would cause,
 * such as a hovered chip or typed text, so that it can be painted without a real window. A scene
 * first creates its entry, then the theme, then the dialog laid out for a given height, and last
 * the extra state. Because no EDIT controls exist, PaintEditTexts draws their contents separately.
 */
#include "properties_scenes.h"

#include "ui/dialog_hit_test.h"
#include "ui/drawing.h"
#include "ui/properties_dialog.h"
#include "ui/sample_entries.h"

#include <string>

namespace {

constexpr int kScreenHeight = 1024;

}  // namespace

// Scales with the DPI: 521 at 96 and 1042 at 192.
int LaptopClientHeight(int dpi) { return MulDiv(560 - 39, dpi, 96); }

namespace {

// Fields shared by the scenes; each scene then overwrites what makes it different. path and
// rawPath start out equal, although the entry is marked as stored with the variable.
PluginEntry Sample(PluginType type, const std::wstring& name, const std::wstring& path) {
    PluginEntry entry;
    entry.type = type;
    entry.name = name;
    entry.path = path;
    entry.rawPath = path;
    entry.architecture = L"32+64";
    entry.version = L"2.4.1";
    entry.position = 2;
    entry.storedWithVariable = true;
    entry.inCommanderFolder = true;
    return entry;
}

PluginEntry ScenePlugin(PropertiesScene scene) {
    switch (scene) {
        case PropertiesScene::Lister: {
            PluginEntry e = Sample(Lister, L"ImageView", L"C:\\Program Files\\totalcmd\\plugins\\wlx\\ImageView\\ImageView.wlx64");
            e.detect = L"EXT=\"JPG\" | EXT=\"JPEG\" | EXT=\"PNG\" | (EXT=\"TIF\" & SIZE<50000000) | FORCE";
            // Differs from detect on purpose: JPG is in both, WEBP and AVIF only here.
            e.pluginDetect = L"EXT=\"JPG\" | EXT=\"WEBP\" | EXT=\"AVIF\"";
            return e;
        }
        case PropertiesScene::ListerText: {
            PluginEntry e = Sample(Lister, L"AudioPlayer", L"C:\\Program Files\\totalcmd\\plugins\\wlx\\AudioPlayer\\AudioPlayer.wlx64");
            e.detect = L"MULTIMEDIA & (EXT=\"MP3\" | EXT=\"FLAC\" | EXT=\"OGG\")";
            e.version.clear();
            return e;
        }
        case PropertiesScene::Packer: {
            PluginEntry e = Sample(Packer, L"TotalArchiver", L"C:\\Program Files\\totalcmd\\plugins\\wcx\\TotalArchiver\\TotalArchiver.wcx64");
            // Overlaps only partly with the active list: 7z, zip, tar and gz are in both, while
            // rar, arj, cab and iso are not active. rar is disabled as well, so several chip
            // states appear together.
            e.defaultExtensions = {L"7z", L"zip", L"rar", L"arj", L"cab", L"iso", L"tar", L"gz"};
            const wchar_t* active[] = {L"7z", L"zip", L"tar", L"gz", L"bz2", L"xz", L"lzma", L"wim", L"vhd", L"dmg",
                                       L"hfs", L"lzh", L"cpio", L"rpm", L"deb", L"squashfs", L"udf", L"xar", L"z",
                                       L"tgz", L"tbz2", L"txz", L"apfs", L"ntfs", L"fat", L"mbr", L"gpt"};
            for (const wchar_t* extension : active) {
                e.extensions.push_back(extension);
                // extensions and extensionValues run in parallel, so both get one item per pass.
                // Only zip carries a number before the path.
                e.extensionValues.push_back(std::wstring(extension) == L"zip" ? L"735," + e.rawPath : e.rawPath);
            }
            e.disabledExtensions = {L"rar", L"chm"};
            // Parallel to disabledExtensions in the same way: the first value belongs to rar, the
            // second to chm.
            e.disabledExtensionValues = {L"64," + e.rawPath, e.rawPath};
            return e;
        }
        case PropertiesScene::Content: {
            PluginEntry e = Sample(Content, L"ExifData", L"C:\\Program Files\\totalcmd\\plugins\\wdx\\ExifData\\ExifData.wdx");
            e.detect = L"EXT=\"JPG\" | EXT=\"TIF\" | EXT=\"NEF\"";
            e.enabled = false;
            e.version.clear();
            e.architecture = L"32";
            e.incompatible = true;
            return e;
        }
        case PropertiesScene::FileSystem:
        default: {
            PluginEntry e = Sample(FileSystem, L"FTP client", L"D:\\Tools\\Plugins\\ftp\\ftpclient.wfx64");
            e.architecture = L"64";
            // The path lies on another drive, so neither flag from Sample fits.
            e.storedWithVariable = e.inCommanderFolder = false;
            return e;
        }
    }
}

// The edits' text as the EDIT controls draw it: S8 in from the frame's sides, centred in S18.
void EditText(const CustomDialog& dialog, HDC dc, const RECT& frame, const std::wstring& text) {
    const int inset = ScaleForDpi(dialog.theme, 8), height = ScaleForDpi(dialog.theme, 18);
    // Centres the text line in the frame: at 96 DPI a frame 30 high leaves (30 - 18) / 2 = 6 above
    // it.
    const int top = frame.top + (frame.bottom - frame.top - height) / 2;
    DrawTextInRect(dc, text, {frame.left + inset, top, frame.right - inset, top + height}, dialog.theme.textColor,
                   dialog.theme.uiFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace

SIZE BuildPropertiesScene(CustomDialog& dialog, int themeMode, int dpi, PropertiesScene scene, bool laptop) {
    // One slot per scene, indexed by the enum value, so dialogs of different scenes can exist side
    // by side. Building the same scene again overwrites the entry an earlier dialog points to, and
    // a further scene needs a larger array.
    static PluginEntry entries[5];  // the record points at its entry while it is painted
    PluginEntry& entry = entries[static_cast<int>(scene)];
    entry = ScenePlugin(scene);
    BuildUiThemeForDpi(dialog.theme, nullptr, themeMode, dpi);
    const SIZE client =
        BuildPropertiesDialog(dialog, entry, 5, laptop ? LaptopClientHeight(dpi) : kScreenHeight);
    // Has to follow BuildPropertiesDialog, because scrolling and ticking work on the chips that
    // the build created.
    switch (scene) {
        case PropertiesScene::Lister:
            dialog.pluginIniPath = L"C:\\Program Files\\totalcmd\\plugins\\wlx\\ImageView\\ImageView.ini";
            dialog.hoveredChip = 1;
            break;
        case PropertiesScene::Packer:
            ScrollChips(dialog, 1);  // where there are more rows than shown
            dialog.chipChecked[3] = 1;  // arj, ticked by the user
            dialog.editText = L"tar.zst, pak";
            dialog.hoverCode = HitNoChips;
            break;
        case PropertiesScene::FileSystem:
            dialog.pluginIniPath = L"D:\\Tools\\Plugins\\ftp\\ftpclient.ini";
            dialog.hoverCode = HitOpenPluginIni;
            break;
        default:
            break;
    }
    return client;
}

SIZE BuildArchiverOnScreen(CustomDialog& dialog, int themeMode, int dpi, int workHeight) {
    // A single slot: the next call changes the entry under any dialog built by an earlier one.
    static PluginEntry entry;  // the record points at its entry while it is painted
    entry = ArchiverWith34Extensions();
    entry.name = L"TotalArchiver";
    entry.path = L"C:\\Program Files\\totalcmd\\plugins\\wcx\\TotalArchiver\\TotalArchiver.wcx64";
    BuildUiThemeForDpi(dialog.theme, nullptr, themeMode, dpi);
    // The dialog gets the work height less a part that grows with the DPI, 39 at 96 and 78 at 192.
    return BuildPropertiesDialog(dialog, entry, 5, workHeight - MulDiv(39, dpi, 96));
}

// Draws text only, no frame or background, so call it after the dialog itself has been painted. An
// edit that the dialog does not show is skipped.
void PaintEditTexts(const CustomDialog& dialog, HDC dc) {
    if (dialog.showTextEdit) EditText(dialog, dc, dialog.textEditRect, dialog.editText);
    if (dialog.showPosition) EditText(dialog, dc, dialog.positionEditRect, std::to_wstring(dialog.position));
}
