#pragma once
// What the placement and screen tests share: plugin entries with many extensions, and a rectangle
// as text for the failure messages.

#include "config/plugin_records.h"

#include <windows.h>

#include <initializer_list>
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

// A packer registered for the 34 extensions of a 7-Zip based archiver, as a real wincmd.ini holds
// them: five to a row.
inline PluginEntry ArchiverWith34Extensions() {
    PluginEntry packer = SamplePlugin(Packer, 0);
    for (const wchar_t* extension :
         {L"7z", L"zip", L"rar", L"tar", L"gz", L"001", L"cab", L"iso", L"xz", L"txz", L"lzma", L"cpio",
          L"bz2", L"bzip2", L"tbz2", L"tbz", L"tgz", L"tpz", L"z", L"taz", L"lzh", L"lha", L"rpm", L"deb",
          L"arj", L"vhd", L"wim", L"swm", L"fat", L"ntfs", L"dmg", L"hfs", L"xar", L"squashfs"}) {
        packer.extensions.push_back(extension);
        packer.extensionValues.push_back(packer.path);
    }
    return packer;
}

inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
