#include "install/install_files.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "config/win_handles.h"
#include "install/plain_places.h"
#include "settings/manager_settings.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

namespace {

bool IsPluginExtension(const std::wstring& extension) {
    return extension == L".wlx" || extension == L".wcx" || extension == L".wdx" || extension == L".wfx";
}

// A setting of the recycle bin of one volume, as Windows keeps it for the user; false when there is
// none.
bool ReadBinSetting(const std::wstring& volumeGuid, const wchar_t* name, DWORD& value) {
    const std::wstring key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" + volumeGuid;
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

// The bytes of a file, or of every file below a folder; links are not followed.
uint64_t SizeOnDisk(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return 0;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    uint64_t total = 0;
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW((path + L"\\*").c_str(), &found));
    if (!find) return 0;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") total += SizeOnDisk(path + L"\\" + name);
    } while (FindNextFileW(find.Get(), &found));
    return total;
}

}  // namespace

bool CopyFileReplacing(const std::wstring& source, const std::wstring& target, MoveAside* moveAside) {
    if (CopyFileW(source.c_str(), target.c_str(), FALSE)) return true;
    const DWORD copyError = GetLastError();
    if (copyError != ERROR_SHARING_VIOLATION && copyError != ERROR_ACCESS_DENIED) return false;

    // The target is loaded: move it aside and copy again. An older ".old" makes room, unless it may be
    // the user's (under wine, deleting a link deletes the file it leads to).
    const std::wstring old = target + L".old";
    if (PathExists(old)) {
        if (IsLinkedFile(old)) {
            SetLastError(copyError);
            return false;
        }
        if (moveAside && moveAside->beforeDeletingOld && !moveAside->beforeDeletingOld(old)) return false;
        DeleteFileW(old.c_str());
    }
    if (!MoveFileExW(target.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(copyError);
        return false;
    }
    if (moveAside) moveAside->movedAside = true;
    if (CopyFileW(source.c_str(), target.c_str(), FALSE)) return true;
    // The second copy may have left a partial target: the old file goes back over it, so the ".old"
    // file that the start-up clean-up deletes is never the only copy.
    const DWORD secondError = GetLastError();
    if (MoveFileExW(old.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) && moveAside) moveAside->movedAside = false;
    SetLastError(secondError);
    return false;
}

bool HasOwnBitnessTwin(const std::wstring& sourceFolder, const std::wstring& pluginFile, unsigned short ownMachine) {
    const bool is64Name = IsSixtyFourName(pluginFile);
    const std::wstring base = is64Name ? PluginTwinPath(pluginFile) : pluginFile;
    if (!IsPluginExtension(ToLowerCase(FileExtension(base)))) return false;
    // The file is the other build's when its name is not the one this build loads.
    if (is64Name == IsMachine64Bit(ownMachine)) return false;
    return PathExists(sourceFolder + L"\\" + PluginTwinPath(pluginFile));
}

bool CopyFolderTree(const std::wstring& sourceFolder, const std::wstring& targetFolder, FileFailure& failure,
                    unsigned short ownMachine, InstallJournal* journal, const std::vector<std::wstring>& leave) {
    if (journal) MakeFolderRecorded(*journal, targetFolder);
    else CreateDirectoryW(targetFolder.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((sourceFolder + L"\\*").c_str(), &data));
    if (!find) return true;
    bool allCopied = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;  // links are not followed
        const std::wstring from = sourceFolder + L"\\" + name;
        const std::wstring to = targetFolder + L"\\" + name;
        if (std::find(leave.begin(), leave.end(), to) != leave.end()) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!CopyFolderTree(from, to, failure, ownMachine, journal, leave)) allCopied = false;
            continue;
        }
        if (CurrentSettings().onlyOwnBitness && HasOwnBitnessTwin(sourceFolder, name, ownMachine)) continue;
        if (journal) {
            if (!CopyFileRecorded(*journal, from, to, failure)) allCopied = false;
        } else if (!CopyFileReplacing(from, to)) {
            failure = FileFailure{FileStep::Write, to, std::wstring(), GetLastError()};
            allCopied = false;
        }
    } while (FindNextFileW(find.Get(), &data));
    return allCopied;
}

bool RecycleBinTakes(const std::wstring& path) {
    const std::wstring root = PathRoot(LongFullPath(path));
    if (root.empty()) return false;
    switch (GetDriveTypeW(root.c_str())) {
        case DRIVE_REMOTE:
        case DRIVE_REMOVABLE:
        case DRIVE_CDROM:
        case DRIVE_RAMDISK: return false;
        default: break;
    }
    SHQUERYRBINFO bin = {};
    bin.cbSize = sizeof(bin);
    if (FAILED(SHQueryRecycleBinW(root.c_str(), &bin))) return false;
    // The volume's own settings, kept under its GUID ("\\?\Volume{...}\").
    wchar_t volume[MAX_PATH] = {};
    if (!GetVolumeNameForVolumeMountPointW(root.c_str(), volume, MAX_PATH)) return true;
    const std::wstring name = volume;
    const size_t open = name.find(L'{'), close = name.find(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open) return true;
    const std::wstring guid = name.substr(open, close - open + 1);
    DWORD destroys = 0, capacityMb = 0;
    if (ReadBinSetting(guid, L"NukeOnDelete", destroys) && destroys != 0) return false;
    return !ReadBinSetting(guid, L"MaxCapacity", capacityMb) ||
           SizeOnDisk(path) <= static_cast<uint64_t>(capacityMb) * 1048576;
}

bool MoveToRecycleBin(const std::wstring& path, IfNoRecycleBin ifNone) {
    // Nothing to move; and some shells would ask whether to destroy what they cannot find.
    if (!PathExists(path)) return true;
    std::wstring list = path;
    list.push_back(L'\0');  // the second NUL ends the list of one name
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    // Where no recycle bin takes an item, Windows destroys it instead; with this flag it asks first.
    if (ifNone == IfNoRecycleBin::AskFirst) operation.fFlags |= FOF_WANTNUKEWARNING;
    // Neither the result nor fAnyOperationsAborted tells reliably what happened (the flag is set for a
    // No to the question, but also for an item the system gave up on without a word): what is left
    // on disk does.
    SHFileOperationW(&operation);
    return !PathExists(path);
}

int PluginTypeFromExtension(const std::wstring& extension) {
    std::wstring folded = ToLowerCase(extension);
    if (folded.size() > 2 && folded.compare(folded.size() - 2, 2, L"64") == 0) folded.resize(folded.size() - 2);
    if (folded == L".wlx") return 0;
    if (folded == L".wcx") return 1;
    if (folded == L".wdx") return 2;
    if (folded == L".wfx") return 3;
    return -1;
}

std::wstring ReadPluginInstallKey(const std::wstring& infPath, const wchar_t* key) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(L"plugininstall", key, L"", buffer, 1024, infPath.c_str());
    return std::wstring(buffer, wcsnlen(buffer, 1024));
}

std::wstring LastPathComponent(const std::wstring& path) {
    std::wstring rest = path;
    for (wchar_t& c : rest)
        if (c == L'/') c = L'\\';
    while (!rest.empty() && rest.back() == L'\\') rest.pop_back();
    const size_t sep = rest.rfind(L'\\');
    return sep == std::wstring::npos ? rest : rest.substr(sep + 1);
}

std::vector<std::wstring> SplitList(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (wchar_t c : text + L",") {
        if (c == L' ' || c == L',' || c == L';') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    return pieces;
}

bool PluginBitness(const std::wstring& sourceFolder, const std::wstring& pluginFile, const std::wstring& pluginFile64,
                   std::wstring& bitnessText, unsigned short ownMachine) {
    std::vector<std::wstring> candidates{pluginFile};
    if (!pluginFile64.empty()) candidates.push_back(pluginFile64);
    candidates.push_back(PluginTwinPath(pluginFile));

    bool has32 = false, has64 = false;
    for (const std::wstring& candidate : candidates) {
        unsigned short machine = 0;
        if (!ReadPeMachine(sourceFolder + L"\\" + candidate, machine)) continue;
        if (IsMachine32Bit(machine)) has32 = true;
        if (IsMachine64Bit(machine)) has64 = true;
    }
    bitnessText = has32 && has64 ? L"32+64" : has64 ? L"64" : has32 ? L"32" : L"?";
    if (!has32 && !has64) return true;
    return IsMachine64Bit(ownMachine) ? has64 : has32;
}
