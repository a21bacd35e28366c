#pragma once
// Paths below the plugin's root, such as \Lister\01 Foo or \By extension\zip\WCX Bar, and the
// names of the folders and entries of the tree.

#include <string>

struct VirtualPath {
    int type = -1;            // PluginType of the type folder the path starts with, else -1
    std::wstring name;        // the entry below the folder ("" when the path names a folder)
    bool single = true;       // false when the path goes deeper than one entry
    bool byExtension = false; // the first component is the "By extension" folder
    std::wstring extension;   // the extension folder below it, normalised
};

// A name of the tree in German and English; it is shown through UiText and recognised in German,
// in English and in the current language.
struct TextPair {
    const wchar_t* german;
    const wchar_t* english;
};

extern const TextPair TypeFolderNames[4];
extern const TextPair ExtensionFolderName;
extern const TextPair SettingsEntryName;
extern const TextPair OrderEntryName;

bool MatchesTextPair(const std::wstring& name, const TextPair& pair);
const wchar_t* ShownName(const TextPair& pair);  // UiText of the pair

VirtualPath ParseVirtualPath(const wchar_t* path);
std::wstring NormalizeExtension(const std::wstring& text);
const wchar_t* PluginTypeCode(int type);
bool IsSettingsEntry(const VirtualPath& path);
bool IsOrderEntry(const VirtualPath& path);
