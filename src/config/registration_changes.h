#pragma once
// Changes to the registration of a plugin that is already listed: switching it on and off, removing
// every line of it, storing its paths in the %COMMANDER_PATH% or the absolute form, and storing a
// new detect string. Each call opens the files afresh, edits lines, saves and forgets everything.
//
// Each is a RunRegistrationChange: made again on a fresh reading when another program wrote one of its
// files meanwhile. The plugin's lines are those that name its file (a file-system plugin's, those of
// its root name that name its file), so that another plugin under the same name is never touched.
//
// Failures return false and replace the error text with one of the tokens "wincmd.ini", "not
// found", "detect", StoreFailure::CannotRead for a file that holds one of the sections read and
// cannot be read (see OpenRegistrationFrame), or a failure of a save (file_save.h); on success the
// error text is left alone. A record whose type is none of the four kinds is "not found" in every
// operation, before any file is opened.

#include "config/plugin_records.h"
#include "config/tc_context.h"

#include <functional>
#include <string>

// Disabling moves the plugin's lines into [InactivePlugins]; enabling moves its inactive line (from
// [InactivePlugins] or [DisabledPlugins]) back into its section. Enabling a plugin without an
// inactive line changes nothing and succeeds.
bool SetPluginEnabled(const TcContext& context, const PluginEntry& entry, bool enable, std::wstring& error);

// Removes the plugin's active lines and every inactive line of it. A plugin without lines succeeds.
// Once saved, `saved` (when given) runs with the files as written, under the same hold of the
// configuration lock: what is decided next on the configuration needs no new reading of it.
bool RemovePluginEntries(const TcContext& context, const PluginEntry& entry, std::wstring& error,
                         const std::function<void(ConfigFiles&)>& saved = nullptr);

// Rewrites every stored path of the plugin: as %COMMANDER_PATH%\... where it lies inside Total
// Commander's folder (withVariable), or absolute.
bool SetPathStyle(const TcContext& context, const PluginEntry& entry, bool withVariable, std::wstring& error);

// Stores a new detect string for a lister or content plugin, quoted; a blank text drops it.
bool SetDetectString(const TcContext& context, const PluginEntry& entry, const std::wstring& detect,
                     std::wstring& error);

// The path part of a stored value, resolved, and with withVariable in the %COMMANDER_PATH% form where
// it lies inside Total Commander's folder.
std::wstring ConvertPathStyle(const TcContext& context, bool withVariable, const std::wstring& stored);

// The value with its path replaced: a flags prefix ("64," with the text before the comma all digits
// once trimmed) is kept exactly as written.
std::wstring ReplacePackerPath(const std::wstring& value, const std::wstring& newPath);
