/*
 * Counts which files this process opens or asks attributes of, by redirecting the import tables of
 * its loaded modules to wrappers around four ntdll functions. Each wrapper records the path and
 * then passes the call on unchanged. The redirection is installed once and stays, while the maps
 * and the on/off flag are shared by the whole process. A counter therefore clears the maps when it
 * starts and stops the recording when it ends, and two counters alive together would disturb each
 * other.
 */
#include "support/file_opens.h"

#include "support/test_support.h"

#include <windows.h>
#include <winternl.h>
#include <tlhelp32.h>

#include <atomic>
#include <mutex>

namespace {

using NtCreateFileFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                        ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtOpenFileFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, ULONG, ULONG);
// NtQueryAttributesFile and NtQueryFullAttributesFile: the information record is left opaque.
using NtQueryAttributesFn = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES, PVOID);

// The addresses the wrappers forward to. They have to be set before the first slot is patched,
// because any thread may enter a wrapper right after that.
NtCreateFileFn RealCreate = nullptr;
NtOpenFileFn RealOpen = nullptr;
NtQueryAttributesFn RealQuery = nullptr;
NtQueryAttributesFn RealQueryFull = nullptr;

// Guards the three maps below, since files may be opened on any thread. It is not recursive, so no
// method may call another locking one while holding it.
std::mutex CountsLock;
std::map<std::wstring, size_t> Counts;
// A subset of Counts: the opens that asked for read access to the data.
std::map<std::wstring, size_t> ReadCounts;
std::map<std::wstring, size_t> LookCounts;
// Tested before the path is built or the lock taken, so the wrappers cost little while no counter
// lives.
std::atomic<bool> Counting{false};

// Lowers A to Z only, independent of the locale; names that differ in the case of other letters
// stay separate keys.
std::wstring Fold(std::wstring path) {
    for (wchar_t& c : path)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return path;
}

// "\??\C:\x" as the system names it, "c:\x" as the tests do.
std::wstring PlainPath(const POBJECT_ATTRIBUTES attributes) {
    // A call without a name is still counted, under the empty path.
    if (!attributes || !attributes->ObjectName || !attributes->ObjectName->Buffer) return std::wstring();
    std::wstring path(attributes->ObjectName->Buffer, attributes->ObjectName->Length / sizeof(wchar_t));
    if (path.compare(0, 4, L"\\??\\") == 0) path.erase(0, 4);
    return Fold(path);
}

// Runs before the real call, so attempts that fail, such as opening a missing file, count too.
void Record(const POBJECT_ATTRIBUTES attributes, ACCESS_MASK access) {
    if (!Counting.load()) return;
    const std::wstring path = PlainPath(attributes);
    std::lock_guard<std::mutex> lock(CountsLock);
    ++Counts[path];
    // An open that only wants attributes or write access raises Counts but not this one.
    if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) ++ReadCounts[path];
}

// Attribute queries open no handle and are kept apart, so they do not change the open counts.
void RecordLook(const POBJECT_ATTRIBUTES attributes) {
    if (!Counting.load()) return;
    const std::wstring path = PlainPath(attributes);
    std::lock_guard<std::mutex> lock(CountsLock);
    ++LookCounts[path];
}

NTSTATUS NTAPI CountedQuery(POBJECT_ATTRIBUTES attributes, PVOID information) {
    RecordLook(attributes);
    return RealQuery(attributes, information);
}

NTSTATUS NTAPI CountedQueryFull(POBJECT_ATTRIBUTES attributes, PVOID information) {
    RecordLook(attributes);
    return RealQueryFull(attributes, information);
}

NTSTATUS NTAPI CountedCreate(PHANDLE handle, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, PIO_STATUS_BLOCK io,
                             PLARGE_INTEGER size, ULONG fileAttributes, ULONG share, ULONG disposition, ULONG options,
                             PVOID ea, ULONG eaLength) {
    Record(attributes, access);
    return RealCreate(handle, access, attributes, io, size, fileAttributes, share, disposition, options, ea, eaLength);
}

NTSTATUS NTAPI CountedOpen(PHANDLE handle, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, PIO_STATUS_BLOCK io,
                           ULONG share, ULONG options) {
    Record(attributes, access);
    return RealOpen(handle, access, attributes, io, share, options);
}

// Points every import-table slot of the module that holds `from` at `to`.
void PatchImports(HMODULE module, void* from, void* to) {
    // A module handle is the address where its image is mapped, and the offsets in the headers are
    // relative to it.
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name;
         ++import) {
        // The loader has already filled this table with resolved addresses, so slots are matched
        // by address instead of by name. A zero entry ends it; a null `from` therefore matches
        // nothing.
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk); slot->u1.Function; ++slot) {
            if (reinterpret_cast<void*>(slot->u1.Function) != from) continue;
            DWORD old = 0;
            // Import tables may lie in read-only pages. The slot is made writable for the one
            // store, then gets its former protection back.
            if (!VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE, &old)) continue;
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(to);
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), old, &old);
        }
    }
}

// Once per process: every module loaded now calls the counting functions. They only count while a
// counter lives.
void InstallHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        // GetProcAddress reads ntdll's export table, which is not patched, so these stay the real
        // functions and the wrappers cannot call themselves.
        RealCreate = reinterpret_cast<NtCreateFileFn>(GetProcAddress(ntdll, "NtCreateFile"));
        RealOpen = reinterpret_cast<NtOpenFileFn>(GetProcAddress(ntdll, "NtOpenFile"));
        RealQuery = reinterpret_cast<NtQueryAttributesFn>(GetProcAddress(ntdll, "NtQueryAttributesFile"));
        RealQueryFull = reinterpret_cast<NtQueryAttributesFn>(GetProcAddress(ntdll, "NtQueryFullAttributesFile"));
        // The modules that open files for the tests' code may not be loaded yet.
        LoadLibraryW(L"version.dll");
        LoadLibraryW(L"shell32.dll");
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        MODULEENTRY32W entry{};
        // Module32FirstW fails unless the size is set beforehand.
        entry.dwSize = sizeof(entry);
        for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
            // The real functions live here, so ntdll itself is left as it is.
            if (entry.hModule == ntdll) continue;
            PatchImports(entry.hModule, reinterpret_cast<void*>(RealCreate), reinterpret_cast<void*>(&CountedCreate));
            PatchImports(entry.hModule, reinterpret_cast<void*>(RealOpen), reinterpret_cast<void*>(&CountedOpen));
            PatchImports(entry.hModule, reinterpret_cast<void*>(RealQuery), reinterpret_cast<void*>(&CountedQuery));
            PatchImports(entry.hModule, reinterpret_cast<void*>(RealQueryFull),
                         reinterpret_cast<void*>(&CountedQueryFull));
        }
        CloseHandle(snapshot);
    });
}

}  // namespace

FileOpenCounter::FileOpenCounter() {
    // Comes before the counting starts, so the libraries loaded by the installation do not show up
    // in the counts.
    InstallHooks();
    std::lock_guard<std::mutex> lock(CountsLock);
    Counts.clear();
    ReadCounts.clear();
    LookCounts.clear();
    // Set last, with the maps already empty. The lock keeps other threads from recording halfway
    // through the clearing.
    Counting = true;
}

// The maps keep their contents until the next counter clears them.
FileOpenCounter::~FileOpenCounter() { Counting = false; }

size_t FileOpenCounter::Count(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(CountsLock);
    auto found = Counts.find(Fold(path));
    return found == Counts.end() ? 0 : found->second;
}

size_t FileOpenCounter::Reads(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(CountsLock);
    auto found = ReadCounts.find(Fold(path));
    return found == ReadCounts.end() ? 0 : found->second;
}

// A plain text prefix: "c:\a" also matches "c:\ab\x", so end a folder with a backslash. An empty
// prefix gives the same sum as Total().
size_t FileOpenCounter::CountBelow(const std::wstring& prefix) const {
    const std::wstring folded = Fold(prefix);
    std::lock_guard<std::mutex> lock(CountsLock);
    size_t total = 0;
    for (const auto& [path, count] : Counts)
        if (path.compare(0, folded.size(), folded) == 0) total += count;
    return total;
}

// Sums opens, not distinct files: one file opened three times adds 3. Attribute queries are left
// out.
size_t FileOpenCounter::Total() const {
    std::lock_guard<std::mutex> lock(CountsLock);
    size_t total = 0;
    for (const auto& item : Counts) total += item.second;
    return total;
}

std::map<std::wstring, size_t> FileOpenCounter::ByPath() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard<std::mutex> lock(CountsLock);
    return Counts;
}

std::map<std::wstring, size_t> FileOpenCounter::LooksByPath() const {
    std::lock_guard<std::mutex> lock(CountsLock);
    return LookCounts;
}

std::string FileOpenCounter::Report() const {
    std::string text;
    // ByPath() has released the lock by the time the loop runs. The lines come out in path order,
    // for example "2  c:\x".
    for (const auto& [path, count] : ByPath()) text += std::to_string(count) + "  " + U8(path) + "\n";
    return text;
}
