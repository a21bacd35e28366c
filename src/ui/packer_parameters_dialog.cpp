/*
 * Edits the capability flags one packer extension stores: one integer is spread over switches and
 * put together again afterwards. EditPackerParameters picks the value to start from, the chip's
 * own or else the plugin's, and ShowPackerParametersDialog builds the theme, the record and the
 * layout in that order and runs the dialog. PackerParametersResultOf then turns the switches back
 * into flags or a negative code, and StorePackerParametersResult puts that into the chip. What
 * ties building to reading back is the item id, which holds the switch's bit.
 */
#include "ui/packer_parameters_dialog.h"

#include "host_link/host.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "ui/dialog_window.h"

namespace {

// The capability switches in the order shown; the id of each switch is its bit.
struct PackerCapability {
    int bit;
    const wchar_t* german;
    const wchar_t* english;
};

// The bits together are exactly kPackerCapsMask (0x3FF), and the two must change together: a row
// outside the mask could not be switched off, and a mask bit without a row would be lost from the
// flags on OK.
const PackerCapability kCapabilities[] = {
    {0x1, L"Kann neue Archive erstellen", L"Can create new archives"},
    {0x2, L"Kann bestehende Archive ändern", L"Can modify existing archives"},
    {0x4, L"Archiv kann mehrere Dateien enthalten", L"Archive can contain multiple files"},
    {0x8, L"Kann Dateien löschen", L"Can delete files"},
    {0x10, L"Hat einen Optionen-Dialog", L"Has options dialog"},
    {0x20, L"Unterstützt Packen im Speicher", L"Supports packing in memory"},
    {0x40, L"Erkennt den Archivtyp am Inhalt", L"Detects archive type by content"},
    {0x80, L"Erlaubt Textsuche in Archiven", L"Allows searching for text in archives"},
    {0x100, L"Nicht mit Enter öffnen, sondern mit Strg+Bild\u2193", L"Don't open with Enter but with Ctrl+PgDn"},
    {0x200, L"Unterstützt Verschlüsselung", L"Supports encryption"},
};

// Two blanks, a middle dot, two blanks.
constexpr wchar_t kSubtitleSeparator[] = L"  \u00B7  ";

}  // namespace

int ReportedPackerCaps(const PluginEntry& plugin, unsigned short ownMachine) {
    return QueryPackerCaps(OwnBitnessPluginFile(plugin.path, ownMachine), ownMachine);
}

std::wstring PackerDefaultsUnknownText() {
    return UiText(L"Das Plugin lässt sich in diesem Total Commander nicht laden, seine Standardwerte sind unbekannt.",
                  L"The plugin cannot be loaded in this Total Commander, so its default values are unknown.");
}

void BuildPackerParametersDialog(CustomDialog& dialog, const PluginEntry& plugin, const std::wstring& extension,
                                 int current, int reported) {
    // The record keeps a pointer, so the entry must outlive the dialog.
    dialog.plugin = &plugin;
    dialog.paged = true;
    dialog.packerParametersMode = true;
    dialog.pluginPackerCaps = reported;
    dialog.title = dialog.caption = UiText(L"Packer-Parameter", L"Packer parameters");
    // The flags stand here in decimal: a plugin named Sample, extension zip and flags 5 give
    // "Sample  ·  .zip  ·  5".
    dialog.subtitle = plugin.name + kSubtitleSeparator + L"." + extension + kSubtitleSeparator + std::to_wstring(current);

    DialogSection page;
    for (const PackerCapability& capability : kCapabilities) {
        // Flags of 5 (0x1 + 0x4) turn on the first and the third switch.
        DialogItem item = MakeToggleItem(capability.german, capability.english, (current & capability.bit) != 0);
        item.id = capability.bit;
        page.items.push_back(item);
    }
    // 0 is a real answer of the plugin and gets its button as well; only a negative value means
    // that nothing was reported.
    if (reported >= 0) {
        // The Default button: the framework sets the switches to the plugin's own flags.
        DialogItem button = MakeChoiceItem(L"Wert, den das Plugin selbst meldet", L"Value the plugin reports itself", 0,
                                           {UiText(L"Standard", L"Default")});
        // Made as a choice, then turned into a button. Reading back takes only ItemToggle items,
        // so this row never adds to the flags.
        button.kind = ItemButton;
        button.id = 0;
        button.label += L": " + std::to_wstring(reported);
        page.items.push_back(button);
    }
    // One page only: PackerParametersResultOf reads sections[0] and no other.
    dialog.sections = {page};
}

namespace {

// The rows' height and the gaps above and below the buttons, at 96 DPI.
struct ParameterSpacing {
    int rowHeight, beforeButtons, bottom;
};
constexpr ParameterSpacing kOrdinaryParameters = {36, 20, 20};
constexpr ParameterSpacing kCompactParameters = {32, 16, 16};  // fits a work area of 560 at 96 DPI

// Works from top to bottom and returns the client size. With ten switches and the Default row at
// 96 DPI, the ordinary spacing gives 88 + 11 * 36 + 20 + 32 + 20 = 556 high, the compact one 88 +
// 11 * 32 + 16 + 32 + 16 = 504.
SIZE LayOutParameters(CustomDialog& dialog, const ParameterSpacing& space) {
    auto s = [&dialog](int v) { return ScaleForDpi(dialog.theme, v); };
    const int width = s(520), margin = s(24), rowHeight = s(space.rowHeight);
    const int controlRight = width - margin - s(16);
    const int top = margin + s(64);
    int y = top;
    for (DialogSection& page : dialog.sections) {
        // Pages share the same place, so each starts at the top again; the buttons follow the end
        // of the last one.
        y = top;
        for (DialogItem& item : page.items) {
            item.rowRect = {margin, y, width - margin, y + rowHeight};
            // A switch of 44 x 22, the Default button 110 x 28, centred in the row.
            const bool button = item.kind == ItemButton;
            const int controlWidth = button ? s(110) : s(44), controlHeight = button ? s(28) : s(22);
            const int controlTop = y + (rowHeight - controlHeight) / 2;
            item.controlRect = {controlRight - controlWidth, controlTop, controlRight, controlTop + controlHeight};
            y += rowHeight;
        }
        page.cardRect = {margin, top, width - margin, y};
    }
    const int buttonTop = y + s(space.beforeButtons), buttonBottom = buttonTop + s(32);
    // At 96 DPI, OK spans 296 to 392 and Cancel 400 to 496, which leaves the margin of 24 at the
    // right.
    dialog.okRect = {width - margin - s(8) - 2 * s(96), buttonTop, width - margin - s(8) - s(96), buttonBottom};
    dialog.cancelRect = {width - margin - s(96), buttonTop, width - margin, buttonBottom};
    return {width, buttonBottom + s(space.bottom)};
}

}  // namespace

SIZE LayoutPackerParametersDialog(CustomDialog& dialog, int maxClientHeight) {
    dialog.compact = false;
    const SIZE ordinary = LayOutParameters(dialog, kOrdinaryParameters);
    if (ordinary.cy <= maxClientHeight) return ordinary;
    // The second pass overwrites every rectangle of the first. Its size is returned even when it
    // is still higher than the limit.
    dialog.compact = true;
    return LayOutParameters(dialog, kCompactParameters);
}

int PackerParametersResultOf(const CustomDialog& dialog, int current, int reported, bool hasOwnFlags) {
    if (!dialog.accepted) return kPackerParametersCancelled;
    // The test for a positive value matters: -1 has all bits set, so masking it would leave every
    // high bit on. A current of 0x401 keeps 0x400 here, and the switches decide about 0x1.
    int flags = current > 0 ? current & ~kPackerCapsMask : 0;  // bits without a switch pass through
    if (!dialog.sections.empty()) {
        for (const DialogItem& item : dialog.sections[0].items) {
            if (item.kind == ItemToggle && item.value != 0) flags |= item.id;
        }
    }
    // Must come before the comparison with the reported value: an extension that stores 5 while
    // the plugin also reports 5 keeps its 5 when nothing was changed. Without own flags, an
    // unchanged OK stores none.
    if (flags == current) return hasOwnFlags ? current : kPackerNoOwnFlags;
    if (reported >= 0 && flags == reported) return kPackerNoOwnFlags;
    return flags;
}

void StorePackerParametersResult(CustomDialog& propertiesDialog, int chip, int result) {
    CustomDialog& d = propertiesDialog;
    if (chip < 0 || chip >= static_cast<int>(d.chipPackerFlags.size()) ||
        chip >= static_cast<int>(d.chipFlagsChanged.size()))
        return;
    // Compared with what the chip holds now, so OK without a change does not mark it.
    // kPackerNoOwnFlags counts as a change only for a chip that has flags.
    if (result == kPackerParametersCancelled || result == d.chipPackerFlags[chip]) return;
    d.chipPackerFlags[chip] = result;
    d.chipFlagsChanged[chip] = 1;  // stays set, also when a later change restores the first value
}

int ShowPackerParametersDialog(HWND parent, const PluginEntry& plugin, const std::wstring& extension, int current,
                               int reported, bool hasOwnFlags) {
    CustomDialog dialog;
    BuildUiTheme(dialog.theme, parent, CurrentSettings().theme);
    BuildPackerParametersDialog(dialog, plugin, extension, current, reported);
    const SIZE client = LayoutPackerParametersDialog(dialog, MaxDialogClientHeight(parent));
    RunCustomDialog(dialog, parent, client.cx, client.cy);
    return PackerParametersResultOf(dialog, current, reported, hasOwnFlags);
}

void EditPackerParameters(CustomDialog& propertiesDialog, int chip) {
    CustomDialog& d = propertiesDialog;
    if (!d.plugin || chip < 0 || chip >= static_cast<int>(d.chipLabels.size())) return;
    // A chip without an entry in the flag lists stores no flags and is not changed yet.
    if (d.chipPackerFlags.size() < d.chipLabels.size()) d.chipPackerFlags.resize(d.chipLabels.size(), kPackerNoOwnFlags);
    // Both lists are as long as the labels from here on, which makes the access by chip index
    // below valid.
    if (d.chipFlagsChanged.size() < d.chipLabels.size()) d.chipFlagsChanged.resize(d.chipLabels.size(), 0);

    const int reported = ReportedPackerCaps(*d.plugin);
    const int stored = d.chipPackerFlags[chip];
    // With neither value known there is nothing to set the switches from, so the dialog is not
    // opened.
    if (stored < 0 && reported < 0) {
        MessageBoxW(d.hwnd, PackerDefaultsUnknownText().c_str(), kRootName, MB_ICONINFORMATION);
        return;
    }
    // A stored 0 counts as own flags: all switches start off, even when the plugin reports
    // something else.
    const int current = stored >= 0 ? stored : reported;
    const std::wstring extension = d.chipLabels[chip];
    const int result = ShowPackerParametersDialog(d.hwnd, *d.plugin, extension, current, reported, stored >= 0);
    StorePackerParametersResult(d, chip, result);
}
