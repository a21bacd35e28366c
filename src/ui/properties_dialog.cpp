/*
 * Turns a plugin entry into the record of the properties dialog, and the finished record into the
 * user's choices. FillContents decides by plugin type whether the extensions become chips, a
 * detect string becomes chips plus remaining text or text alone, or neither is shown; the layout
 * then measures what was filled in. The chips live in parallel lists (label, tick, lock and, for
 * packers, flags and change mark), so one index must mean the same chip in each of them.
 * ShowPropertiesDialog runs the steps in their required order: theme, contents and layout, ini
 * path, brush, dialog, result.
 */
#include "ui/properties_dialog.h"

#include "config/detect_string.h"
#include "config/packer_extensions.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/info_page.h"
#include "ui/dialog_window.h"
#include "ui/properties_layout.h"

namespace {

// U+2013, the version of a plugin that has none.
const wchar_t kNoVersion[] = L"\u2013";

std::wstring T(const wchar_t* german, const wchar_t* english) { return UiText(german, english); }

// Returns the index of the first chip with this text, ignoring case, or -1. Callers append only on
// -1, which keeps an extension from getting two chips.
int FindChip(const CustomDialog& dialog, const std::wstring& text) {
    for (size_t i = 0; i < dialog.chipLabels.size(); ++i)
        if (EqualsIgnoreCase(dialog.chipLabels[i], text)) return static_cast<int>(i);
    return -1;
}

// Grows the three lists together so that their indexes stay aligned. The flag lists are not
// touched: PackerChips sizes them once its chips are complete.
void AppendChip(CustomDialog& dialog, const std::wstring& text, bool ticked, bool locked) {
    dialog.chipLabels.push_back(text);
    dialog.chipChecked.push_back(ticked ? 1 : 0);
    dialog.chipLocked.push_back(locked ? 1 : 0);
}

std::vector<InfoRow> InfoRows(const PluginEntry& entry, bool withPosition) {
    std::wstring architecture = T(L"Datei fehlt", L"File missing");
    // A missing file is reported as just that; whether it would fit is not mentioned then.
    if (!entry.missing) {
        architecture = entry.architecture;
        if (entry.incompatible)
            architecture += T(L"  \u2013 passt nicht zu diesem Total Commander", L"  \u2013 does not fit this Total Commander");
    }
    std::vector<InfoRow> rows = {{T(L"Datei", L"File"), entry.path, true},
                                 {L"Version", entry.version.empty() ? kNoVersion : entry.version},
                                 {T(L"Architektur", L"Architecture"), architecture}};
    // Has to stay the last row, because the layout places the position edit at the last row's top.
    if (withPosition) rows.push_back({T(L"Position", L"Position"), L""});  // the edit sits in this row
    return rows;
}

// A packer's chips: the pluginst.inf defaults, the registered extensions (ticked) and the disabled
// ones, each once, with the flags each stores.
void PackerChips(CustomDialog& dialog, const PluginEntry& entry) {
    // The order of the merges sets the order of the chips. Defaults zip and 7z with the registered
    // ZIP and rar give zip (ticked), 7z (not ticked) and rar (ticked); a disabled extension that
    // is also registered keeps its tick.
    MergeChips(dialog, entry.defaultExtensions, false);
    MergeChips(dialog, entry.extensions, true);
    MergeChips(dialog, entry.disabledExtensions, false);
    // Only after the last merge is the number of chips final; -1 means that the chip stores no
    // flags.
    dialog.chipPackerFlags.assign(dialog.chipLabels.size(), -1);
    dialog.chipFlagsChanged.assign(dialog.chipLabels.size(), 0);

    auto storedFlags = [](const std::vector<std::wstring>& extensions, const std::vector<std::wstring>& values,
                          const std::wstring& chip, int32_t& flags) {
        for (size_t j = 0; j < extensions.size() && j < values.size(); ++j)
            if (EqualsIgnoreCase(extensions[j], chip)) ParsePackerFlags(values[j], flags);  // a later line wins
    };
    for (size_t i = 0; i < dialog.chipLabels.size(); ++i) {
        int32_t flags = -1;
        storedFlags(entry.extensions, entry.extensionValues, dialog.chipLabels[i], flags);
        // The flags of a registered line win; those of a disabled line count only where the first
        // search found none. A stored 0 is found and ends the search.
        if (flags < 0) storedFlags(entry.disabledExtensions, entry.disabledExtensionValues, dialog.chipLabels[i], flags);
        dialog.chipPackerFlags[i] = flags;
    }
}

// A lister's or content plugin's detect string, as chips plus further conditions when it is a list
// of alternatives that names extensions (or the plugin reports some), else as one text.
void DetectStringChipsOrText(CustomDialog& dialog, const PluginEntry& entry) {
    const DetectModel model = ParseDetectString(entry.detect);
    const std::vector<std::wstring> locked = ExtensionsInDetectString(JoinDetectTerms(model.otherTerms));
    const std::vector<std::wstring> offered = ExtensionsInDetectString(entry.pluginDetect);
    // Chips need a string that the parser calls simple and an extension from at least one of the
    // three sources; otherwise there would be no chip to show.
    dialog.detectByExtensions =
        model.simple && (!model.extensions.empty() || !locked.empty() || !offered.empty());
    if (!dialog.detectByExtensions) {
        dialog.editLabel = T(L"Erkennungs-String (Detect String)", L"Detect string");
        dialog.editHint = T(L"Leer = Plugin wird für jede Datei angeboten. Beispiel: EXT=\"XML\" | EXT=\"JSON\"",
                            L"Empty = plugin is offered for every file. Example: EXT=\"XML\" | EXT=\"JSON\"");
        // Here the edit holds the whole detect string, in the chip form only the remaining terms.
        // The result carries detectByExtensions, so the two can be told apart.
        dialog.editText = entry.detect;
        return;
    }
    // The first group to name an extension decides its state: plain terms are ticked, those inside
    // conditions ticked and locked, and those only the plugin reports start unticked.
    for (const std::wstring& extension : model.extensions)
        if (FindChip(dialog, extension) < 0) AppendChip(dialog, extension, true, false);
    // An extension that is also a plain term stays an ordinary chip; one only inside a condition is
    // shown ticked and locked.
    for (const std::wstring& extension : locked)
        if (FindChip(dialog, extension) < 0) AppendChip(dialog, extension, true, true);
    for (const std::wstring& extension : offered)
        if (FindChip(dialog, extension) < 0) AppendChip(dialog, extension, false, false);

    dialog.editLabel = T(L"Weitere Bedingungen (Detect String)", L"Further conditions (detect string)");
    dialog.editHint = T(L"Übrige Terme, getrennt durch |, z. B. FORCE oder SIZE<1000000",
                        L"Remaining terms separated by |, e.g. FORCE or SIZE<1000000");
    // The plain extensions are left out because their chips stand for them; the locked ones are
    // still part of this text.
    dialog.editText = JoinDetectTerms(model.otherTerms);
}

void ChipHeader(CustomDialog& dialog) {
    dialog.chipHeader = dialog.packerChips
                            ? T(L"Registriert für (Endungen) – Rechtsklick: Parameter",
                                L"Registered for (extensions) – right-click: parameters")
                            : T(L"Registriert für (Endungen)", L"Registered for (extensions)");
    // One locked chip is enough to change the header. Packer chips come from MergeChips, which
    // appends them unlocked, so their right-click hint stays.
    for (unsigned char locked : dialog.chipLocked) {
        if (!locked) continue;
        dialog.chipHeader = T(L"Registriert für – abgeblendet: Teil eines Ausdrucks mit Bedingung",
                              L"Registered for – dimmed: part of an expression with conditions");
        break;
    }
}

void FillContents(CustomDialog& dialog, const PluginEntry& entry, int positionCount) {
    dialog.plugin = &entry;
    dialog.enabled = entry.enabled;
    dialog.title = entry.name;
    dialog.subtitle = PluginTypeDisplayName(entry.type);

    // Packers and disabled plugins get no position. InfoRows below depends on this value for its
    // extra row.
    dialog.showPosition = entry.enabled && entry.type != Packer && positionCount > 0;
    if (dialog.showPosition) {
        dialog.positionCount = positionCount;
        dialog.position = entry.position;
    }
    dialog.infoRows = InfoRows(entry, dialog.showPosition);

    dialog.useCommanderPath = entry.storedWithVariable;
    dialog.showCommanderPathToggle = entry.inCommanderFolder;

    dialog.packerChips = entry.type == Packer;
    switch (entry.type) {
        case Packer:
            PackerChips(dialog, entry);
            dialog.showTextEdit = true;
            dialog.editLabel = T(L"Weitere Endungen", L"More extensions");
            dialog.editHint = T(L"Durch Komma getrennt, zum Beispiel: zip, 7z, rar",
                                L"Separated by commas, for example: zip, 7z, rar");
            break;
        case Lister:
        case Content:
            dialog.showTextEdit = true;
            DetectStringChipsOrText(dialog, entry);
            break;
        default:  // file systems: no chips, no edit
            break;
    }
    // Needs the switch above to have run, since DetectStringChipsOrText sets detectByExtensions.
    dialog.showChips = dialog.packerChips || dialog.detectByExtensions;
    if (dialog.showChips) ChipHeader(dialog);
}

// Deletes the brush of the edits when the dialog is over.
struct EditBrush {
    GdiObject brush;
    // Reads the colour from the theme, which must be built by now. The dialog only borrows the
    // handle, so this object has to live until RunCustomDialog has returned.
    explicit EditBrush(CustomDialog& dialog) : brush(CreateSolidBrush(dialog.theme.controlColor)) {
        dialog.editBrush = static_cast<HBRUSH>(brush.Get());
    }
};

}  // namespace

void MergeChips(CustomDialog& dialog, const std::vector<std::wstring>& extensions, bool ticked) {
    for (const std::wstring& text : extensions) {
        bool found = false;
        for (size_t i = 0; i < dialog.chipLabels.size(); ++i) {
            if (!EqualsIgnoreCase(dialog.chipLabels[i], text)) continue;
            found = true;
            if (ticked) dialog.chipChecked[i] = 1;
        }
        // A repeated extension within the same list is found on its next turn, because the chip
        // appended here is already in the labels.
        if (!found) AppendChip(dialog, text, ticked, false);
    }
}

SIZE BuildPropertiesDialog(CustomDialog& dialog, const PluginEntry& entry, int positionCount, int maxClientHeight) {
    // Filling comes first: the layout counts the info rows and chips and measures the chip labels
    // and the hint.
    FillContents(dialog, entry, positionCount);
    return LayoutPropertiesDialog(dialog, maxClientHeight);
}

PropertiesResult ReadPropertiesResult(const CustomDialog& dialog) {
    PropertiesResult result;
    result.accepted = dialog.accepted;
    result.enabled = dialog.enabled;
    result.editText = dialog.editText;
    // -1 tells the caller that no position was offered.
    result.newPosition = dialog.showPosition ? dialog.position : -1;
    result.detectByExtensions = dialog.detectByExtensions;
    result.useCommanderPath = dialog.useCommanderPath;
    result.uninstallRequested = dialog.uninstallRequested;
    result.openFolderRequested = dialog.openFolderRequested;
    for (size_t i = 0; i < dialog.chipLabels.size(); ++i) {
        // A locked chip is neither kept nor removed, as its extension belongs to a condition in
        // the edit text.
        if (i < dialog.chipLocked.size() && dialog.chipLocked[i]) continue;
        const bool ticked = i < dialog.chipChecked.size() && dialog.chipChecked[i];
        (ticked ? result.keptExtensions : result.removedExtensions).push_back(dialog.chipLabels[i]);
    }
    // Changes are reported whether or not the chip is ticked; a value of -1 means that the
    // extension gives up its own flags.
    if (dialog.packerChips) {
        for (size_t i = 0; i < dialog.chipLabels.size(); ++i)
            if (i < dialog.chipFlagsChanged.size() && dialog.chipFlagsChanged[i] && i < dialog.chipPackerFlags.size())
                result.packerFlagChanges.push_back({dialog.chipLabels[i], dialog.chipPackerFlags[i]});
    }
    return result;
}

PropertiesResult ShowPropertiesDialog(HWND parent, const PluginEntry& entry, int positionCount) {
    CustomDialog dialog;
    BuildUiTheme(dialog.theme, parent, CurrentSettings().theme);
    const SIZE client = BuildPropertiesDialog(dialog, entry, positionCount, MaxDialogClientHeight(parent));
    dialog.pluginIniPath = FindPluginIni(entry.path);
    // Declared after the dialog, so it is destroyed before it, but only once the dialog has ended
    // and the result is read.
    const EditBrush brush(dialog);
    RunCustomDialog(dialog, parent, client.cx, client.cy);
    return ReadPropertiesResult(dialog);
}

std::wstring FindPluginIni(const std::wstring& pluginPath) {
    const size_t separator = pluginPath.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::wstring();
    const std::wstring folder = pluginPath.substr(0, separator);
    const std::wstring name = pluginPath.substr(separator + 1);
    // A name without a dot is taken whole.
    std::wstring base = name.substr(0, name.find_last_of(L'.'));
    // Both sample.wcx64 and sample64.wcx64 look for sample.ini. A plugin named just 64 keeps its
    // name, which would otherwise become empty.
    if (base.size() > 2 && EndsWithIgnoreCase(base, L"64")) base.resize(base.size() - 2);

    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((folder + L"\\*.ini").c_str(), &data));
    if (!find) return std::wstring();
    std::vector<std::wstring> found;
    do {
        const std::wstring file = data.cFileName;
        // The ending is checked again because Windows also matches a pattern against short 8.3
        // names, so *.ini can return a file with a longer extension.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && file.size() > 3 &&
            EndsWithIgnoreCase(file, L".ini"))
            found.push_back(file);
    } while (FindNextFileW(find.Get(), &data));

    // Searched only after the whole folder is listed, as the file named after the plugin may come
    // behind others.
    for (const std::wstring& file : found)
        if (EqualsIgnoreCase(file, base + L".ini")) return folder + L"\\" + file;
    // With a.ini and b.ini and neither named after the plugin, the choice would be arbitrary, so
    // the result is empty.
    return found.size() == 1 ? folder + L"\\" + found[0] : std::wstring();
}
