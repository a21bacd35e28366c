#include "exports/properties_apply.h"

#include "config/detect_string.h"
#include "config/packer_extensions.h"
#include "config/plugin_order.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "host_link/host.h"
#include "install/install_files.h"
#include "settings/language.h"
#include "tree/listings.h"

#include <algorithm>

namespace {

bool ContainsIgnoreCase(const std::vector<std::wstring>& list, const std::wstring& text) {
    return std::any_of(list.begin(), list.end(), [&](const std::wstring& item) { return EqualsIgnoreCase(item, text); });
}

// The detect string of the chips view: the ticked extensions (and EXT terms typed into the edit)
// with the edited further conditions. Unchanged when those match the stored string, so that its
// own spelling stays. False when it would come out empty.
bool ChipsDetectString(const PluginEntry& entry, const PropertiesResult& result, std::wstring& detect) {
    const DetectModel edited = ParseDetectString(result.editText);
    const DetectModel stored = ParseDetectString(entry.detect);
    std::vector<std::wstring> ticked = result.keptExtensions;
    for (const std::wstring& extension : edited.extensions)
        if (!ContainsIgnoreCase(ticked, extension)) ticked.push_back(extension);

    bool unchanged = ticked.size() == stored.extensions.size() &&
                     JoinDetectTerms(edited.otherTerms) == JoinDetectTerms(stored.otherTerms);
    for (size_t i = 0; unchanged && i < ticked.size(); ++i)
        unchanged = EqualsIgnoreCase(ticked[i], stored.extensions[i]);
    if (unchanged) {
        detect = entry.detect;
        return true;
    }
    detect = BuildDetectString(ticked, edited.otherTerms);
    return !detect.empty();
}

// The packer's extensions as the dialog left them: the ticked chips and the typed ones.
std::vector<std::wstring> PackerExtensionsAfter(const PropertiesResult& result) {
    std::vector<std::wstring> extensions = result.keptExtensions;
    for (std::wstring& piece : SplitList(result.editText)) extensions.push_back(std::move(piece));
    return extensions;
}

// Whether the result changes the packer's registration: other active extensions or new flags. With
// neither, writing the lists again would still change wincmd.ini: the unticked pluginst.inf defaults
// would become inactive lines, the inactive lines would move, and another packer's line for one of
// the extensions would go, none of which the user asked for.
bool PackerRegistrationChanges(const PluginEntry& entry, const PropertiesResult& result) {
    if (!result.packerFlagChanges.empty()) return true;
    const std::vector<std::wstring> after = NormalizeExtensionList(PackerExtensionsAfter(result));
    const std::vector<std::wstring> before = NormalizeExtensionList(entry.extensions);
    if (after.size() != before.size()) return true;  // both without duplicates
    return !std::all_of(after.begin(), after.end(),
                        [&](const std::wstring& extension) { return ContainsIgnoreCase(before, extension); });
}

// The record to switch on or off, read afresh (an earlier step may have moved it): the first of
// its type with the entry's stored path, resolved (and, for a file-system plugin, its name). Only
// the lines are read: switching needs no plugin file looked at.
PluginEntry CurrentRecord(const TcContext& context, const PluginEntry& entry) {
    const std::wstring path = context.ResolvePluginPath(entry.rawPath);
    for (const PluginEntry& record : LoadPluginEntries(context, entry.type, OwnMachineType, RecordDetail::LinesOnly))
        if (EqualsIgnoreCase(record.path, path) &&
            (entry.type != FileSystem || EqualsIgnoreCase(record.name, entry.name)))
            return record;
    return entry;
}

}  // namespace

bool ApplyPropertiesResult(const PluginEntry& entry, const PropertiesResult& result, std::wstring& error) {
    TcContext context;
    if (!context.Locate(error)) return false;
    context.changeWaitMs = kPanelChangeWaitMs;
    const PluginEntry copy = entry;

    bool ok = true;
    bool wrote = false;  // a step ran that may have saved a change
    auto run = [&](bool succeeded) {
        wrote = true;
        ok = succeeded;
    };

    if (copy.inCommanderFolder && result.useCommanderPath != copy.storedWithVariable)
        run(SetPathStyle(context, copy, result.useCommanderPath, error));

    if (copy.type == Packer) {
        if (ok && PackerRegistrationChanges(copy, result))
            run(SetPackerExtensions(context, copy, PackerExtensionsAfter(result), result.removedExtensions, error,
                                    result.packerFlagChanges));
    } else {
        if (ok && (copy.type == Lister || copy.type == Content)) {
            std::wstring detect = TrimWhitespace(result.editText);
            if (result.detectByExtensions && !ChipsDetectString(copy, result, detect)) {
                error = UiText(L"Mindestens eine Endung ankreuzen. Ein leerer Detect-String würde das Plugin für jede "
                               L"Datei anbieten. Zum Abschalten das Plugin deaktivieren.",
                               L"Tick at least one extension. An empty detect string would offer the plugin for every "
                               L"file. To switch it off, disable the plugin.");
                // The path form may have been saved already: the listings must not show the old one.
                if (wrote) InvalidateListings();
                return false;
            }
            // A text that differs from the stored one only in white space at its ends changes
            // nothing: confirming the dialog must not rewrite a detect string stored with a blank.
            if (detect != TrimWhitespace(copy.detect) && detect != copy.detect)
                run(SetDetectString(context, copy, detect, error));
        }
        if (ok && result.newPosition >= 0 && result.newPosition != copy.position)
            run(MovePlugin(context, copy, result.newPosition, error));
        if (ok && result.enabled != copy.enabled)
            run(SetPluginEnabled(context, CurrentRecord(context, copy), result.enabled, error));
    }

    InvalidateListings();
    if (ok && wrote) NotifyRestartOnce();  // a dialog confirmed unchanged wrote nothing to take up
    return ok;
}

bool TogglePluginEnabled(const PluginEntry& entry, std::wstring& error) {
    TcContext context;
    if (!context.Locate(error)) return false;
    context.changeWaitMs = kPanelChangeWaitMs;
    const bool ok = SetPluginEnabled(context, entry, !entry.enabled, error);
    InvalidateListings();
    if (ok) NotifyRestartOnce();
    return ok;
}
