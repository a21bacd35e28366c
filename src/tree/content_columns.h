#pragma once
// Content fields of the file system's entries, for Total Commander's custom columns, tooltips and
// searches, and the default column view. Values come from the cached listings; nothing here reads
// wincmd.ini or a plugin file while the listings are current.

#include "config/plugin_records.h"

#include <windows.h>

#include <string>

// Field types and results of the content interface.
constexpr int ft_nomorefields = 0;
constexpr int ft_numeric_32 = 1;
constexpr int ft_string = 8;
constexpr int ft_stringw = 11;
constexpr int ft_nosuchfield = -1;
constexpr int ft_fileerror = -2;
constexpr int ft_fieldempty = -3;

struct ContentField {
    const char* name;  // never translated
    int type;
};
constexpr int kContentFieldCount = 8;
extern const ContentField ContentFields[kContentFieldCount];

// Field numbers, in the order of ContentFields.
enum ContentFieldIndex {
    FieldStatus, FieldPosition, FieldType, FieldArchitecture, FieldRegisteredFor, FieldPath, FieldVersion,
    FieldDescription
};

// The text of a string field of a plugin ("" when it has none); not for FieldPosition.
std::wstring ContentFieldText(const PluginEntry& plugin, int field);
// The extensions a plugin is registered for, upper-cased, each once, joined with " | ".
std::wstring RegisteredForText(const PluginEntry& plugin);

// The column headers of the default view in a narrow code page; the English ones when the current
// language's headers cannot be written in it.
std::string NarrowViewHeaders(const std::wstring& headers, UINT codePage);

// The value of a field of the entry at a path, written into the host's buffer of `maxlen` bytes: a
// number for FieldPosition, else a UTF-16 text. Returns the field type, ft_fieldempty when there is
// no value or the buffer is too small for it, ft_nosuchfield or ft_fileerror.
int ContentFieldValue(const WCHAR* fileName, int field, void* value, int maxlen);

// The default column view: what each column shows, the headers in the current language, the widths
// and the options, the columns of each separated by the two characters backslash and n.
struct ColumnView {
    const wchar_t* contents;
    const wchar_t* headers;
    const wchar_t* widths;
    const wchar_t* options;
};
ColumnView DefaultColumnView();

// The same for the narrow export, the headers in the code page (NarrowViewHeaders).
struct NarrowColumnView {
    const char* contents;
    std::string headers;
    const char* widths;
    const char* options;
};
NarrowColumnView DefaultNarrowColumnView(UINT codePage);
