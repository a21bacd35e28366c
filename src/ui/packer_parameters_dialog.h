#pragma once
// The packer parameters of one extension: the ten capability flags that a packer's line in
// [PackerPlugins] may store in front of its path, shown as switches, with a Default button that takes
// the flags the plugin reports itself (GetPackerCaps). Opened by a right click on a packer chip of the
// properties dialog; the chip keeps the result until that dialog ends, and nothing is written here.
//
// The decisions are free functions on the dialog record, so that they are tested without a window;
// EditPackerParameters and ShowPackerParametersDialog join them to the file, the window and the chip.

#include "config/plugin_file.h"
#include "config/plugin_records.h"
#include "ui/custom_dialog.h"

#include <windows.h>

#include <climits>
#include <string>

// Results of ShowPackerParametersDialog (PackerParametersResult): a flags value of 0 or more, or
constexpr int kPackerParametersCancelled = -2;
constexpr int kPackerNoOwnFlags = -1;  // the extension keeps no flags: the plugin's own value applies
// The capability bits shown as switches; other bits pass through unchanged.
constexpr int kPackerCapsMask = 0x3FF;

// The right click on chip `chip` of the properties dialog: asks the plugin for its own flags, shows
// the dialog (or, when neither the chip nor the plugin has flags, an information message owned by the
// properties dialog) and stores a changed result in the chip, marking it changed.
void EditPackerParameters(CustomDialog& propertiesDialog, int chip);

// The dialog itself, for one extension: current = the flags the switches start from, reported = the
// plugin's own value or -1, hasOwnFlags = the extension stores flags. Returns a PackerParametersResult.
int ShowPackerParametersDialog(HWND parent, const PluginEntry& plugin, const std::wstring& extension, int current,
                               int reported, bool hasOwnFlags);

// ---- The parts, without a window ---------------------------------------------------------------

// The plugin's own flags: GetPackerCaps of its file of the build's bitness (the "64" twin in the
// 64-bit build when it exists); -1 when that file is of another machine type, cannot be loaded or
// has no GetPackerCaps.
int ReportedPackerCaps(const PluginEntry& plugin, unsigned short ownMachine = OwnMachineType);

// The message shown when neither the extension nor the plugin has flags.
std::wstring PackerDefaultsUnknownText();

// The record of the dialog (the theme must be built first): title, subtitle, one page of ten switches
// and, when reported >= 0, the reported-value row with the Default button.
void BuildPackerParametersDialog(CustomDialog& dialog, const PluginEntry& plugin, const std::wstring& extension,
                                 int current, int reported);
// Every rectangle for the theme's DPI; returns the client size. Rows of 36 at 96 DPI, or of 32 with
// tighter gaps when the dialog would be higher than `maxClientHeight` otherwise.
SIZE LayoutPackerParametersDialog(CustomDialog& dialog, int maxClientHeight = INT_MAX);
// What the ended dialog returns: cancelled, no own flags (unchanged without own flags, or equal to the
// reported value), or the switches' flags with the bits outside the switches taken from current.
int PackerParametersResultOf(const CustomDialog& dialog, int current, int reported, bool hasOwnFlags);
// Stores a dialog result in chip `chip` of the properties dialog when it is neither a cancel nor the
// chip's flags; the chip then stays marked changed until the properties dialog ends.
void StorePackerParametersResult(CustomDialog& propertiesDialog, int chip, int result);
