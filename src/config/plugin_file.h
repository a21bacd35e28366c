#pragma once
// Inspection of plugin files: processor type from the PE header, version strings, and (only for
// files of the build's own processor type) a short load to ask the plugin for a text.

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

bool ReadPeMachine(const std::wstring& path, unsigned short& machine);
void ReadVersionStrings(const std::wstring& path, std::wstring& version, std::wstring& description);
void ReadPluginFileInfo(PluginEntry& entry, unsigned short ownMachine = OwnMachineType);
std::wstring QueryPluginString(const std::wstring& path, const char* exportName,
                               unsigned short ownMachine = OwnMachineType);
