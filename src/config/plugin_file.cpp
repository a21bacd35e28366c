/*
 * Tells what kind of plugin a file is by reading its bytes and version resource, and loads the DLL
 * only when a caller wants an answer from one of its exports. ReadPluginFileInfo settles which of
 * the two twin names exists, then fills the record from the PE machine of both files and the
 * version texts of the chosen one. The two query functions share a loader that compares the PE
 * machine first, so a DLL of another processor type yields an empty text or -1. No state is kept
 * between calls.
 */
#include "config/plugin_file.h"

#include "config/file_io.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

bool IsMachine32Bit(unsigned short machine) { return machine == kMachineI386; }

bool IsMachine64Bit(unsigned short machine) { return machine == kMachineAmd64 || machine == kMachineArm64; }

const wchar_t* BitnessText(unsigned short ownMachine) { return IsMachine64Bit(ownMachine) ? L"64" : L"32"; }

const wchar_t* OtherBitnessText(unsigned short ownMachine) { return IsMachine64Bit(ownMachine) ? L"32" : L"64"; }

bool IsSixtyFourName(const std::wstring& path) {
    // More than three characters are required, so a bare "64" extension does not count as a twin
    // name.
    const std::wstring extension = FileExtension(path);
    return extension.size() > 3 && extension.compare(extension.size() - 2, 2, L"64") == 0;
}

std::wstring PluginTwinPath(const std::wstring& path) {
    return IsSixtyFourName(path) ? path.substr(0, path.size() - 2) : path + L"64";
}

// On false, `machine` keeps the caller's value.
bool ReadPeMachine(const std::wstring& path, unsigned short& machine) {
    std::string head;
    if (!ReadFileBytes(path, head, 1024)) return false;
    if (head.size() <= 64 || head[0] != 'M' || head[1] != 'Z') return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    // Little-endian: bytes 80 00 00 00 give offset 128, so the machine is read at 132 and 133,
    // where 4C 01 means 0x14C. The top byte is widened before its shift, since shifting it by 24
    // as an int could reach the sign bit.
    uint64_t offset = bytes[60] | (bytes[61] << 8) | (bytes[62] << 16) | (static_cast<uint64_t>(bytes[63]) << 24);
    if (offset + 6 >= head.size()) return false;  // 64-bit arithmetic: a hostile offset cannot wrap
    if (bytes[offset] != 'P' || bytes[offset + 1] != 'E') return false;
    machine = static_cast<unsigned short>(bytes[offset + 4] | (bytes[offset + 5] << 8));
    return true;
}

void ReadVersionStrings(const std::wstring& path, std::wstring& version, std::wstring& description) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    std::vector<unsigned char> data(size, 0);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return;
    void* translation = nullptr;
    UINT length = 0;
    // Four bytes make one language and code page pair; only the first pair is used.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translation, &length) || length < 4) return;
    const WORD* pair = static_cast<const WORD*>(translation);

    auto query = [&](const wchar_t* name, std::wstring& out) {
        wchar_t key[64];
        // A pair of 0x0409 and 0x04B0 gives "040904b0". With the longest name asked for here the
        // key takes 40 characters, well within 64.
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\%ls", pair[0], pair[1], name);
        void* value = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(data.data(), key, &value, &chars) && value)
            out.assign(static_cast<const wchar_t*>(value), wcsnlen(static_cast<const wchar_t*>(value), chars));
    };
    query(L"FileVersion", version);
    query(L"FileDescription", description);
}

void ReadPluginFileInfo(PluginEntry& entry, unsigned short ownMachine) {
    if (!PathExists(entry.path)) {
        // The swap only goes from the plain name to the "64" one, so a path can only grow by "64";
        // AddFileFacts relies on that when it appends the difference.
        if (IsSixtyFourName(entry.path) || !PathExists(PluginTwinPath(entry.path))) {
            entry.missing = true;
            entry.architecture = L"?";
            return;
        }
        entry.path = PluginTwinPath(entry.path);
    }

    bool found32 = false, found64 = false;
    auto classify = [&](const std::wstring& file) {
        unsigned short machine = 0;
        if (!ReadPeMachine(file, machine)) return;
        if (IsMachine32Bit(machine)) found32 = true;
        if (IsMachine64Bit(machine)) found64 = true;
    };
    classify(entry.path);
    if (!FileExtension(entry.path).empty()) classify(PluginTwinPath(entry.path));

    entry.architecture = found32 && found64 ? L"32+64" : found64 ? L"64" : found32 ? L"32" : L"?";
    // "32+64" and "?" equal neither bitness text, so only a plugin found solely in the other
    // bitness is marked incompatible.
    entry.incompatible = entry.architecture == OtherBitnessText(ownMachine);
    ReadVersionStrings(entry.path, entry.version, entry.description);
}

namespace {

// The plugin DLL loaded by its full path (libraries beside it found first), when its machine type is
// the build's own; no module otherwise.
ModuleHandle LoadOwnMachinePlugin(const std::wstring& path, unsigned short ownMachine) {
    unsigned short machine = 0;
    // Equality is stricter than bitness: an ARM64 file is 64-bit but is not loaded by an AMD64
    // build.
    if (!ReadPeMachine(path, machine) || machine != ownMachine) return ModuleHandle();
    return ModuleHandle(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

std::wstring QueryPluginString(const std::wstring& path, const char* exportName, unsigned short ownMachine) {
    ModuleHandle module = LoadOwnMachinePlugin(path, ownMachine);
    if (!module) return std::wstring();
    using StringExport = void(WINAPI*)(char* buffer, int length);
    auto function = reinterpret_cast<StringExport>(GetProcAddress(module.Get(), exportName));
    if (!function) return std::wstring();
    char buffer[2048] = {};
    // The plugin is told 2047, which leaves the last zero of the buffer as terminator; the text is
    // copied out before `module` goes out of scope.
    function(buffer, 2047);
    return WidenText(std::string(buffer, strnlen(buffer, sizeof(buffer))), CP_ACP);
}

std::wstring OwnBitnessPluginFile(const std::wstring& path, unsigned short ownMachine) {
    // Goes by name and existence alone; the machine type is checked later, at loading.
    if (IsMachine64Bit(ownMachine) && !IsSixtyFourName(path) && PathExists(PluginTwinPath(path)))
        return PluginTwinPath(path);
    return path;
}

int QueryPackerCaps(const std::wstring& path, unsigned short ownMachine) {
    // Only the given path is tried, not its twin.
    ModuleHandle module = LoadOwnMachinePlugin(path, ownMachine);
    if (!module) return -1;
    using CapsExport = int(WINAPI*)();
    auto function = reinterpret_cast<CapsExport>(GetProcAddress(module.Get(), "GetPackerCaps"));
    return function ? function() : -1;
}
