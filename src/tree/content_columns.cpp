/*
 * Answers a request for one field of a listed plugin and supplies the default column view.
 * ContentFieldValue parses the path, looks the entry up in the listings and writes either the
 * position as a number or the text that ContentFieldText picks. The view consists of constant
 * strings in a wide and a narrow form; only the headers depend on the language, and the narrow
 * ones also on the code page.
 */
#include "tree/content_columns.h"

#include "config/detect_string.h"
#include "config/text_codec.h"
#include "host_link/host_buffers.h"
#include "settings/language.h"
#include "tree/listings.h"
#include "tree/virtual_path.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

// Indexed by ContentFieldIndex, so both must change together. The view contents refer to fields by
// these names, so a renamed field must be renamed there too. Text fields are declared ft_string
// but delivered as ft_stringw.
const ContentField ContentFields[kContentFieldCount] = {
    {"Status", ft_string},         {"Position", ft_numeric_32}, {"Type", ft_string},
    {"Architecture", ft_string},   {"Registered for", ft_string}, {"Path", ft_string},
    {"Version", ft_string},        {"Description", ft_string},
};

namespace {

// The default column view. Columns are separated by the two characters backslash and n.
const wchar_t kViewContents[] = L"[=<fs>.Position]\\n[=<fs>.Status]\\n[=<fs>.Registered for]\\n[=<fs>.Version]";
// Must name the same columns in the same order as the wide form and the headers below.
const char kViewContentsNarrow[] = "[=<fs>.Position]\\n[=<fs>.Status]\\n[=<fs>.Registered for]\\n[=<fs>.Version]";
const wchar_t kViewHeadersGerman[] = L"Index\\nStatus\\nRegistriert f\u00FCr\\nVersion";
const wchar_t kViewHeadersEnglish[] = L"Index\\nStatus\\nRegistered for\\nVersion";
const char kViewHeadersEnglishNarrow[] = "Index\\nStatus\\nRegistered for\\nVersion";
const wchar_t kViewWidths[] = L"115,0,23,70,300,80";
const char kViewWidthsNarrow[] = "115,0,23,70,300,80";
const wchar_t kViewOptions[] = L"-1|1";
const char kViewOptionsNarrow[] = "-1|1";

const wchar_t* ShownViewHeaders() { return UiText(kViewHeadersGerman, kViewHeadersEnglish); }

// Changes only a to z, so the result does not depend on the locale: "jpg" becomes "JPG", while "ü"
// stays as it is.
std::wstring ToUpperAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

bool IsEntryName(const VirtualPath& path) {
    return !path.name.empty() && path.name != L".." && path.name != L"." && !IsSettingsEntry(path) &&
           !IsOrderEntry(path);
}


}  // namespace

int ContentFieldValue(const WCHAR* fileName, int field, void* value, int maxlen) {
    // The casts let one comparison reject both ends: -1 becomes a huge unsigned number.
    if (static_cast<unsigned>(field) >= static_cast<unsigned>(kContentFieldCount)) return ft_nosuchfield;
    const VirtualPath path = ParseVirtualPath(fileName);
    if (!IsEntryName(path)) return ft_fieldempty;
    // With 0 retries a name missing from a valid cached listing is not searched for again; a stale
    // listing is still rebuilt.
    const std::optional<ListingEntry> entry = FindListingEntry(path, 0);
    if (!entry) return ft_fileerror;
    const PluginEntry& plugin = entry->plugin;

    // A buffer too small for the value gets nothing, and the field shows as empty.
    if (field == FieldPosition) {
        if (!plugin.enabled || plugin.type == Packer) return ft_fieldempty;
        if (!value || maxlen < static_cast<int>(sizeof(int))) return ft_fieldempty;
        const int position = plugin.position;
        // Copied bytewise, as nothing here ensures that the host's buffer is aligned for an int.
        std::memcpy(value, &position, sizeof(position));
        return ft_numeric_32;
    }
    const std::wstring text = ContentFieldText(plugin, field);
    // maxlen counts bytes: 521 bytes hold 260 characters. The cast of sizeof keeps the division
    // signed, so a negative maxlen stays negative and is refused below.
    const int characters = maxlen / static_cast<int>(sizeof(WCHAR));
    if (text.empty() || !value || characters < 1) return ft_fieldempty;
    CopyToHostBuffer(static_cast<WCHAR*>(value), characters, text.c_str());
    return ft_stringw;
}

// Duplicates are found after upper-casing and the first occurrence sets the place: jpg, JPG, png
// gives "JPG | PNG".
std::wstring RegisteredForText(const PluginEntry& plugin) {
    std::vector<std::wstring> raw;
    if (plugin.type == Packer) raw = plugin.enabled ? plugin.extensions : plugin.disabledExtensions;
    else raw = ExtensionsInDetectString(plugin.detect);
    std::unordered_set<std::wstring> shown;  // a packer may have thousands of extensions
    std::wstring text;
    for (const std::wstring& extension : raw) {
        std::wstring upper = ToUpperAscii(extension);
        if (shown.count(upper)) continue;
        if (!text.empty()) text += L" | ";
        text += upper;
        // Inserted last, because the move empties the text that was appended just before.
        shown.insert(std::move(upper));
    }
    return text;
}

std::wstring ContentFieldText(const PluginEntry& plugin, int field) {
    switch (field) {
        case FieldStatus: return PluginStatusText(plugin);
        case FieldType: {
            // An unknown type is shown as a file system plugin, which also keeps the index within
            // TypeFolderNames.
            const int type = plugin.type >= Lister && plugin.type <= Content ? plugin.type : FileSystem;
            return ShownName(TypeFolderNames[type]);
        }
        case FieldArchitecture: return plugin.architecture;
        case FieldRegisteredFor: return RegisteredForText(plugin);
        case FieldPath: return plugin.path;
        case FieldVersion: return plugin.version;
        case FieldDescription: return plugin.description;
        default: return std::wstring();
    }
}

std::string NarrowViewHeaders(const std::wstring& headers, UINT codePage) {
    // No best-fit letters: "für" must not turn into "fur" in a code page without "ü".
    const CodePageText narrow = EncodeInCodePage(headers, codePage);
    // Falls back as a whole, so that headers of two languages are never mixed; 511 bytes still
    // pass, 512 do not.
    if (!narrow.complete || narrow.bytes.empty() || narrow.bytes.size() >= 512) return kViewHeadersEnglishNarrow;
    return narrow.bytes;
}

// The headers pointer is the one UiText returned, not a copy, whereas the narrow view owns its
// header string.
ColumnView DefaultColumnView() { return {kViewContents, ShownViewHeaders(), kViewWidths, kViewOptions}; }

NarrowColumnView DefaultNarrowColumnView(UINT codePage) {
    return {kViewContentsNarrow, NarrowViewHeaders(ShownViewHeaders(), codePage), kViewWidthsNarrow, kViewOptionsNarrow};
}
