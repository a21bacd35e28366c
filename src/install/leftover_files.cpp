/*
 * Deletes leftover ".old" copies of plugin files, and finds the registered plugins' files that a
 * build of the given machine type does not load. The first job goes by the folders on disk alone,
 * and the second starts from the registrations. For the second, OtherBitnessTwinPath names at most
 * one file per entry, and all of them are gathered before the first is counted or moved. Both jobs
 * end with nothing done when the context cannot be located.
 */
#include "install/leftover_files.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "config/win_handles.h"
#include "install/install_files.h"
#include "install/plain_places.h"
#include "tree/listings.h"

#include <windows.h>

#include <set>

namespace {

bool IsFolderEntry(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A link or junction may lead anywhere, into the user's own folders too: only real folders are
// looked into.
bool IsRealFolderEntry(const WIN32_FIND_DATAW& data) {
    return IsFolderEntry(data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Only plain files are deleted: a ".old" that is a link, or another name of a file elsewhere, may be
// the user's own file (and under wine, deleting a link deletes the file it leads to).
void DeleteOldFilesIn(const std::wstring& pluginFolder) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((pluginFolder + L"\\*.old").c_str(), &data));
    if (!find) return;
    do {
        if (IsFolderEntry(data)) continue;
        const std::wstring name = data.cFileName;
        // "foo.wlx.old" gives the stem "foo.wlx", which passes as a plugin file, while
        // "notes.txt.old" is skipped. A name shorter than four characters stays whole, as the
        // subtraction would wrap around.
        const std::wstring stem = name.size() < 4 ? name : name.substr(0, name.size() - 4);
        if (PluginTypeFromExtension(FileExtension(stem)) < 0) continue;
        const std::wstring path = pluginFolder + L"\\" + name;
        if (IsPlainFile(path)) DeleteFileW(path.c_str());
    } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

void CleanUpReplacedFiles() {
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) return;
    const std::wstring baseDir = context.PluginBaseDir();
    for (int type = 0; type < 4; ++type) {
        const std::wstring typeFolder = baseDir + L"\\" + PluginFileExtensions[type];
        WIN32_FIND_DATAW data;
        FindHandle find(FindFirstFileW((typeFolder + L"\\*").c_str(), &data));
        if (!find) continue;
        do {
            const std::wstring name = data.cFileName;
            // Without the name test, "." and ".." would count as real folders and draw in the type
            // folder itself and the one above it.
            if (IsRealFolderEntry(data) && name != L"." && name != L"..") DeleteOldFilesIn(typeFolder + L"\\" + name);
        } while (FindNextFileW(find.Get(), &data));
    }
}

std::wstring OtherBitnessTwinPath(const PluginEntry& entry, unsigned short ownMachine) {
    if (FileExtension(entry.path).empty()) return std::wstring();
    // The entry may name either file of the pair: "foo.wlx" and "foo.wlx64" both give the first as
    // base and the second as twin.
    const std::wstring base = IsSixtyFourName(entry.path) ? PluginTwinPath(entry.path) : entry.path;
    const std::wstring twin = PluginTwinPath(base);
    unsigned short baseMachine = 0, twinMachine = 0;
    if (!ReadPeMachine(base, baseMachine) || !ReadPeMachine(twin, twinMachine)) return std::wstring();
    // A file is named only when its partner fits this build, so the plugin stays loadable: a
    // 32-bit base beside a 64-bit twin gives the base here, two 64-bit files give nothing.
    if (IsMachine64Bit(ownMachine))
        return IsMachine64Bit(twinMachine) && !IsMachine64Bit(baseMachine) ? base : std::wstring();
    return IsMachine32Bit(baseMachine) && !IsMachine32Bit(twinMachine) ? twin : std::wstring();
}

uint32_t CollectUnusedBitnessFiles(bool moveToRecycleBin, uint64_t* totalBytes, unsigned short ownMachine) {
    if (totalBytes) *totalBytes = 0;
    TcContext context;
    std::wstring error;
    if (!context.Locate(error)) return 0;

    // Two entries can lead to one file, which must not be counted twice.
    std::set<std::wstring> unneeded;  // code-unit order; paths differing in case are distinct
    for (int type = 0; type < 4; ++type)
        for (const PluginEntry& entry : LoadPluginEntries(context, static_cast<PluginType>(type), ownMachine)) {
            std::wstring twin = OtherBitnessTwinPath(entry, ownMachine);
            if (!twin.empty()) unneeded.insert(std::move(twin));
        }

    uint32_t count = 0;
    for (const std::wstring& path : unneeded) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) continue;
        if (!moveToRecycleBin) {
            ++count;
            // The high half is widened before the shift, as a 32-bit value cannot be shifted by
            // 32.
            if (totalBytes) *totalBytes += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) + data.nFileSizeLow;
        } else {
            MoveToRecycleBin(path, IfNoRecycleBin::AskFirst);
            // The count goes by what has left its path, not by what the move reported.
            if (!PathExists(path)) ++count;
        }
    }
    if (moveToRecycleBin) InvalidateListings();
    return count;
}
