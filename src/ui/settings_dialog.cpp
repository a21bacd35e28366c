/*
 * Builds, lays out, runs and reads back the settings dialog. Each page function turns settings
 * into a DialogSection of rows, and BuildSettingsDialog puts the sections in the order of the
 * SettingsPage enum. LayoutSettingsDialog then gives each row its rectangles, and after an
 * accepted run ReadSettingsDialog fetches the values by page and row number. Those numbers are the
 * only link between a row and its setting, so adding, removing or moving a row or page means
 * changing ReadSettingsDialog as well. The theme has to be built before the layout, which uses its
 * DPI and fonts.
 */
#include "ui/settings_dialog.h"

#include "config/win_handles.h"
#include "settings/language.h"
#include "ui/build_info.h"
#include "ui/dialog_window.h"
#include "ui/drawing.h"

#include <algorithm>

namespace {

constexpr int kCleanUpButtonId = 0;

std::wstring T(const wchar_t* german, const wchar_t* english) { return UiText(german, english); }

// Starts from a choice row with a single option, the button's text, and then changes the kind so
// that LayoutRow gives it a button rectangle. The id tells the buttons of the dialog apart. The
// row's value is 0 and is not read back.
DialogItem ButtonItem(const wchar_t* germanLabel, const wchar_t* englishLabel, int id, const wchar_t* germanText,
                      const wchar_t* englishText) {
    DialogItem item = MakeChoiceItem(germanLabel, englishLabel, 0, {T(germanText, englishText)});
    item.kind = ItemButton;
    item.id = id;
    return item;
}

DialogSection AppearancePage(const ManagerSettings& s) {
    DialogSection page;
    page.title = T(L"Darstellung", L"Appearance");
    // The selected index is stored as the theme setting itself, so the order of these labels has
    // to match the numbers of ThemeMode.
    page.items.push_back(MakeChoiceItem(L"Design", L"Theme", s.theme,
                                        {T(L"Auto", L"Auto"), T(L"Hell", L"Light"), T(L"Dunkel", L"Dark"),
                                         T(L"Wie TC", L"Like TC")}));

    // The first two entries of the list are replaced by labels in the dialog's language. The size
    // check keeps a shorter list from being written past its end.
    std::vector<std::wstring> languages = LanguageChoiceList();
    if (languages.size() >= 2) {
        languages[0] = L"Auto";
        languages[1] = T(L"Wie TC", L"Like TC");
    }
    // A stored index can lie beyond the present list: index 7 with five entries becomes 4, and OK
    // then saves that 4. With an empty list `last` is 0, which keeps the bounds of std::clamp in
    // order.
    const int last = std::max(0, static_cast<int>(languages.size()) - 1);
    DialogItem language = MakeChoiceItem(L"Sprache", L"Language", std::clamp(s.languageIndex, 0, last), languages);
    // Only the kind differs from an ordinary choice row. As a cycle the control has a fixed width
    // of 150, where a choice row would need 84 for each language.
    language.kind = ItemCycle;
    page.items.push_back(language);

    page.items.push_back(MakeChoiceItem(L"Ansicht", L"View", s.view, {T(L"Gruppiert", L"Grouped"), T(L"Liste", L"List")}));
    page.items.push_back(MakeToggleItem(L"Liste: Typ (WLX, WCX, …) vor dem Namen anzeigen",
                                        L"List view: show the type (WLX, WCX, …) before the name", s.listShowType));
    page.items.push_back(MakeToggleItem(L"Liste: Positionsnummer vor dem Namen anzeigen",
                                        L"List view: show the position number before the name", s.listShowNumber));
    page.items.push_back(MakeToggleItem(L"Eintrag \"Einstellungen\" im Hauptordner anzeigen",
                                        L"Show the \"Settings\" entry in the main folder", s.showSettingsEntry));
    return page;
}

DialogSection InstallationPage(const ManagerSettings& s) {
    DialogSection page;
    page.title = T(L"Installation", L"Installation");
    page.items.push_back(MakeToggleItem(L"Pfad mit %COMMANDER_PATH% speichern (neue Plugins)",
                                        L"Use COMMANDER_PATH variable (new plugins)", s.storePathWithVariable));
    page.items.push_back(MakeToggleItem(L"Nur Dateien der eigenen Bitness kopieren (32 / 64 Bit)",
                                        L"Copy only the files matching this Total Commander (32 / 64 bit)",
                                        s.onlyOwnBitness));
    // Takes row 2 of this page but holds no setting, so ReadSettingsDialog reads only rows 0 and
    // 1.
    page.items.push_back(ButtonItem(L"Ungenutzte 32-/64-Bit-Dateien löschen", L"Delete unused 32/64-bit files",
                                    kCleanUpButtonId, L"Aufräumen", L"Clean up"));
    return page;
}

DialogSection NotificationsPage(const ManagerSettings& s) {
    DialogSection page;
    page.title = T(L"Benachrichtigungen", L"Notifications");
    page.items.push_back(MakeToggleItem(L"Rückfrage vor der Installation", L"Ask before installing", s.askBeforeInstall));
    page.items.push_back(MakeToggleItem(L"Bestätigung nach erfolgreicher Installation",
                                        L"Confirm after a successful installation", s.messageAfterInstall));
    page.items.push_back(MakeToggleItem(L"Rückfrage vor dem Löschen", L"Ask before deleting", s.askBeforeUninstall));
    page.items.push_back(MakeToggleItem(L"Bestätigung nach dem Löschen", L"Confirm after deleting", s.messageAfterUninstall));
    return page;
}

DialogSection OrderPage(const ManagerSettings& s) {
    DialogSection page;
    page.title = T(L"Reihenfolge", L"Order");
    // This button is row 0, which is why the settings of this page are read from row 1 onwards.
    page.items.push_back(ButtonItem(L"Reihenfolge mit der Maus ändern (Fenster)",
                                    L"Change the order with the mouse (window)", kOrderWindowButtonId, L"Öffnen", L"Open"));
    page.items.push_back(MakeToggleItem(L"Eintrag \"Reihenfolge\" im Hauptordner anzeigen",
                                        L"Show the \"Order\" entry in the main folder", s.showOrderEntry));
    page.items.push_back(MakeToggleItem(L"Ordner \"Nach Endung\" im Hauptordner anzeigen",
                                        L"Show the \"By extension\" folder in the main folder", s.showExtensionFolder));
    page.items.push_back(MakeToggleItem(
        L"Hoch / Runter mit Tastenkombination verschiebt Lister-, Inhalts- und Dateisystem-Plugins",
        L"Up / Down with a key combination moves lister, content and file system plugins", s.reorderHotkey));
    // With multiSelect the value is a set of bits, one for each option from the left, instead of
    // an index. The labels stand in the order Ctrl, Alt, Shift, while the stored flags have Alt
    // lowest, hence the conversion here and its counterpart in ReadSettingsDialog.
    DialogItem keys = MakeChoiceItem(L"Tastenkombination", L"Key combination", ChoiceBitsFromModifiers(s.reorderKeys),
                                     {T(L"Strg", L"Ctrl"), L"Alt", T(L"Umschalt", L"Shift")});
    keys.multiSelect = true;
    page.items.push_back(keys);
    page.items.push_back(MakeToggleItem(L"Strg+Entf aktiviert / deaktiviert das Plugin unter dem Cursor",
                                        L"Ctrl+Del enables / disables the plugin under the cursor", s.toggleHotkey));
    return page;
}

DialogSection InfoPage(const std::wstring& settingsFilePath, const MakerInfo& maker) {
    DialogSection page;
    page.title = L"Info";
    page.description = T(L"Verwaltet die Plugins von Total Commander als Dateisystem: installieren, deinstallieren, "
                         L"aktivieren, deaktivieren, die Reihenfolge ändern und die Dateitypen von Packern bearbeiten.",
                         L"Manages Total Commander plugins as a file system: install, uninstall, enable, disable, change "
                         L"the order and edit the file types of packers.");
    page.items.push_back(MakeInfoItem(L"Version", L"Version", kShownVersion, ItemText));
    page.items.push_back(MakeInfoItem(L"Entwickler", L"Developer", maker.name, ItemText));
    // Without a website the row is left out and the rows below move up. That is harmless on this
    // page, because none of its rows is read back by position.
    if (!maker.website.empty()) page.items.push_back(MakeInfoItem(L"Website", L"Website", maker.website, ItemLink));
    // Without a path a plain text row with a dash takes its place, so there is no Open button that
    // would have nothing to open.
    if (settingsFilePath.empty()) {
        page.items.push_back(MakeInfoItem(L"Einstellungsdatei", L"Settings file", L"\u2013", ItemText));
    } else {
        DialogItem file = MakeInfoItem(L"Einstellungsdatei", L"Settings file", settingsFilePath, ItemFilePath);
        // The added option is the label of the button for which LayoutRow reserves buttonRect.
        file.options.push_back(T(L"Öffnen", L"Open"));
        page.items.push_back(file);
    }
    return page;
}

// The rectangles of one row whose top is y, for a client of width W.
void LayoutRow(const CustomDialog& dialog, DialogItem& item, int y, int width, HDC measureDc) {
    auto s = [&dialog](int v) { return ScaleForDpi(dialog.theme, v); };
    const int margin = s(24), rowHeight = s(46);
    // Right edge of the controls, 16 inside the card. At 96 DPI and a width of 680 this is 640.
    const int right = width - margin - s(16);
    item.rowRect = {margin, y, width - margin, y + rowHeight};
    // Gives a rectangle from `left` to the common right edge, centred vertically in the row. A
    // switch 22 high in a row of 46 starts 12 below the row's top.
    auto centred = [&](int left, int height) {
        const int top = y + (rowHeight - height) / 2;
        return RECT{left, top, right, top + height};
    };
    switch (item.kind) {
        case ItemToggle:
            item.controlRect = centred(right - s(44), s(22));
            break;
        case ItemChoice:
            // Each option gets a segment of 84, so the four theme options take 336 and reach from
            // 304 to 640 at 96 DPI. More options make the control grow to the left, towards the
            // row's label.
            item.controlRect = centred(right - s(84) * static_cast<int>(item.options.size()), s(30));
            break;
        case ItemButton:
            item.controlRect = centred(right - s(110), s(30));
            break;
        case ItemCycle:
            item.controlRect = centred(right - s(150), s(30));
            break;
        case ItemText:
            item.controlRect = {margin + s(150), y, right, y + rowHeight};
            break;
        case ItemLink: {
            // The link first reaches to the right edge and is then cut to the measured width of
            // its text, so that the empty space behind it is not part of the link. A longer text
            // stays limited to the right edge.
            item.controlRect = centred(margin + s(150), s(20));
            const std::wstring& text = item.options.empty() ? std::wstring() : item.options[0];
            item.controlRect.right =
                std::min(right, static_cast<int>(item.controlRect.left) + MeasureTextWidth(measureDc, text, dialog.theme.uiFont));
            break;
        }
        case ItemFilePath:
            // The button is placed first because the path ends 12 to the left of it. At 96 DPI the
            // button spans 556 to 640 and the path 174 to 544.
            item.buttonRect = centred(right - s(84), s(30));
            item.controlRect = {margin + s(150), y, item.buttonRect.left - s(12), y + rowHeight};
            break;
        default:
            break;
    }
}

}  // namespace

// Moves bit 0 to bit 1 and bit 1 to bit 0, keeps bit 2 and drops all higher bits. Ctrl+Shift is 6
// as modifier flags and becomes 5, the first and third option. Applied twice, it gives back the
// original three bits.
int ChoiceBitsFromModifiers(int keys) { return ((keys << 1) & 2) | ((keys >> 1) & 1) | (keys & 4); }
int ModifiersFromChoiceBits(int bits) { return ChoiceBitsFromModifiers(bits); }  // the same swap of bits 0 and 1

void BuildSettingsDialog(CustomDialog& dialog, const ManagerSettings& settings, const std::wstring& settingsFilePath,
                         const MakerInfo& maker) {
    dialog.title = L"Tovrel";
    dialog.caption = T(L"Einstellungen", L"Settings");
    dialog.subtitle = std::wstring(L"Version ") + kShownVersion;
    dialog.paged = true;
    // The order must be that of SettingsPage, since ReadSettingsDialog uses the enum values as
    // indices into this list.
    dialog.sections = {AppearancePage(settings), InstallationPage(settings), NotificationsPage(settings),
                       OrderPage(settings), InfoPage(settingsFilePath, maker)};
}

SIZE LayoutSettingsDialog(CustomDialog& dialog) {
    auto s = [&dialog](int v) { return ScaleForDpi(dialog.theme, v); };
    const int width = s(680), margin = s(24), rowHeight = s(46);
    const int tabsTop = margin + s(64);
    const int contentTop = tabsTop + s(36) + s(8);

    // The tab rectangles have room for kMaxPageTabs entries, so further sections would get no tab.
    // The integer division can leave a few pixels free at the right: 632 / 5 gives 126 and leaves
    // 2.
    const int pages = std::min(static_cast<int>(dialog.sections.size()), kMaxPageTabs);
    const int tabWidth = pages > 0 ? (width - 2 * margin) / pages : 0;
    for (int i = 0; i < pages; ++i)
        dialog.pageTabRects[i] = {margin + i * tabWidth, tabsTop, margin + (i + 1) * tabWidth, tabsTop + s(36)};

    // The dialog's window does not exist yet, as its size is what is being worked out here. Text
    // is therefore measured in a memory DC.
    MemoryDc measure(CreateCompatibleDC(nullptr));
    int lowestCard = contentTop;
    // All pages start at the same contentTop and are laid out in full, whichever is shown. The
    // lowest card end among them decides where the buttons go, so OK and Cancel stay in place when
    // the page changes.
    for (DialogSection& page : dialog.sections) {
        int y = contentTop;
        // Only a page with a description moves its card down, by the height of the wrapped text
        // plus a gap of 12.
        if (!page.description.empty()) {
            const int height = MeasureWrappedTextHeight(measure.Get(), page.description, dialog.theme.uiFont,
                                                        width - 2 * margin);
            page.descriptionRect = {margin, contentTop, width - margin, contentTop + height};
            y = page.descriptionRect.bottom + s(12);
        }
        const int firstRow = y;
        for (DialogItem& item : page.items) {
            LayoutRow(dialog, item, y, width, measure.Get());
            y += rowHeight;
        }
        page.cardRect = {margin, firstRow, width - margin, y};
        lowestCard = std::max(lowestCard, y);
    }

    // At 96 DPI six rows from 132 end at 408. If no page reaches lower, the buttons span 428 to
    // 460 and the client area is 480 high.
    const int buttonTop = lowestCard + s(20), buttonBottom = buttonTop + s(32);
    dialog.okRect = {width - 2 * s(96) - margin - s(8), buttonTop, width - s(96) - margin - s(8), buttonBottom};
    dialog.cancelRect = {width - s(96) - margin, buttonTop, width - margin, buttonBottom};
    return {width, buttonBottom + s(20)};
}

void ReadSettingsDialog(const CustomDialog& dialog, ManagerSettings& settings) {
    // The indices are not checked, so the dialog must have been filled by BuildSettingsDialog.
    // Choice rows give their index, and switches are turned into bool by comparing with 0.
    auto value = [&dialog](int page, int item) { return dialog.sections[page].items[item].value; };
    settings.theme = value(PageAppearance, 0);
    settings.languageIndex = value(PageAppearance, 1);
    settings.view = value(PageAppearance, 2);
    settings.listShowType = value(PageAppearance, 3) != 0;
    settings.listShowNumber = value(PageAppearance, 4) != 0;
    settings.showSettingsEntry = value(PageAppearance, 5) != 0;
    settings.storePathWithVariable = value(PageInstallation, 0) != 0;
    settings.onlyOwnBitness = value(PageInstallation, 1) != 0;
    settings.askBeforeInstall = value(PageNotifications, 0) != 0;
    settings.messageAfterInstall = value(PageNotifications, 1) != 0;
    settings.askBeforeUninstall = value(PageNotifications, 2) != 0;
    settings.messageAfterUninstall = value(PageNotifications, 3) != 0;
    settings.showOrderEntry = value(PageOrder, 1) != 0;
    settings.showExtensionFolder = value(PageOrder, 2) != 0;
    settings.reorderHotkey = value(PageOrder, 3) != 0;
    settings.reorderKeys = ModifiersFromChoiceBits(value(PageOrder, 4));
    settings.toggleHotkey = value(PageOrder, 5) != 0;
}

bool ShowSettingsDialog(HWND parent, ManagerSettings& settings, const std::wstring& settingsFilePath) {
    CustomDialog dialog;
    // The colours come from the live settings, not from the record being edited, which may hold a
    // different theme.
    BuildUiTheme(dialog.theme, parent, CurrentSettings().theme);
    BuildSettingsDialog(dialog, settings, settingsFilePath);
    const SIZE client = LayoutSettingsDialog(dialog);
    RunCustomDialog(dialog, parent, client.cx, client.cy);
    // Leaving here keeps the caller's record untouched, because the rows hold their own copies of
    // the values until ReadSettingsDialog.
    if (!dialog.accepted) return false;
    ReadSettingsDialog(dialog, settings);
    return true;
}
