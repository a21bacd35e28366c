#pragma once
// Which extensions of a packer are active ([PackerPlugins] lines) and which are inactive
// ([InactivePlugins] lines), the capability flags each extension stores, and the clean-up of
// extension lists typed by the user or read from pluginst.inf.

#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// New flags for one extension: 0 or more is stored as "flags,path", a negative value as the bare path.
struct ExtFlags {
    std::wstring extension;
    int32_t flags = -1;
};

// The valid extensions, trimmed, without leading '.' and '*', in input order and without
// case-insensitive duplicates. Texts that could not stand as a [PackerPlugins] key are dropped: one
// holding any of "=;,[]", white space or a control character, one holding '\', '/' or "..", one
// beginning with '$', and RedirectSection.
std::vector<std::wstring> NormalizeExtensionList(const std::vector<std::wstring>& texts);

// True with the flags when the value begins with a flags prefix (digits before its first ','); false,
// the output untouched, otherwise.
bool ParsePackerFlags(const std::wstring& value, int32_t& flags);

// The value's path part, preceded by "flags," unless flags is negative.
std::wstring MakePackerValue(const std::wstring& value, int32_t flags);

// The value to store for one extension: the value remembered for it (by lower-cased extension), else
// the packer's path; with new flags when `extFlags` names the extension.
std::wstring PackerValueForExtension(const std::map<std::wstring, std::wstring>& remembered, const PluginEntry& entry,
                                     const std::vector<ExtFlags>& extFlags, const std::wstring& extension);

// Makes `enabled` the packer's active extensions and `disabled` its inactive ones; every other
// extension of the packer loses its lines. Errors: "packer" (another kind), "wincmd.ini", "no
// extension", StoreFailure::CannotRead (see OpenRegistrationFrame), or a failure of a save
// (file_save.h); "not found" for a type that is none of the four kinds.
bool SetPackerExtensions(const TcContext& context, const PluginEntry& entry, const std::vector<std::wstring>& enabled,
                         const std::vector<std::wstring>& disabled, std::wstring& error,
                         const std::vector<ExtFlags>& extFlags = {});
