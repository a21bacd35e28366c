#pragma once
// Inspection of plugin files: processor type from the PE header, version strings, and (only for
// files of the build's own processor type) a short load to ask the plugin for a text or a number.

#include <string>

struct PluginEntry;

constexpr unsigned short kMachineI386 = 0x14C;
constexpr unsigned short kMachineAmd64 = 0x8664;
constexpr unsigned short kMachineArm64 = 0xAA64;

// The PE machine type of this build. Every decision that depends on the build's processor type takes
// the machine type as a parameter defaulting to this, so the 64-bit tests cover the 32-bit decisions.
#ifdef _WIN64
constexpr unsigned short OwnMachineType = kMachineAmd64;
#else
constexpr unsigned short OwnMachineType = kMachineI386;
#endif

bool IsMachine32Bit(unsigned short machine);
bool IsMachine64Bit(unsigned short machine);
// "64" for a 64-bit build's machine type, "32" otherwise; and the other one of the two.
const wchar_t* BitnessText(unsigned short ownMachine = OwnMachineType);
const wchar_t* OtherBitnessText(unsigned short ownMachine = OwnMachineType);

// A plugin comes as one file per processor type, named alike: x.wlx and x.wlx64 (the "64" name is the
// 64-bit build by convention, whatever its header says). These two name each one's twin, for a name
// or a path alike: PluginTwinPath gives x.wlx64 for x.wlx and x.wlx for x.wlx64; a name whose
// extension does not end in "64" (or that has none) gains "64".
bool IsSixtyFourName(const std::wstring& path);
std::wstring PluginTwinPath(const std::wstring& path);

bool ReadPeMachine(const std::wstring& path, unsigned short& machine);
void ReadVersionStrings(const std::wstring& path, std::wstring& version, std::wstring& description);
void ReadPluginFileInfo(PluginEntry& entry, unsigned short ownMachine = OwnMachineType);
std::wstring QueryPluginString(const std::wstring& path, const char* exportName,
                               unsigned short ownMachine = OwnMachineType);

// The plugin file that this build loads to ask a plugin: the "64" twin in the 64-bit build when it
// exists, the file itself otherwise.
std::wstring OwnBitnessPluginFile(const std::wstring& path, unsigned short ownMachine = OwnMachineType);

// What a packer's GetPackerCaps returns, asked of the file itself when its machine type is the
// build's own; -1 when the file is of another machine type, not a loadable DLL or has no such export.
// The DLL is unloaded again at once.
int QueryPackerCaps(const std::wstring& path, unsigned short ownMachine = OwnMachineType);
