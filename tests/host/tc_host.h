#pragma once
// A stand-in for Total Commander that loads a file-system plugin DLL and calls its exports the way
// the host does: looked up by their undecorated names, started with FsInitW (recording callbacks) and
// FsSetDefaultParams, browsed through FsFindFirstW/FsFindNextW/FsFindClose, and shown in a panel: a
// top-level window whose file list is a standard list box that rereads on WM_USER+51 with 540.
//
// The host knows the plugin only through its exports; it shares no code with it. Its structures and
// constants are its own reading of the published interface.

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tchost {

// ---- The published interface, as the host calls it ----------------------------------------------

using ProgressProcW = int(WINAPI*)(int pluginNr, WCHAR* sourceName, WCHAR* targetName, int percentDone);
using LogProcW = void(WINAPI*)(int pluginNr, int messageType, WCHAR* logString);
using RequestProcW = BOOL(WINAPI*)(int pluginNr, int requestType, WCHAR* customTitle, WCHAR* customText,
                                   WCHAR* returnedText, int maxLength);
using ProgressProcA = int(WINAPI*)(int pluginNr, char* sourceName, char* targetName, int percentDone);
using LogProcA = void(WINAPI*)(int pluginNr, int messageType, char* logString);
using RequestProcA = BOOL(WINAPI*)(int pluginNr, int requestType, char* customTitle, char* customText,
                                   char* returnedText, int maxLength);

struct DefaultParams {  // FsDefaultParamStruct
    int size;
    DWORD PluginInterfaceVersionLow;
    DWORD PluginInterfaceVersionHi;
    char DefaultIniName[MAX_PATH];
};

constexpr int RT_Other = 0;
constexpr int RT_MsgOK = 8;
constexpr int RT_MsgYesNo = 9;
constexpr int MSGTYPE_DETAILS = 3;

constexpr int FS_FILE_OK = 0;
constexpr int FS_FILE_EXISTS = 1;
constexpr int FS_FILE_NOTFOUND = 2;
constexpr int FS_FILE_READERROR = 3;
constexpr int FS_FILE_WRITEERROR = 4;
constexpr int FS_FILE_USERABORT = 5;
constexpr int FS_FILE_NOTSUPPORTED = 6;
constexpr int FS_COPYFLAGS_OVERWRITE = 1;
constexpr int FS_COPYFLAGS_MOVE = 4;
constexpr int FS_EXEC_OK = 0;
constexpr int FS_EXEC_ERROR = 1;
constexpr int FS_ICONFLAG_SMALL = 1;
constexpr int FS_ICON_USEDEFAULT = 0;
constexpr int FS_ICON_EXTRACTED = 1;
constexpr int ft_nomorefields = 0;
constexpr int ft_numeric_32 = 1;
constexpr int ft_string = 8;
constexpr int ft_stringw = 11;
constexpr int ft_nosuchfield = -1;
constexpr int ft_fileerror = -2;
constexpr int ft_fieldempty = -3;

// The command by which the panel rereads its folder.
constexpr UINT WM_TC_COMMAND = WM_USER + 51;
constexpr WPARAM cm_RereadSource = 540;

// Modifier keys of TcHost::PressKey.
constexpr int ModAlt = 1;
constexpr int ModCtrl = 2;
constexpr int ModShift = 4;

// A key combination in words, such as "ctrl+alt+down", "alt+enter" or "ctrl+del": false when a word
// is not known. Keys: up, down, left, right, home, end, enter, del, space, tab, f1 to f12, a letter
// or a digit.
bool ParseKeyCombination(const std::wstring& text, WORD& key, int& modifiers);

// Every export of the interface that the host may call; a missing one stays null.
struct Exports {
    int(WINAPI* FsInit)(int, ProgressProcA, LogProcA, RequestProcA) = nullptr;
    int(WINAPI* FsInitW)(int, ProgressProcW, LogProcW, RequestProcW) = nullptr;
    void(WINAPI* FsSetDefaultParams)(DefaultParams*) = nullptr;
    void(WINAPI* FsGetDefRootName)(char*, int) = nullptr;
    HANDLE(WINAPI* FsFindFirst)(char*, WIN32_FIND_DATAA*) = nullptr;
    HANDLE(WINAPI* FsFindFirstW)(WCHAR*, WIN32_FIND_DATAW*) = nullptr;
    BOOL(WINAPI* FsFindNext)(HANDLE, WIN32_FIND_DATAA*) = nullptr;
    BOOL(WINAPI* FsFindNextW)(HANDLE, WIN32_FIND_DATAW*) = nullptr;
    int(WINAPI* FsFindClose)(HANDLE) = nullptr;
    int(WINAPI* FsGetFile)(char*, char*, int, void*) = nullptr;
    int(WINAPI* FsGetFileW)(WCHAR*, WCHAR*, int, void*) = nullptr;
    int(WINAPI* FsPutFile)(char*, char*, int) = nullptr;
    int(WINAPI* FsPutFileW)(WCHAR*, WCHAR*, int) = nullptr;
    BOOL(WINAPI* FsDeleteFile)(char*) = nullptr;
    BOOL(WINAPI* FsDeleteFileW)(WCHAR*) = nullptr;
    int(WINAPI* FsRenMovFile)(char*, char*, BOOL, BOOL, void*) = nullptr;
    int(WINAPI* FsRenMovFileW)(WCHAR*, WCHAR*, BOOL, BOOL, void*) = nullptr;
    int(WINAPI* FsExecuteFile)(HWND, char*, char*) = nullptr;
    int(WINAPI* FsExecuteFileW)(HWND, WCHAR*, WCHAR*) = nullptr;
    BOOL(WINAPI* FsMkDir)(char*) = nullptr;
    BOOL(WINAPI* FsMkDirW)(WCHAR*) = nullptr;
    BOOL(WINAPI* FsRemoveDir)(char*) = nullptr;
    BOOL(WINAPI* FsRemoveDirW)(WCHAR*) = nullptr;
    int(WINAPI* FsConfigure)(HWND, void*) = nullptr;
    int(WINAPI* FsExtractCustomIconW)(WCHAR*, int, HICON*) = nullptr;
    BOOL(WINAPI* FsContentGetDefaultView)(char*, char*, char*, char*, int) = nullptr;
    BOOL(WINAPI* FsContentGetDefaultViewW)(WCHAR*, WCHAR*, WCHAR*, WCHAR*, int) = nullptr;
    int(WINAPI* FsContentGetSupportedField)(int, char*, char*, int) = nullptr;
    int(WINAPI* FsContentGetValueW)(WCHAR*, int, int, void*, int, int) = nullptr;
};

// The names of all exports of the interface, in the order of `Exports`.
const std::vector<const char*>& ExportNames();

// ---- What the host records and how it answers ---------------------------------------------------

struct RequestCall {
    int pluginNr = 0;
    int type = 0;
    std::wstring title;
    std::wstring text;
    std::wstring defaultText;  // what the returned-text buffer held when the call came in
    bool hadBuffer = false;
    int maxLength = 0;
};

struct LogCall {
    int pluginNr = 0;
    int type = 0;
    std::wstring text;
};

struct ProgressCall {
    int pluginNr = 0;
    std::wstring source;
    std::wstring target;
    int percent = 0;
};

// One scripted answer of the request callback: the result and, for RT_Other, the text to return.
struct RequestAnswer {
    BOOL result = TRUE;
    std::optional<std::wstring> text;
};

// ---- Results of the host's calls ----------------------------------------------------------------

// A directory listing as the host got it. `exportMissing`: the plugin has no FsFindFirstW.
// `found` is false when FsFindFirstW returned INVALID_HANDLE_VALUE with another error than
// ERROR_NO_MORE_FILES (which is an empty folder); `lastError` is the error it left.
struct Listing {
    bool exportMissing = false;
    bool found = false;
    DWORD lastError = 0;
    std::vector<WIN32_FIND_DATAW> items;
    std::vector<std::wstring> Names() const;
};

struct ListingA {
    bool exportMissing = false;
    bool found = false;
    DWORD lastError = 0;
    std::vector<WIN32_FIND_DATAA> items;
};

// ---- The host -----------------------------------------------------------------------------------

enum class InitForm { Unicode, Ansi, None };

struct HostOptions {
    std::wstring dllPath;         // empty: Tovrel.wfx64 beside the running program
    bool copyDll = false;         // load a private copy in <Total Commander folder>\plugins\wfx\Tovrel\;
                                  // language files or ini files can then be put beside it
    std::wstring commanderPath;   // Total Commander's folder; empty: a fresh temporary folder
    std::wstring wincmdIni;       // empty: <commanderPath>\wincmd.ini
    std::wstring fsPluginIni;     // empty: <commanderPath>\fsplugin.ini
    bool passIniName = true;      // false: FsSetDefaultParams gets an empty DefaultIniName
    bool setDefaultParams = true; // false: FsSetDefaultParams is not called at start-up
    InitForm init = InitForm::Unicode;
    int pluginNr = 7;
    bool createWindow = true;     // the panel window; a failure to create it is not fatal
    bool showWindow = false;      // map it on the screen (needed for focus and keyboard input; without
                                  // a window manager, closing a shown window costs wine 2 s)
    bool bracketFolders = false;  // the panel shows folders as "[name]" and the parent as "[..]", as
                                  // Total Commander can
};

class TcHost {
public:
    TcHost() = default;
    ~TcHost();
    TcHost(const TcHost&) = delete;
    TcHost& operator=(const TcHost&) = delete;

    // Prepares the Total Commander folder (COMMANDER_PATH and COMMANDER_INI point into it while the
    // host lives), loads the DLL, looks up the exports and starts the plugin as Total Commander does.
    bool Start(const HostOptions& options, std::wstring& error);
    // Frees the DLL and loads it again (fresh module state), then starts it again.
    bool Reload(std::wstring& error);
    void Unload();

    const Exports& exports() const { return exports_; }
    std::vector<std::string> MissingExports() const;
    HMODULE module() const { return module_; }
    const std::wstring& DllPath() const { return loadedDll_; }
    const std::wstring& CommanderPath() const { return commanderPath_; }
    const std::wstring& WincmdIni() const { return wincmdIni_; }
    const std::wstring& FsPluginIni() const { return fsPluginIni_; }
    int PluginNr() const { return options_.pluginNr; }

    // Start-up calls, for tests that drive them by hand (options.init None, setDefaultParams false).
    std::optional<int> InitW();
    std::optional<int> InitAnsi();
    bool SetDefaultParams(const std::string& iniName);  // false: export missing

    // Recorded callbacks and the script of answers. The callbacks may come from several threads at
    // once (see RunConcurrently); they record under `recordsLock`. Read the records when the calls
    // have returned.
    std::mutex recordsLock;
    std::vector<RequestCall> requests;
    std::vector<LogCall> logs;
    std::vector<ProgressCall> progress;
    std::deque<RequestAnswer> answers;  // used up front to back; when empty, every request gets TRUE
    int progressResult = 0;             // what ProgressProcW returns (non-zero: the user aborted)
    // Called on the plugin's thread as each request or progress call (W form) comes in, before it is
    // answered and outside `recordsLock`: a test acts here while the plugin waits for the host.
    std::function<void(const RequestCall&)> onRequest;
    std::function<void(const ProgressCall&)> onProgress;
    void ClearRecords();

    // Listing, through FsFindFirstW/FsFindNextW/FsFindClose (or the narrow twins).
    Listing List(const std::wstring& path);
    ListingA ListAnsi(const char* path);

    // The other file operations; std::nullopt when the plugin lacks the export.
    std::optional<std::string> DefRootName(int maxlen = MAX_PATH);
    std::optional<int> GetFile(const std::wstring& remote, const std::wstring& local, int copyFlags);
    std::optional<int> GetFileAnsi(const char* remote, const char* local, int copyFlags);
    std::optional<int> PutFile(const std::wstring& local, const std::wstring& remote, int copyFlags);
    std::optional<int> PutFileAnsi(const char* local, const char* remote, int copyFlags);
    std::optional<BOOL> DeleteEntry(const std::wstring& remote);
    std::optional<BOOL> DeleteEntryAnsi(const char* remote);
    std::optional<int> RenMovFile(const std::wstring& oldName, const std::wstring& newName, bool move, bool overwrite);
    std::optional<int> RenMovFileAnsi(const char* oldName, const char* newName, bool move, bool overwrite);
    std::optional<int> ExecuteFile(const std::wstring& remote, const std::wstring& verb);
    std::optional<int> ExecuteFileAnsi(const char* remote, const char* verb);
    // FsConfigure with the panel window as parent (the plugin's settings; modal).
    std::optional<int> Configure();
    std::optional<BOOL> MkDir(const std::wstring& path);
    std::optional<BOOL> MkDirAnsi(const char* path);
    std::optional<BOOL> RemoveDir(const std::wstring& path);
    std::optional<BOOL> RemoveDirAnsi(const char* path);

    struct Icon {
        int result = 0;
        HICON icon = nullptr;
        std::wstring key;  // what the plugin left in the name buffer
    };
    std::optional<Icon> ExtractCustomIcon(const std::wstring& remote, int flags);

    // The buffers of the content calls are filled with kUnwritten before the call and followed by
    // kGuardBytes more of it, so a test sees what the plugin wrote and whether it wrote past `maxlen`.
    static constexpr unsigned char kUnwritten = 0xCD;
    static constexpr size_t kGuardBytes = 16;
    struct SupportedField {
        int type = 0;
        std::string name;
        std::string units;
        bool nameTouched = false;   // any byte of the name buffer changed
        bool unitsTouched = false;
        bool overrun = false;       // a byte past maxlen changed
    };
    std::optional<SupportedField> ContentGetSupportedField(int index, int maxlen = 260);
    struct FieldValue {
        int type = 0;
        std::vector<unsigned char> bytes;  // the value buffer (maxlen bytes) after the call
        bool touched = false;              // any byte of it changed
        bool overrun = false;              // a byte past maxlen changed
        int AsInt() const;
        std::wstring AsText() const;
    };
    std::optional<FieldValue> ContentGetValue(const std::wstring& remote, int field, int unit, int maxlen = 1024);
    struct DefaultView {
        BOOL result = FALSE;
        std::wstring contents, headers, widths, options;
        bool touched = false;  // any byte of any of the four buffers changed
        bool overrun = false;
    };
    std::optional<DefaultView> ContentGetDefaultView(int maxlen = 1024);      // FsContentGetDefaultViewW
    std::optional<DefaultView> ContentGetDefaultViewAnsi(int maxlen = 1024);  // FsContentGetDefaultView, CP_ACP

    // The panel: its window, the folder it shows, and its file list (".." first).
    HWND window() const { return window_; }
    HWND fileList() const { return list_; }
    bool ShowFolder(const std::wstring& path);  // lists the folder into the panel; false when not found
    const std::wstring& CurrentFolder() const { return currentFolder_; }
    std::vector<std::wstring> PanelItems() const;
    int Caret() const;
    void SetCaret(int index);
    int refreshCount = 0;  // WM_USER+51 with 540 received

    // Keyboard input as a person types it (SendInput), which reaches the plugin's keyboard hook when
    // this thread dispatches it; posted key messages would not. Needs the panel shown
    // (options.showWindow) and focused. Each call dispatches until the keys have been taken from the
    // queue, and then for `settle` milliseconds.
    struct KeyEvent {
        WORD key;
        bool down;
    };
    void FocusPanel();
    bool SendKeys(const std::vector<KeyEvent>& events, DWORD settle = 50);
    // The modifiers (ModAlt, ModCtrl, ModShift) go down, the key goes down and up, the modifiers up.
    bool PressKey(WORD key, int modifiers = 0, DWORD settle = 50);
    // Dispatches what is waiting in this thread's queue (posted refreshes, timers); with a time, keeps
    // dispatching until it has passed.
    void PumpMessages(DWORD milliseconds = 0);

private:
    bool LoadDll(std::wstring& error);
    bool StartPlugin(std::wstring& error);
    bool CreatePanel();
    void Reread();
    void FillPanel(const Listing& listing);
    static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HostOptions options_;
    Exports exports_;
    HMODULE module_ = nullptr;
    std::wstring loadedDll_;
    std::wstring commanderPath_;
    std::wstring wincmdIni_;
    std::wstring fsPluginIni_;
    std::wstring ownedFolder_;  // the temporary Total Commander folder the host made, removed at the end
    std::wstring savedCommanderPath_, savedCommanderIni_;
    bool hadCommanderPath_ = false, hadCommanderIni_ = false, environmentSet_ = false;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    std::wstring currentFolder_;
};

// ---- Several threads at once ----------------------------------------------------------------------

// Total Commander calls a file-system plugin from its panel thread and from background threads
// (copies, icons, custom columns). Runs each body on a thread of its own, all released at the same
// moment, and returns when every one has ended.
void RunConcurrently(const std::vector<std::function<void()>>& bodies);

// ---- Icons -----------------------------------------------------------------------------------------

// The colour image of an icon as 32-bit pixels (blue in bits 0-7 ... alpha in bits 24-31), rows top
// to bottom; false when it cannot be read.
bool ReadIconPixels(HICON icon, std::vector<uint32_t>& pixels, int& width, int& height);
// Writes the pixels as a PNG file with alpha, each pixel drawn as a square of `scale` pixels.
bool WritePng(const std::wstring& path, const std::vector<uint32_t>& pixels, int width, int height, int scale = 1);

// ---- Small file helpers the host and its command line use ---------------------------------------

std::wstring MakeTempFolder(const std::wstring& prefix);
void CopyFolderTree(const std::wstring& from, const std::wstring& to);
void RemoveFolderTree(const std::wstring& path);
std::wstring HostProgramFolder();
std::wstring Widen(const std::string& text, UINT codePage = CP_UTF8);
std::string Narrow(const std::wstring& text, UINT codePage = CP_UTF8);

}  // namespace tchost
