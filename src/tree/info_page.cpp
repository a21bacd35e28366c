/*
 * Serves the copying of an entry to a local file. CopyEntryOut decides among three results: a hint
 * for the two special entries, a text page when the target lies in the temporary folder, and
 * otherwise a copy of the plugin file. BuildInfoPage assembles the page row by row through
 * AppendInfoRow, and WriteUtf8TextFile stores both page and hint.
 */
#include "tree/info_page.h"

#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "settings/language.h"
#include "tree/virtual_path.h"

namespace {

std::wstring JoinExtensions(const std::vector<std::wstring>& extensions) {
    std::wstring text;
    for (const std::wstring& extension : extensions) {
        if (!text.empty()) text += L", ";
        text += extension;
    }
    return text;
}

// Shows a detect string as it is, unlike RegisteredForText, which extracts its extensions. The
// empty text for file system plugins makes AppendInfoRow drop the row.
std::wstring RegisteredFor(const PluginEntry& plugin) {
    if (plugin.type == Packer) return JoinExtensions(plugin.enabled ? plugin.extensions : plugin.disabledExtensions);
    if (plugin.type == Lister || plugin.type == Content) return plugin.detect;
    return std::wstring();
}

// A folder of that name counts as existing too.
bool LocalFileExists(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }


}  // namespace

int CopyEntryOut(const WCHAR* remoteName, const WCHAR* localName, int copyFlags) {
    VirtualPath path = ParseVirtualPath(remoteName);
    const bool overwrite = (copyFlags & FS_COPYFLAGS_OVERWRITE) != 0;
    const bool orderEntry = IsOrderEntry(path);
    // These entries stand for no plugin, so they are answered before the listings are searched.
    if (orderEntry || IsSettingsEntry(path)) {
        if (!overwrite && LocalFileExists(localName)) return FS_FILE_EXISTS;
        const wchar_t* hint =
            orderEntry ? UiText(L"Enter öffnet das Fenster zum Ändern der Reihenfolge.\r\n",
                                L"Press Enter to open the window for changing the order.\r\n")
                       : UiText(L"Enter öffnet die Einstellungen des Plugins.\r\n",
                                L"Press Enter to open the plugin's settings.\r\n");
        return WriteUtf8TextFile(localName, hint) ? FS_FILE_OK : FS_FILE_WRITEERROR;
    }
    // One retry: when a valid cached listing lacks the name, the second pass rebuilds it from
    // wincmd.ini, so a plugin added since is still found.
    const std::optional<ListingEntry> entry = FindListingEntry(path, 1);
    if (!entry) return FS_FILE_NOTFOUND;
    if (!overwrite && LocalFileExists(localName)) return FS_FILE_EXISTS;
    if (IsInTempFolder(localName))
        return WriteUtf8TextFile(localName, BuildInfoPage(*entry)) ? FS_FILE_OK : FS_FILE_WRITEERROR;
    // FALSE lets CopyFileW replace an existing file; a copy without the overwrite flag was already
    // turned away above.
    return CopyFileW(entry->plugin.path.c_str(), localName, FALSE) ? FS_FILE_OK : FS_FILE_READERROR;
}

const wchar_t* PluginTypeDisplayName(int type) {
    switch (type) {
        case 0: return UiText(L"Lister-Plugin (WLX)", L"Lister plugin (WLX)");
        case 1: return UiText(L"Packer-Plugin (WCX)", L"Packer plugin (WCX)");
        case 2: return UiText(L"Inhalts-Plugin (WDX)", L"Content plugin (WDX)");
        default: return UiText(L"Dateisystem-Plugin (WFX)", L"File system plugin (WFX)");
    }
}

// Rows without a value are left out here, so callers need not test for missing versions or
// descriptions.
void AppendInfoRow(std::wstring& page, const std::wstring& label, const std::wstring& value) {
    if (!value.empty()) page += label + L": " + value + L"\r\n";
}

std::wstring BuildInfoPage(const ListingEntry& entry) {
    const PluginEntry& plugin = entry.plugin;
    // The underline has one sign per UTF-16 unit of the name: "Foo" gets "===".
    std::wstring page = plugin.name + L"\r\n" + std::wstring(plugin.name.size(), L'=') + L"\r\n\r\n";
    AppendInfoRow(page, UiText(L"Typ", L"Type"), PluginTypeDisplayName(plugin.type));
    AppendInfoRow(page, L"Status", PluginStatusText(plugin));
    // Only enabled plugins other than packers have a position to show.
    if (plugin.enabled && plugin.type != Packer) AppendInfoRow(page, L"Position", std::to_wstring(plugin.position));
    std::wstring file = plugin.path;
    // Added to the value before the row is made, so a missing file is marked even when the path is
    // empty.
    if (plugin.missing) file += UiText(L"  (fehlt)", L"  (missing)");
    AppendInfoRow(page, UiText(L"Datei", L"File"), file);
    AppendInfoRow(page, UiText(L"Architektur", L"Architecture"), plugin.architecture);
    AppendInfoRow(page, L"Version", plugin.version);
    AppendInfoRow(page, UiText(L"Beschreibung", L"Description"), plugin.description);
    AppendInfoRow(page, UiText(L"Registriert für", L"Registered for"), RegisteredFor(plugin));
    page += L"\r\n";
    // Ctrl+Del is the hotkey that switches a plugin; it switches no packer.
    if (plugin.type == Packer)
        page += UiText(L"Enter: Eigenschaften   Entf: deinstallieren\r\n", L"Enter: properties   Del: uninstall\r\n");
    else
        page += UiText(L"Enter: Eigenschaften   Strg+Entf: aktivieren/deaktivieren   Entf: deinstallieren\r\n",
                       L"Enter: properties   Ctrl+Del: enable/disable   Del: uninstall\r\n");
    return page;
}

// Puts a byte order mark before the text so that viewers recognise UTF-8. CREATE_ALWAYS empties an
// existing file, so the caller must have settled the overwrite question first.
bool WriteUtf8TextFile(const std::wstring& path, const std::wstring& text) {
    std::string bytes = "\xEF\xBB\xBF" + NarrowText(text, CP_UTF8);
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // A write that succeeds but stores fewer bytes also counts as failure.
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Compares prefixes without regard to case, against the temporary path both as reported and in its
// long form, since either may hold short names such as LONGNA~1. GetTempPathW ends the path with a
// backslash, so C:\Temp2\a.txt does not match C:\Temp\.
bool IsInTempFolder(const std::wstring& localPath) {
    wchar_t temp[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, temp);
    // A length of MAX_PATH or more means the path did not fit; the answer is then no, and
    // CopyEntryOut copies the plugin file.
    if (length == 0 || length >= MAX_PATH) return false;
    wchar_t longForm[MAX_PATH] = {};
    DWORD longLength = GetLongPathNameW(temp, longForm, MAX_PATH);
    // When no long form can be had, the reported path takes its place and both comparisons test
    // the same text.
    std::wstring longPath = (longLength == 0 || longLength >= MAX_PATH) ? std::wstring(temp) : std::wstring(longForm);
    const std::wstring local = ToLowerCase(localPath);
    return local.compare(0, longPath.size(), ToLowerCase(longPath)) == 0 ||
           local.compare(0, length, ToLowerCase(temp)) == 0;
}
