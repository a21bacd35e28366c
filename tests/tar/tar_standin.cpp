// A stand-in for Windows' tar.exe, which wine does not have. It accepts the command line by which
// the plugin unpacks archives,
//     tar.exe -xf "<archive>" -C "<folder>"
// and extracts .zip archives (stored and deflated entries) into the folder. Like Windows' tar it
// refuses entries with ".." or an absolute path (extracting the others) and exits with 1; anything it
// cannot read exits non-zero without writing.
//
// For the time-out tests: with TOVREL_TAR_STANDIN_DELAY_MS set it waits that long before starting.
// The test set-up copies it into the wine prefix's system folder as tar.exe.

#include "support/zip_archive.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Complain(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    bytes += "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30);
    if (ok) {
        bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

// An entry name that stays inside the output folder: relative, no drive, no ".." component.
bool IsSafeName(const std::wstring& name) {
    if (name.empty() || name[0] == L'/' || name[0] == L'\\') return false;
    if (name.size() >= 2 && name[1] == L':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = name.size();
        if (name.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

void MakeFolders(const std::wstring& path) {
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\') {
            if (i > 2) CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
        }
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    CloseHandle(file);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring archive, folder;
    bool extract = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if ((arg == L"-xf" || arg == L"-xvf") && i + 1 < argc) {
            extract = true;
            archive = argv[++i];
        } else if (arg == L"-C" && i + 1 < argc) {
            folder = argv[++i];
        } else {
            Complain(L"tar: unknown argument " + arg);
            return 2;
        }
    }
    if (!extract || archive.empty()) {
        Complain(L"usage: tar -xf <archive> [-C <folder>]");
        return 2;
    }
    wchar_t delay[32] = {};
    if (GetEnvironmentVariableW(L"TOVREL_TAR_STANDIN_DELAY_MS", delay, 32)) Sleep(static_cast<DWORD>(_wtoi(delay)));

    std::string bytes, error;
    std::vector<ZipEntry> entries;
    if (!ReadWholeFile(archive, bytes)) {
        Complain(L"tar: cannot read " + archive);
        return 1;
    }
    if (!ReadZip(bytes, entries, error)) {
        Complain(L"tar: " + archive + L": Unrecognized or damaged archive");
        return 1;
    }
    if (folder.empty()) folder = L".";
    int status = 0;
    for (const ZipEntry& entry : entries) {
        if (!IsSafeName(entry.name)) {
            Complain(L"tar: " + entry.name + L": Path contains '..' or is absolute");
            status = 1;
            continue;
        }
        std::wstring target = folder + L"\\" + entry.name;
        for (wchar_t& c : target)
            if (c == L'/') c = L'\\';
        while (!target.empty() && target.back() == L'\\') target.pop_back();
        if (entry.folder) {
            MakeFolders(target);
            continue;
        }
        MakeFolders(target.substr(0, target.rfind(L'\\')));
        if (!WriteWholeFile(target, entry.data)) {
            Complain(L"tar: cannot write " + target);
            status = 1;
        }
    }
    return status;
}
