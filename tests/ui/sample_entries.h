#pragma once
// What the placement and screen tests share: a plugin entry with many extensions, and a rectangle
// as text for the failure messages.

#include "config/plugin_records.h"

#include <windows.h>

#include <string>

// A plugin at position 1 of 3 registered for `extensions` extensions: chips of a detect string for
// a lister or content plugin, extension lines for a packer.
inline PluginEntry SamplePlugin(PluginType type, int extensions) {
    PluginEntry entry;
    entry.type = type;
    entry.name = L"Sample viewer";
    entry.path = L"C:\\tc\\plugins\\sample\\Sample.wlx64";
    entry.position = 1;
    entry.architecture = L"64";
    entry.version = L"2.0";
    for (int i = 0; i < extensions; ++i) {
        const std::wstring extension = L"E" + std::to_wstring(i);
        if (type == Packer) {
            entry.extensions.push_back(extension);
            entry.extensionValues.push_back(entry.path);
        } else {
            entry.detect += (i > 0 ? L" | EXT=\"" : L"EXT=\"") + extension + L"\"";
        }
    }
    return entry;
}

inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
