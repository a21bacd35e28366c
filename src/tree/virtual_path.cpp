/*
 * Sorts a backslash-separated path by its first segment: the extension folder is tried first, then
 * the four type folders, and anything else is an item at the root. Names match in German, English
 * or the wording currently shown, ignoring case, so a path written in one language still resolves
 * after a switch to the other. The entry checks at the end work on the parsed result together with
 * the current settings.
 */
#include "tree/virtual_path.h"

#include "config/string_helpers.h"
#include "settings/language.h"
#include "settings/manager_settings.h"

// The index is the plugin type number that parsing stores, so the order must agree with
// PluginTypeCode: 1 is Packer and WCX.
const TextPair TypeFolderNames[4] = {
    {L"Lister", L"Lister"},
    {L"Packer", L"Packer"},
    {L"Inhalt", L"Content"},
    {L"Dateisystem", L"File system"},
};
const TextPair ExtensionFolderName = {L"Nach Endung", L"By extension"};
const TextPair SettingsEntryName = {L"Einstellungen", L"Settings"};
const TextPair OrderEntryName = {L"Reihenfolge", L"Order"};

bool MatchesTextPair(const std::wstring& name, const TextPair& pair) {
    return EqualsIgnoreCase(name, pair.german) || EqualsIgnoreCase(name, pair.english) ||
           EqualsIgnoreCase(name, ShownName(pair));
}

const wchar_t* ShownName(const TextPair& pair) { return UiText(pair.german, pair.english); }

VirtualPath ParseVirtualPath(const wchar_t* path) {
    VirtualPath result;
    std::wstring text = path ? path : L"";
    // Outer backslashes carry no meaning: "\Packer\" parses like "Packer", while a null, empty or
    // backslash-only path returns the untouched result.
    size_t begin = text.find_first_not_of(L'\\');
    if (begin == std::wstring::npos) return result;
    size_t end = text.find_last_not_of(L'\\') + 1;
    text = text.substr(begin, end - begin);

    size_t separator = text.find(L'\\');
    const std::wstring first = text.substr(0, separator);
    const bool hasRest = separator != std::wstring::npos;
    const std::wstring rest = hasRest ? text.substr(separator + 1) : std::wstring();

    if (MatchesTextPair(first, ExtensionFolderName)) {
        result.byExtension = true;
        if (hasRest) {
            // "By extension\.ZIP\foo" yields extension "zip" and name "foo"; a further backslash
            // in the name clears `single`.
            size_t inner = rest.find(L'\\');
            result.extension = NormalizeExtension(rest.substr(0, inner));
            if (inner != std::wstring::npos) {
                result.name = rest.substr(inner + 1);
                result.single = result.name.find(L'\\') == std::wstring::npos;
            }
        }
        return result;
    }
    for (int type = 0; type < 4; ++type) {
        if (!MatchesTextPair(first, TypeFolderNames[type])) continue;
        result.type = type;
        if (hasRest) {
            result.name = rest;
            result.single = rest.find(L'\\') == std::wstring::npos;
        }
        return result;
    }
    // Below an unknown folder the name stays unset, so IsRootEntry rejects the path.
    if (hasRest) result.single = false;
    else result.name = first;
    return result;
}

// Strips dots and blanks in front but only blanks behind: " .Tar.GZ " becomes "tar.gz", and "..."
// becomes empty.
std::wstring NormalizeExtension(const std::wstring& text) {
    size_t end = text.find_last_not_of(L" \t");
    if (end == std::wstring::npos) return std::wstring();
    size_t begin = text.find_first_not_of(L". \t");
    if (begin == std::wstring::npos || begin > end) return std::wstring();
    return ToLowerCase(text.substr(begin, end - begin + 1));
}

const wchar_t* PluginTypeCode(int type) {
    switch (type) {
        case 0: return L"WLX";
        case 1: return L"WCX";
        case 2: return L"WDX";
        default: return L"WFX";
    }
}

// With its setting off, an entry's name is not recognised even when typed exactly.
static bool IsRootEntry(const VirtualPath& path, bool shown, const TextPair& pair) {
    return shown && path.single && path.type < 0 && !path.byExtension && !path.name.empty() &&
           MatchesTextPair(path.name, pair);
}

bool IsSettingsEntry(const VirtualPath& path) {
    return IsRootEntry(path, CurrentSettings().showSettingsEntry, SettingsEntryName);
}

bool IsOrderEntry(const VirtualPath& path) { return IsRootEntry(path, CurrentSettings().showOrderEntry, OrderEntryName); }
