// A tiny file-system plugin for testing the test host itself, independent of the plugin under test.
// Every folder lists the lines of the text file named by TCHOST_PROBE_LIST (a line ending in '\' is a
// folder); FsExecuteFileW runs a few verbs that use the host's callbacks and its panel refresh.

#include <windows.h>

#include <string>
#include <vector>

namespace {

int pluginNumber = 0;
int initCount = 0;  // module state: starts at 0 whenever the DLL is loaded afresh
BOOL(WINAPI* requestProc)(int, int, WCHAR*, WCHAR*, WCHAR*, int) = nullptr;
void(WINAPI* logProc)(int, int, WCHAR*) = nullptr;

struct Listing {
    std::vector<WIN32_FIND_DATAW> items;
    size_t next = 0;
};

void Log(std::wstring text) {
    if (logProc) logProc(pluginNumber, 3, &text[0]);
}

bool ReadNames(std::vector<std::wstring>& names) {
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"TCHOST_PROBE_LIST", path, MAX_PATH)) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    size_t start = 0;
    while (start < read) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = read;
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.emplace_back(line.begin(), line.end());
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" {

int WINAPI FsInitW(int number, void*, void(WINAPI* log)(int, int, WCHAR*),
                   BOOL(WINAPI* request)(int, int, WCHAR*, WCHAR*, WCHAR*, int)) {
    pluginNumber = number;
    logProc = log;
    requestProc = request;
    Log(L"init " + std::to_wstring(++initCount));
    return 0;
}

HANDLE WINAPI FsFindFirstW(WCHAR*, WIN32_FIND_DATAW* data) {
    std::vector<std::wstring> names;
    if (!ReadNames(names)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (names.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    auto* listing = new Listing;
    for (std::wstring name : names) {
        WIN32_FIND_DATAW item{};
        item.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (name.back() == L'\\') {
            name.pop_back();
            item.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        lstrcpynW(item.cFileName, name.c_str(), MAX_PATH);
        listing->items.push_back(item);
    }
    *data = listing->items[listing->next++];
    return listing;
}

BOOL WINAPI FsFindNextW(HANDLE handle, WIN32_FIND_DATAW* data) {
    auto* listing = static_cast<Listing*>(handle);
    if (listing->next >= listing->items.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = listing->items[listing->next++];
    return TRUE;
}

int WINAPI FsFindClose(HANDLE handle) {
    delete static_cast<Listing*>(handle);
    return 0;
}

// "ask": an RT_Other request with the path as its text and "default" in a buffer of 16 characters;
// the returned text and the result go to the log. "refresh-post" / "refresh-send": the panel refresh
// to the top-level window of MainWin.
int WINAPI FsExecuteFileW(HWND mainWindow, WCHAR* remoteName, WCHAR* verb) {
    std::wstring command = verb ? verb : L"";
    if (command == L"ask" && requestProc) {
        WCHAR title[] = L"Probe";
        WCHAR returned[16] = L"default";
        BOOL result = requestProc(pluginNumber, 0, title, remoteName, returned, 16);
        Log(std::wstring(result ? L"yes " : L"no ") + returned);
        return 0;
    }
    if (command == L"refresh-post" || command == L"refresh-send") {
        HWND top = GetAncestor(mainWindow, GA_ROOT);
        if (!top) return 1;
        if (command == L"refresh-post") PostMessageW(top, WM_USER + 51, 540, 0);
        else SendMessageW(top, WM_USER + 51, 540, 0);
        return 0;
    }
    return 1;
}

}  // extern "C"
