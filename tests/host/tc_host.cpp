/*
 * Loads a file-system plugin DLL into the test process and plays Total Commander's part towards
 * it. Start prepares the folder and the environment, loads the module, fills a table of export
 * slots and runs the plugin's start-up; the operations then call one slot each and report a null
 * slot instead of calling it. Callbacks from the plugin find their host by plugin number and keep
 * what they received under recordsLock. An optional window with a list box acts as the file panel,
 * which rereads on the refresh command and takes keys sent with SendInput. Unload undoes the
 * start.
 */
#include "host/tc_host.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

namespace tchost {

namespace {

constexpr wchar_t kPanelClass[] = L"TcHostPanel";
constexpr int kMaxListedItems = 1000000;  // a plugin that never ends a listing stops here

// The hosts alive in this process; the callbacks find theirs by plugin number.
std::vector<TcHost*> LiveHosts;

// Searches from the newest host back, so of two hosts with the same plugin number the one started
// last gets the call. Null comes back only when no host is registered.
TcHost* HostFor(int pluginNr) {
    for (auto it = LiveHosts.rbegin(); it != LiveHosts.rend(); ++it)
        if ((*it)->PluginNr() == pluginNr) return *it;
    // A wrong number is recorded all the same (the record keeps the number), by the newest host.
    return LiveHosts.empty() ? nullptr : LiveHosts.back();
}

// Reads a text handed over by the plugin, stopping at the limit if no terminator comes earlier.
// Null gives an empty text.
std::wstring BoundedText(const WCHAR* text, size_t limit = 32768) {
    if (!text) return std::wstring();
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    return std::wstring(text, n);
}

std::string BoundedNarrow(const char* text, size_t limit = 32768) {
    if (!text) return std::string();
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    return std::string(text, n);
}

// Puts an answer's text into the plugin's buffer, cut to its length.
template <typename Char>
void ReturnText(Char* returnedText, int maxLength, const std::basic_string<Char>& text) {
    // Without a buffer, or with no room even for the terminator, nothing may be written.
    if (!returnedText || maxLength <= 0) return;
    // One place is kept for the terminator: with maxLength 16, a text of 20 characters is cut to
    // 15 and a zero follows.
    size_t n = std::min(text.size(), static_cast<size_t>(maxLength) - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), returnedText);
    returnedText[n] = 0;
}

// Takes the oldest prepared answer, or a default one when the queue is empty. It does not lock by
// itself: the caller must hold recordsLock, as both request callbacks do.
RequestAnswer NextAnswer(TcHost* host) {
    if (host->answers.empty()) return RequestAnswer{};
    RequestAnswer answer = host->answers.front();
    host->answers.pop_front();
    return answer;
}

int WINAPI RecordProgressW(int pluginNr, WCHAR* source, WCHAR* target, int percent) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return 0;
    const ProgressCall call{pluginNr, BoundedText(source), BoundedText(target), percent};
    // The hook runs before the lock is taken. recordsLock is a plain mutex that ClearRecords takes
    // as well, so a hook calling that under the lock would block itself.
    if (host->onProgress) host->onProgress(call);
    std::lock_guard<std::mutex> lock(host->recordsLock);
    host->progress.push_back(call);
    return host->progressResult;
}

// Logging can come from several plugin threads at once, hence the lock around the shared list.
void WINAPI RecordLogW(int pluginNr, int type, WCHAR* text) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return;
    std::lock_guard<std::mutex> lock(host->recordsLock);
    host->logs.push_back({pluginNr, type, BoundedText(text)});
}

// Records the question, then replies from the queue of prepared answers instead of showing a
// dialog.
BOOL WINAPI RecordRequestW(int pluginNr, int type, WCHAR* title, WCHAR* text, WCHAR* returned, int maxLength) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return FALSE;
    RequestCall call;
    call.pluginNr = pluginNr;
    call.type = type;
    call.title = BoundedText(title);
    call.text = BoundedText(text);
    call.hadBuffer = returned != nullptr;
    call.maxLength = maxLength;
    // The buffer comes in holding the proposed text, so it is read before ReturnText overwrites
    // it. maxLength bounds the read in case no terminator is there.
    if (returned && maxLength > 0) call.defaultText = BoundedText(returned, static_cast<size_t>(maxLength));
    if (host->onRequest) host->onRequest(call);
    std::lock_guard<std::mutex> lock(host->recordsLock);
    // Recording and taking the answer happen under one lock, so simultaneous requests use up the
    // answers in the order in which they are recorded.
    host->requests.push_back(call);
    RequestAnswer answer = NextAnswer(host);
    // An answer without a text leaves the plugin's buffer with its default.
    if (answer.text) ReturnText<wchar_t>(returned, maxLength, *answer.text);
    return answer.result;
}

// The narrow callbacks widen their texts from the ANSI code page, so the records look the same
// whichever start-up the plugin used. The onProgress and onRequest hooks run only from the wide
// callbacks.
int WINAPI RecordProgressA(int pluginNr, char* source, char* target, int percent) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return 0;
    std::lock_guard<std::mutex> lock(host->recordsLock);
    host->progress.push_back({pluginNr, Widen(BoundedNarrow(source), CP_ACP), Widen(BoundedNarrow(target), CP_ACP),
                              percent});
    return host->progressResult;
}

void WINAPI RecordLogA(int pluginNr, int type, char* text) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return;
    std::lock_guard<std::mutex> lock(host->recordsLock);
    host->logs.push_back({pluginNr, type, Widen(BoundedNarrow(text), CP_ACP)});
}

BOOL WINAPI RecordRequestA(int pluginNr, int type, char* title, char* text, char* returned, int maxLength) {
    TcHost* host = HostFor(pluginNr);
    if (!host) return FALSE;
    RequestCall call;
    call.pluginNr = pluginNr;
    call.type = type;
    call.title = Widen(BoundedNarrow(title), CP_ACP);
    call.text = Widen(BoundedNarrow(text), CP_ACP);
    call.hadBuffer = returned != nullptr;
    call.maxLength = maxLength;
    if (returned && maxLength > 0)
        call.defaultText = Widen(BoundedNarrow(returned, static_cast<size_t>(maxLength)), CP_ACP);
    std::lock_guard<std::mutex> lock(host->recordsLock);
    host->requests.push_back(call);
    RequestAnswer answer = NextAnswer(host);
    // Converted first and cut afterwards, because here maxLength counts bytes of the ANSI text.
    if (answer.text) ReturnText<char>(returned, maxLength, Narrow(*answer.text, CP_ACP));
    return answer.result;
}

// Writable copies of texts for the exports, which take non-const buffers.
std::vector<WCHAR> Buffer(const std::wstring& text, size_t minimum = 0) {
    // Always leaves room for a terminator and fills the rest with zeros. With a minimum of
    // MAX_PATH, a path of 5 characters still gets a buffer of 260.
    std::vector<WCHAR> buffer(std::max(text.size() + 1, minimum), L'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    return buffer;
}

std::vector<char> Buffer(const char* text) {
    // Null becomes an empty vector, while an empty text becomes a vector holding just the
    // terminator. That keeps the two apart until Data hands them to the plugin.
    if (!text) return {};
    return std::vector<char>(text, text + std::strlen(text) + 1);
}

// Turns the empty vector back into a null pointer, which lets a test pass null to a narrow export;
// data() of an empty vector need not be null.
char* Data(std::vector<char>& buffer) { return buffer.empty() ? nullptr : buffer.data(); }

bool ReadEnvironment(const wchar_t* name, std::wstring& value) {
    // Asked without a buffer, the call returns the size including the terminator; the second call
    // returns the length without it. For "C:\tc" that is 6 and then 5, so the resize removes the
    // spare place.
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return false;
    value.assign(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, &value[0], n));
    return true;
}

// Creates each level in turn: "C:\a\b" makes "C:\a" and then "C:\a\b". Starting at index 3 skips
// the drive root. A level that already exists merely makes CreateDirectoryW fail, and the result
// is ignored.
void MakeFolders(const std::wstring& path) {
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

std::wstring FileNamePart(const std::wstring& path) {
    size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

}  // namespace

// ---- Exports --------------------------------------------------------------------------------------

// Visits every export slot with its name, in the order of the interface.
template <typename ExportTable, typename Visit>
void ForEachExport(ExportTable& e, Visit visit) {
    // The text must be the exact exported name, since LoadDll looks the function up by it. The
    // order here is also the order of ExportNames and MissingExports.
    visit("FsInit", e.FsInit);
    visit("FsInitW", e.FsInitW);
    visit("FsSetDefaultParams", e.FsSetDefaultParams);
    visit("FsGetDefRootName", e.FsGetDefRootName);
    visit("FsFindFirst", e.FsFindFirst);
    visit("FsFindFirstW", e.FsFindFirstW);
    visit("FsFindNext", e.FsFindNext);
    visit("FsFindNextW", e.FsFindNextW);
    visit("FsFindClose", e.FsFindClose);
    visit("FsGetFile", e.FsGetFile);
    visit("FsGetFileW", e.FsGetFileW);
    visit("FsPutFile", e.FsPutFile);
    visit("FsPutFileW", e.FsPutFileW);
    visit("FsDeleteFile", e.FsDeleteFile);
    visit("FsDeleteFileW", e.FsDeleteFileW);
    visit("FsRenMovFile", e.FsRenMovFile);
    visit("FsRenMovFileW", e.FsRenMovFileW);
    visit("FsExecuteFile", e.FsExecuteFile);
    visit("FsExecuteFileW", e.FsExecuteFileW);
    visit("FsMkDir", e.FsMkDir);
    visit("FsMkDirW", e.FsMkDirW);
    visit("FsRemoveDir", e.FsRemoveDir);
    visit("FsRemoveDirW", e.FsRemoveDirW);
    visit("FsConfigure", e.FsConfigure);
    visit("FsExtractCustomIconW", e.FsExtractCustomIconW);
    visit("FsContentGetDefaultView", e.FsContentGetDefaultView);
    visit("FsContentGetDefaultViewW", e.FsContentGetDefaultViewW);
    visit("FsContentGetSupportedField", e.FsContentGetSupportedField);
    visit("FsContentGetValueW", e.FsContentGetValueW);
}

const std::vector<const char*>& ExportNames() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> all;
        // An empty table is enough: only the names are collected and the slots are not looked at.
        Exports none;
        ForEachExport(none, [&](const char* name, auto&) { all.push_back(name); });
        return all;
    }();
    return names;
}

std::vector<std::wstring> Listing::Names() const {
    std::vector<std::wstring> names;
    for (const WIN32_FIND_DATAW& item : items) names.push_back(item.cFileName);
    return names;
}

// ---- Start and stop -------------------------------------------------------------------------------

TcHost::~TcHost() { Unload(); }

// Unloads first, so a host can be started again with other options. After a failure, what was
// already set up stays until Unload, the next Start or the destructor clears it away.
bool TcHost::Start(const HostOptions& options, std::wstring& error) {
    Unload();
    options_ = options;
    if (options.commanderPath.empty()) {
        // Only a folder made here is remembered in ownedFolder_ and later deleted; a folder given
        // by the caller is left in place.
        ownedFolder_ = MakeTempFolder(L"tchost-");
        if (ownedFolder_.empty()) {
            error = L"cannot create a temporary Total Commander folder";
            return false;
        }
        commanderPath_ = ownedFolder_;
    } else {
        commanderPath_ = options.commanderPath;
    }
    wincmdIni_ = options.wincmdIni.empty() ? commanderPath_ + L"\\wincmd.ini" : options.wincmdIni;
    fsPluginIni_ = options.fsPluginIni.empty() ? commanderPath_ + L"\\fsplugin.ini" : options.fsPluginIni;

    // The old values are saved before they are replaced, along with whether each variable existed,
    // so that Unload can tell restoring from removing.
    hadCommanderPath_ = ReadEnvironment(L"COMMANDER_PATH", savedCommanderPath_);
    hadCommanderIni_ = ReadEnvironment(L"COMMANDER_INI", savedCommanderIni_);
    environmentSet_ = true;
    // Set before the DLL is loaded, so the plugin finds the test's folder and configuration
    // already in its start-up code.
    SetEnvironmentVariableW(L"COMMANDER_PATH", commanderPath_.c_str());
    SetEnvironmentVariableW(L"COMMANDER_INI", wincmdIni_.c_str());

    std::wstring source = options.dllPath.empty() ? HostProgramFolder() + L"\\Tovrel.wfx64" : options.dllPath;
    loadedDll_ = source;
    // With copyDll the plugin runs from a folder below the Total Commander folder of the test and
    // not from where it was built. A copy already there is overwritten.
    if (options.copyDll) {
        std::wstring folder = commanderPath_ + L"\\plugins\\wfx\\Tovrel";
        MakeFolders(folder);
        loadedDll_ = folder + L"\\" + FileNamePart(source);
        if (!CopyFileW(source.c_str(), loadedDll_.c_str(), FALSE)) {
            error = L"cannot copy " + source + L" to " + loadedDll_;
            return false;
        }
    }
    // Has to come before the plugin starts: it may log or ask from within FsInitW, and those
    // callbacks find the host through this list.
    LiveHosts.push_back(this);
    if (!LoadDll(error) || !StartPlugin(error)) return false;
    if (options.createWindow) CreatePanel();
    return true;
}

bool TcHost::LoadDll(std::wstring& error) {
    module_ = LoadLibraryW(loadedDll_.c_str());
    if (!module_) {
        error = L"cannot load " + loadedDll_ + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    exports_ = Exports{};
    // GetProcAddress gives null for a name the DLL does not export, and that null is what the
    // operations test before they call. The slot's own type supplies the signature for the cast,
    // so the table's declarations must match the exports.
    ForEachExport(exports_, [&](const char* name, auto& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(GetProcAddress(module_, name));
    });
    return true;
}

// Runs the start-up form that the options ask for. Only a missing export is an error; the number
// that the plugin's init function returns is not examined.
bool TcHost::StartPlugin(std::wstring& error) {
    switch (options_.init) {
        case InitForm::Unicode:
            // Total Commander falls back to the narrow start-up when a plugin has no FsInitW.
            if (!InitW() && !InitAnsi()) {
                error = L"the plugin has neither FsInitW nor FsInit";
                return false;
            }
            break;
        case InitForm::Ansi:
            if (!InitAnsi()) {
                error = L"the plugin has no FsInit";
                return false;
            }
            break;
        case InitForm::None:
            break;
    }
    // Follows the init call. With passIniName off the plugin still gets the call, but with an
    // empty name.
    if (options_.setDefaultParams) SetDefaultParams(options_.passIniName ? Narrow(fsPluginIni_, CP_ACP) : std::string());
    return true;
}

// Loads the same DLL file again and repeats the start-up. The panel, the environment, the folders
// and the records are kept, which is why this does not go through Unload: that would delete an
// owned folder together with the DLL copied into it.
bool TcHost::Reload(std::wstring& error) {
    HostOptions options = options_;
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    exports_ = Exports{};
    // If loading fails, module_ is null and the slots are empty, so later operations report
    // missing exports and do not jump into freed code.
    if (!LoadDll(error)) return false;
    options_ = options;
    return StartPlugin(error);
}

// Takes everything down in an order that matters: the window goes while the plugin's code is still
// loaded, and the folder goes last because Windows does not delete a DLL that is in use. Members
// are reset on the way, so a second call finds nothing left to do.
void TcHost::Unload() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    list_ = nullptr;
    currentFolder_.clear();
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    exports_ = Exports{};
    // A host that never got as far as registering is simply not found here.
    LiveHosts.erase(std::remove(LiveHosts.begin(), LiveHosts.end(), this), LiveHosts.end());
    if (environmentSet_) {
        // A null value removes the variable, which restores the state of one that was not set
        // before.
        SetEnvironmentVariableW(L"COMMANDER_PATH", hadCommanderPath_ ? savedCommanderPath_.c_str() : nullptr);
        SetEnvironmentVariableW(L"COMMANDER_INI", hadCommanderIni_ ? savedCommanderIni_.c_str() : nullptr);
        environmentSet_ = false;
    }
    if (!ownedFolder_.empty()) RemoveFolderTree(ownedFolder_);
    ownedFolder_.clear();
}

std::vector<std::string> TcHost::MissingExports() const {
    std::vector<std::string> missing;
    // Lists the slots that are null; before a successful load that is every name.
    ForEachExport(exports_, [&](const char* name, const auto& slot) {
        if (!slot) missing.push_back(name);
    });
    return missing;
}

// An empty result means that the export is absent, which keeps it apart from a plugin that returns
// 0. The other operations returning an optional follow the same rule.
std::optional<int> TcHost::InitW() {
    if (!exports_.FsInitW) return std::nullopt;
    return exports_.FsInitW(options_.pluginNr, RecordProgressW, RecordLogW, RecordRequestW);
}

std::optional<int> TcHost::InitAnsi() {
    if (!exports_.FsInit) return std::nullopt;
    return exports_.FsInit(options_.pluginNr, RecordProgressA, RecordLogA, RecordRequestA);
}

bool TcHost::SetDefaultParams(const std::string& iniName) {
    if (!exports_.FsSetDefaultParams) return false;
    DefaultParams params{};
    // The structure states its own size, by which a plugin can tell which fields are present.
    params.size = sizeof(params);
    params.PluginInterfaceVersionLow = 30;
    params.PluginInterfaceVersionHi = 2;
    // The structure starts zeroed, so copying at most MAX_PATH - 1 bytes leaves a terminator
    // behind even the longest name.
    size_t n = std::min(iniName.size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(params.DefaultIniName, iniName.data(), n);
    exports_.FsSetDefaultParams(&params);
    return true;
}

// Empties the three record lists only; prepared answers and the refresh count stay.
void TcHost::ClearRecords() {
    std::lock_guard<std::mutex> lock(recordsLock);
    requests.clear();
    logs.clear();
    progress.clear();
}

// ---- Listing --------------------------------------------------------------------------------------

namespace {

// One listing through a find-first/next/close triple, in either character width.
template <typename Result, typename Text, typename FindData>
Result ListWith(HANDLE(WINAPI* findFirst)(Text*, FindData*), BOOL(WINAPI* findNext)(HANDLE, FindData*),
                int(WINAPI* findClose)(HANDLE), Text* path) {
    Result listing;
    if (!findFirst) {
        // Kept apart from a folder that was not found: here there was no function to ask.
        listing.exportMissing = true;
        return listing;
    }
    FindData data{};
    // Clears the thread's error value, so an old error from some earlier call is not taken for the
    // plugin's.
    SetLastError(0);
    HANDLE handle = findFirst(path, &data);
    if (handle == INVALID_HANDLE_VALUE) {
        listing.lastError = GetLastError();
        // An invalid handle with ERROR_NO_MORE_FILES means that the folder exists but is empty;
        // with another error it counts as not found.
        listing.found = listing.lastError == ERROR_NO_MORE_FILES;
        return listing;
    }
    listing.found = true;
    // The find-first call already delivers the first item, so the loop starts with the second.
    listing.items.push_back(data);
    if (findNext) {
        for (;;) {
            // A fresh zeroed structure each time, so fields that the plugin leaves alone do not
            // carry values over from the item before.
            FindData next{};
            SetLastError(0);
            // The count is checked after the call, so an endless listing stops with exactly
            // kMaxListedItems items, and the one fetched last is dropped.
            if (!findNext(handle, &next) || listing.items.size() >= kMaxListedItems) break;
            listing.items.push_back(next);
        }
        // Read before findClose runs, since that call may change the error value.
        listing.lastError = GetLastError();
    }
    if (findClose) findClose(handle);
    return listing;
}

}  // namespace

Listing TcHost::List(const std::wstring& path) {
    // The path lies in a zero-padded buffer of at least MAX_PATH characters, because the exports
    // take a pointer they are allowed to write through.
    std::vector<WCHAR> buffer = Buffer(path, MAX_PATH);
    return ListWith<Listing>(exports_.FsFindFirstW, exports_.FsFindNextW, exports_.FsFindClose, buffer.data());
}

ListingA TcHost::ListAnsi(const char* path) {
    // Narrow paths get a buffer of just their own length, and a null path reaches the plugin as
    // null.
    std::vector<char> buffer = Buffer(path);
    return ListWith<ListingA>(exports_.FsFindFirst, exports_.FsFindNext, exports_.FsFindClose, Data(buffer));
}

// ---- Other operations -----------------------------------------------------------------------------

std::optional<std::string> TcHost::DefRootName(int maxlen) {
    if (!exports_.FsGetDefRootName) return std::nullopt;
    // At least one byte is allocated, so the pointer is valid even for a maxlen of 0 or below,
    // while the plugin is told the real maxlen.
    std::vector<char> buffer(static_cast<size_t>(std::max(maxlen, 1)), '\0');
    exports_.FsGetDefRootName(buffer.data(), maxlen);
    // Bounded by the buffer, so a name returned without a terminator is still read only to its
    // end.
    return BoundedNarrow(buffer.data(), buffer.size());
}

std::optional<int> TcHost::GetFile(const std::wstring& remote, const std::wstring& local, int copyFlags) {
    if (!exports_.FsGetFileW) return std::nullopt;
    std::vector<WCHAR> r = Buffer(remote, MAX_PATH), l = Buffer(local, MAX_PATH);
    // The last argument would describe the remote file; the host passes none, so the plugin has to
    // manage with the names and flags.
    return exports_.FsGetFileW(r.data(), l.data(), copyFlags, nullptr);
}

std::optional<int> TcHost::GetFileAnsi(const char* remote, const char* local, int copyFlags) {
    if (!exports_.FsGetFile) return std::nullopt;
    std::vector<char> r = Buffer(remote), l = Buffer(local);
    return exports_.FsGetFile(Data(r), Data(l), copyFlags, nullptr);
}

std::optional<int> TcHost::PutFile(const std::wstring& local, const std::wstring& remote, int copyFlags) {
    if (!exports_.FsPutFileW) return std::nullopt;
    std::vector<WCHAR> l = Buffer(local, MAX_PATH), r = Buffer(remote, MAX_PATH);
    return exports_.FsPutFileW(l.data(), r.data(), copyFlags);
}

std::optional<int> TcHost::PutFileAnsi(const char* local, const char* remote, int copyFlags) {
    if (!exports_.FsPutFile) return std::nullopt;
    std::vector<char> l = Buffer(local), r = Buffer(remote);
    // The narrow operations use Data, so a null argument of the test arrives in the plugin as a
    // null pointer and not as an empty text.
    return exports_.FsPutFile(Data(l), Data(r), copyFlags);
}

std::optional<BOOL> TcHost::DeleteEntry(const std::wstring& remote) {
    if (!exports_.FsDeleteFileW) return std::nullopt;
    std::vector<WCHAR> r = Buffer(remote, MAX_PATH);
    return exports_.FsDeleteFileW(r.data());
}

std::optional<BOOL> TcHost::DeleteEntryAnsi(const char* remote) {
    if (!exports_.FsDeleteFile) return std::nullopt;
    std::vector<char> r = Buffer(remote);
    return exports_.FsDeleteFile(Data(r));
}

std::optional<int> TcHost::RenMovFile(const std::wstring& oldName, const std::wstring& newName, bool move,
                                      bool overwrite) {
    if (!exports_.FsRenMovFileW) return std::nullopt;
    std::vector<WCHAR> o = Buffer(oldName, MAX_PATH), n = Buffer(newName, MAX_PATH);
    return exports_.FsRenMovFileW(o.data(), n.data(), move, overwrite, nullptr);
}

std::optional<int> TcHost::RenMovFileAnsi(const char* oldName, const char* newName, bool move, bool overwrite) {
    if (!exports_.FsRenMovFile) return std::nullopt;
    std::vector<char> o = Buffer(oldName), n = Buffer(newName);
    return exports_.FsRenMovFile(Data(o), Data(n), move, overwrite, nullptr);
}

std::optional<int> TcHost::ExecuteFile(const std::wstring& remote, const std::wstring& verb) {
    if (!exports_.FsExecuteFileW) return std::nullopt;
    std::vector<WCHAR> r = Buffer(remote, MAX_PATH), v = Buffer(verb, MAX_PATH);
    // window_ is null when no panel was created, so the plugin then gets no parent window.
    return exports_.FsExecuteFileW(window_, r.data(), v.data());
}

std::optional<int> TcHost::ExecuteFileAnsi(const char* remote, const char* verb) {
    if (!exports_.FsExecuteFile) return std::nullopt;
    std::vector<char> r = Buffer(remote), v = Buffer(verb);
    return exports_.FsExecuteFile(window_, Data(r), Data(v));
}

std::optional<int> TcHost::Configure() {
    if (!exports_.FsConfigure) return std::nullopt;
    return exports_.FsConfigure(window_, nullptr);
}

std::optional<BOOL> TcHost::MkDir(const std::wstring& path) {
    if (!exports_.FsMkDirW) return std::nullopt;
    std::vector<WCHAR> p = Buffer(path, MAX_PATH);
    return exports_.FsMkDirW(p.data());
}

std::optional<BOOL> TcHost::MkDirAnsi(const char* path) {
    if (!exports_.FsMkDir) return std::nullopt;
    std::vector<char> p = Buffer(path);
    return exports_.FsMkDir(Data(p));
}

std::optional<BOOL> TcHost::RemoveDir(const std::wstring& path) {
    if (!exports_.FsRemoveDirW) return std::nullopt;
    std::vector<WCHAR> p = Buffer(path, MAX_PATH);
    return exports_.FsRemoveDirW(p.data());
}

std::optional<BOOL> TcHost::RemoveDirAnsi(const char* path) {
    if (!exports_.FsRemoveDir) return std::nullopt;
    std::vector<char> p = Buffer(path);
    return exports_.FsRemoveDir(Data(p));
}

std::optional<TcHost::Icon> TcHost::ExtractCustomIcon(const std::wstring& remote, int flags) {
    if (!exports_.FsExtractCustomIconW) return std::nullopt;
    // Total Commander hands a buffer of MAX_PATH characters that the plugin may overwrite with a key.
    std::vector<WCHAR> name = Buffer(remote.substr(0, MAX_PATH - 1), MAX_PATH);
    Icon icon;
    icon.result = exports_.FsExtractCustomIconW(name.data(), flags, &icon.icon);
    // The buffer is read back after the call: it holds the plugin's key if one was written, or
    // else the path that went in.
    icon.key = BoundedText(name.data(), name.size());
    return icon;
}

namespace {

// A buffer of `size` bytes for the plugin to write into, with guard bytes behind it.
struct GuardedBuffer {
    std::vector<unsigned char> bytes;
    size_t size;
    // Fills the usable part and the guard bytes with the same marker value. For a maxlen of 0 or
    // below the usable part is empty, so any write that changes the marker counts as an overrun.
    explicit GuardedBuffer(int maxlen)
        : bytes(static_cast<size_t>(std::max(maxlen, 0)) + TcHost::kGuardBytes, TcHost::kUnwritten),
          size(static_cast<size_t>(std::max(maxlen, 0))) {}
    template <typename Char>
    Char* Data() { return reinterpret_cast<Char*>(bytes.data()); }
    // Looks for a byte that differs from the marker within the size the plugin was told; a
    // terminator alone is enough if the marker is not zero.
    bool Touched() const {
        return std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size),
                           [](unsigned char b) { return b != TcHost::kUnwritten; });
    }
    // The same search in the guard bytes, which lie behind that size. It sees only writes that
    // land within kGuardBytes of the end.
    bool Overrun() const {
        return std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(),
                           [](unsigned char b) { return b != TcHost::kUnwritten; });
    }
    std::string Narrow() const { return BoundedNarrow(reinterpret_cast<const char*>(bytes.data()), size); }
    // The size is in bytes, so it is halved for two-byte characters; an odd last byte is left out.
    std::wstring Wide() const {
        return BoundedText(reinterpret_cast<const WCHAR*>(bytes.data()), size / sizeof(WCHAR));
    }
};

}  // namespace

std::optional<TcHost::SupportedField> TcHost::ContentGetSupportedField(int index, int maxlen) {
    if (!exports_.FsContentGetSupportedField) return std::nullopt;
    // Two separate buffers of the same length, since the plugin gets one maxlen for both and each
    // must keep to it.
    GuardedBuffer name(maxlen), units(maxlen);
    SupportedField field;
    field.type = exports_.FsContentGetSupportedField(index, name.Data<char>(), units.Data<char>(), maxlen);
    field.name = name.Narrow();
    field.units = units.Narrow();
    field.nameTouched = name.Touched();
    field.unitsTouched = units.Touched();
    field.overrun = name.Overrun() || units.Overrun();
    return field;
}

std::optional<TcHost::FieldValue> TcHost::ContentGetValue(const std::wstring& remote, int field, int unit, int maxlen) {
    if (!exports_.FsContentGetValueW) return std::nullopt;
    std::vector<WCHAR> r = Buffer(remote, MAX_PATH);
    GuardedBuffer buffer(maxlen);
    FieldValue value;
    value.type = exports_.FsContentGetValueW(r.data(), field, unit, buffer.bytes.data(), maxlen, 0);
    // Copies the part the plugin was allowed to fill, without the guard bytes. Places it left
    // alone still hold the marker value, which is what touched is computed from.
    value.bytes.assign(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<std::ptrdiff_t>(buffer.size));
    value.touched = buffer.Touched();
    value.overrun = buffer.Overrun();
    return value;
}

std::optional<TcHost::DefaultView> TcHost::ContentGetDefaultView(int maxlen) {
    if (!exports_.FsContentGetDefaultViewW) return std::nullopt;
    // In the wide call maxlen counts characters, but GuardedBuffer takes bytes: 100 characters
    // need 200 bytes. Zero and negative values give a buffer of guard bytes only.
    const int bytes = maxlen > 0 ? maxlen * static_cast<int>(sizeof(WCHAR)) : 0;
    GuardedBuffer contents(bytes), headers(bytes), widths(bytes), options(bytes);
    DefaultView view;
    view.result = exports_.FsContentGetDefaultViewW(contents.Data<WCHAR>(), headers.Data<WCHAR>(), widths.Data<WCHAR>(),
                                                    options.Data<WCHAR>(), maxlen);
    view.contents = contents.Wide();
    view.headers = headers.Wide();
    view.widths = widths.Wide();
    view.options = options.Wide();
    // One flag covers all four buffers, so a single overrun in any of them is enough to set it.
    for (const GuardedBuffer* b : {&contents, &headers, &widths, &options}) {
        view.touched = view.touched || b->Touched();
        view.overrun = view.overrun || b->Overrun();
    }
    return view;
}

std::optional<TcHost::DefaultView> TcHost::ContentGetDefaultViewAnsi(int maxlen) {
    if (!exports_.FsContentGetDefaultView) return std::nullopt;
    // Here a character is one byte, so maxlen is the buffer size as it stands.
    GuardedBuffer contents(maxlen), headers(maxlen), widths(maxlen), options(maxlen);
    DefaultView view;
    view.result = exports_.FsContentGetDefaultView(contents.Data<char>(), headers.Data<char>(), widths.Data<char>(),
                                                   options.Data<char>(), maxlen);
    view.contents = Widen(contents.Narrow(), CP_ACP);
    view.headers = Widen(headers.Narrow(), CP_ACP);
    view.widths = Widen(widths.Narrow(), CP_ACP);
    view.options = Widen(options.Narrow(), CP_ACP);
    for (const GuardedBuffer* b : {&contents, &headers, &widths, &options}) {
        view.touched = view.touched || b->Touched();
        view.overrun = view.overrun || b->Overrun();
    }
    return view;
}

int TcHost::FieldValue::AsInt() const {
    int v = 0;
    // The value is copied out because a byte vector is not an int object; when fewer bytes than an
    // int are present the result is 0.
    if (bytes.size() >= sizeof(v)) std::memcpy(&v, bytes.data(), sizeof(v));
    return v;
}

std::wstring TcHost::FieldValue::AsText() const {
    // Ends at the first zero or at the last whole character, whichever comes first.
    return BoundedText(reinterpret_cast<const WCHAR*>(bytes.data()), bytes.size() / sizeof(WCHAR));
}

// ---- The panel ------------------------------------------------------------------------------------

bool TcHost::CreatePanel() {
    // A window class is registered once per process, while several hosts may create panels; the
    // exchange lets only the first caller do it.
    static std::atomic<bool> registered{false};
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered.exchange(true)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PanelProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kPanelClass;
        RegisterClassW(&windowClass);
    }
    // The last argument carries this host to PanelProc, which receives it with WM_NCCREATE.
    window_ = CreateWindowExW(0, kPanelClass, L"Total Commander (test host)", WS_OVERLAPPEDWINDOW, 10, 10, 400, 600,
                              nullptr, nullptr, instance, this);
    if (!window_) return false;
    // No sort style is given, so the rows keep the order in which FillPanel adds them.
    // LBS_NOINTEGRALHEIGHT keeps the asked height and does not cut it to whole rows.
    list_ = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, 380, 560, window_, reinterpret_cast<HMENU>(1), instance, nullptr);
    if (options_.showWindow) {
        // Shown and focused only on request; a hidden panel still holds items and answers
        // messages.
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        if (list_) SetFocus(list_);
    }
    return list_ != nullptr;
}

LRESULT CALLBACK TcHost::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Ties the host to its window. Messages that arrive before this one find a null host and
        // fall through to the default handling.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<TcHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host && message == WM_TC_COMMAND) {
        // This is how a plugin asks for a refresh. Other commands are accepted without effect.
        // With SendMessageW the list is already refilled when the plugin's call returns; with
        // PostMessageW that waits for the next pump.
        if (wParam == cm_RereadSource) {
            ++host->refreshCount;
            host->Reread();
        }
        return 0;
    }
    // Typed keys go to the window with the focus, so the frame passes it on to the list box.
    if (host && message == WM_SETFOCUS && host->list_) {
        SetFocus(host->list_);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A folder that cannot be listed leaves the panel and the current folder unchanged. Without a list
// box only the folder is remembered.
bool TcHost::ShowFolder(const std::wstring& path) {
    Listing listing = List(path);
    if (!listing.found) return false;
    currentFolder_ = path;
    if (!list_) return true;
    FillPanel(listing);
    SetCaret(0);
    return true;
}

// ".." first, then the items in the plugin's order; folders in brackets when the options ask for them.
void TcHost::FillPanel(const Listing& listing) {
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    const bool brackets = options_.bracketFolders;
    // This row shifts the listing by one: item 0 of the plugin stands in row 1.
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(brackets ? L"[..]" : L".."));
    for (const WIN32_FIND_DATAW& item : listing.items) {
        std::wstring name = item.cFileName;
        if (brackets && (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) name = L"[" + name + L"]";
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// Rereads the current folder as Total Commander does on cm_RereadSource: the caret stays at its row
// (or the last row, when the list got shorter).
void TcHost::Reread() {
    if (!list_ || currentFolder_.empty()) return;
    // Read before the refill, because resetting the list box loses the caret.
    int caret = Caret();
    FillPanel(List(currentFolder_));
    int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    // With the caret on row 5 and only 4 rows left it goes to row 3; the outer bound turns a
    // negative value into row 0.
    SetCaret(std::max(0, std::min(caret, count - 1)));
}

std::vector<std::wstring> TcHost::PanelItems() const {
    std::vector<std::wstring> items;
    if (!list_) return items;
    int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == LB_ERR) continue;
        // LB_GETTEXTLEN does not count the terminator but LB_GETTEXT writes one, so a spare place
        // is allocated and removed again after the read.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(length));
        items.push_back(text);
    }
    return items;
}

int TcHost::Caret() const {
    return list_ ? static_cast<int>(SendMessageW(list_, LB_GETCARETINDEX, 0, 0)) : LB_ERR;
}

void TcHost::SetCaret(int index) {
    // In a single-selection list box such as this one, the caret moves along with the selection.
    if (list_) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Runs the message loop of the calling thread for at least the given time. The queue is emptied
// before the clock is checked, so even 0 milliseconds handles what is already waiting.
void TcHost::PumpMessages(DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Unsigned subtraction gives the right span even when the tick counter wraps round to 0 in
        // between.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        // Sleeps until a message arrives or the remaining time is over, so waiting does not keep
        // the processor busy.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

void TcHost::FocusPanel() {
    if (!window_) return;
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    if (list_) SetFocus(list_);
}

// Types the events through the system's input queue, so hooks and focus take part as they do with
// a real keyboard. The panel should have the focus before this is called.
bool TcHost::SendKeys(const std::vector<KeyEvent>& events, DWORD settle) {
    std::vector<INPUT> inputs;
    for (const KeyEvent& event : events) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = event.key;
        // SendInput does not derive the scan code from the virtual key, so it is looked up for
        // code that reads it from the message or the hook.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(event.key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = event.down ? 0 : KEYEVENTF_KEYUP;
        switch (event.key) {  // keys of the extended block, as a keyboard sends them
            case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
            case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU:
                // Without this flag these keys would look like those of the numeric keypad, which
                // share their scan codes.
                input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
                break;
            default:
                break;
        }
        inputs.push_back(input);
    }
    // One call for the whole batch, so no other input gets between the modifiers and the key.
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // Every key is taken from the queue (and through the hooks) before the settle time starts: on a
    // busy machine the typed keys can still be on their way when a fixed time has passed.
    const DWORD start = GetTickCount();
    // Pumps in short steps until the high word, which tells what is still in the queue, shows no
    // input. The 10 second limit ends the wait if input keeps coming.
    do {
        PumpMessages(10);
    } while (HIWORD(GetQueueStatus(QS_INPUT)) != 0 && GetTickCount() - start < 10000);
    // Extra time for what the keys set off, such as a posted refresh.
    PumpMessages(settle);
    // False when the system accepted fewer events than were sent, not when the plugin ignored the
    // key.
    return sent == inputs.size();
}

// Presses the modifiers, taps the key and releases them in reverse. Ctrl+Alt+Down becomes Ctrl
// down, Alt down, Down down, Down up, Alt up, Ctrl up, so no modifier stays held for the next
// test.
bool TcHost::PressKey(WORD key, int modifiers, DWORD settle) {
    const std::pair<int, WORD> modifierKeys[] = {{ModCtrl, VK_CONTROL}, {ModAlt, VK_MENU}, {ModShift, VK_SHIFT}};
    std::vector<KeyEvent> events;
    for (const auto& modifier : modifierKeys)
        if (modifiers & modifier.first) events.push_back({modifier.second, true});
    events.push_back({key, true});
    events.push_back({key, false});
    for (auto it = std::rbegin(modifierKeys); it != std::rend(modifierKeys); ++it)
        if (modifiers & it->first) events.push_back({it->second, false});
    return SendKeys(events, settle);
}

// Reads texts such as "Ctrl+Alt+Down" in any letter case. On false the outputs may hold the part
// read so far; if several keys are named, the last one counts.
bool ParseKeyCombination(const std::wstring& text, WORD& key, int& modifiers) {
    key = 0;
    modifiers = 0;
    std::wstring word;
    // Runs one step past the end so that the last word is handled like those followed by a plus
    // sign.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'+') {
            word += static_cast<wchar_t>(towlower(text[i]));
            continue;
        }
        static const std::pair<const wchar_t*, WORD> names[] = {
            {L"up", VK_UP}, {L"down", VK_DOWN}, {L"left", VK_LEFT}, {L"right", VK_RIGHT}, {L"home", VK_HOME},
            {L"end", VK_END}, {L"enter", VK_RETURN}, {L"del", VK_DELETE}, {L"delete", VK_DELETE},
            {L"space", VK_SPACE}, {L"tab", VK_TAB}};
        // A single letter or digit has its upper-case character as virtual key code, so "f" alone
        // is the letter while "f5" is VK_F1 + 4. Function keys outside 1 to 12 fall through to the
        // table and fail there.
        if (word == L"ctrl") modifiers |= ModCtrl;
        else if (word == L"alt") modifiers |= ModAlt;
        else if (word == L"shift") modifiers |= ModShift;
        else if (word.size() == 1 && iswalnum(word[0])) key = static_cast<WORD>(towupper(word[0]));
        else if (word.size() >= 2 && word[0] == L'f' && _wtoi(word.c_str() + 1) >= 1 && _wtoi(word.c_str() + 1) <= 12)
            key = static_cast<WORD>(VK_F1 + _wtoi(word.c_str() + 1) - 1);
        else {
            bool known = false;
            for (const auto& name : names)
                if (word == name.first) {
                    key = name.second;
                    known = true;
                }
            // Also rejects an empty word, as in "ctrl++a" or an empty text.
            if (!known) return false;
        }
        word.clear();
    }
    // Modifiers alone, such as "ctrl+alt", are not a combination.
    return key != 0;
}

// ---- Files ----------------------------------------------------------------------------------------

// ---- Several threads at once ----------------------------------------------------------------------

void RunConcurrently(const std::vector<std::function<void()>>& bodies) {
    // The threads wait on this event, so that bodies started early do not finish before the last
    // thread exists.
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // manual reset: releases all at once
    std::vector<std::thread> threads;
    threads.reserve(bodies.size());
    for (const std::function<void()>& body : bodies)
        threads.emplace_back([start, &body] {
            WaitForSingleObject(start, INFINITE);
            body();
        });
    SetEvent(start);
    // All threads must end before the return: they use the caller's functions by reference and
    // wait on the handle closed below.
    for (std::thread& thread : threads) thread.join();
    CloseHandle(start);
}

// Joins process id, a counter and the tick count into a name. CreateDirectoryW fails for an
// existing folder, so a returned path was newly created by this call; an empty text means that the
// temporary path or all 1000 attempts failed.
std::wstring MakeTempFolder(const std::wstring& prefix) {
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, temp)) return std::wstring();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring path = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount() % 100000);
        if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    }
    return std::wstring();
}

// Copies files and subfolders recursively, replacing files that exist. If the source cannot be
// listed, only the target folder is created; errors of single files are not reported.
void CopyFolderTree(const std::wstring& from, const std::wstring& to) {
    MakeFolders(to);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        // These two entries lead to the folder itself and its parent, so following them would make
        // the recursion endless.
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyFolderTree(from + L"\\" + name, to + L"\\" + name);
        } else {
            std::wstring target = to + L"\\" + name;
            CopyFileW((from + L"\\" + name).c_str(), target.c_str(), FALSE);
            SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);  // the source may be read-only
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Deletes the contents first, because RemoveDirectoryW takes only an empty folder. Something that
// cannot be deleted stays, with the folders above it, and no error is reported.
void RemoveFolderTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link goes, never what it leads to.
                if (!RemoveDirectoryW(child.c_str())) DeleteFileW(child.c_str());
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolderTree(child);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared beforehand;
                // the folder itself gets the same treatment below.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

// The folder of the running test program, without a closing separator; Start looks there for the
// plugin when no DLL path is given.
std::wstring HostProgramFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::wstring(L".") : path.substr(0, sep);
}

std::wstring Widen(const std::string& text, UINT codePage) {
    // Handled first because the conversion call treats a length of 0 as an error.
    if (text.empty()) return std::wstring();
    // The first call only measures, the second fills. Since the length is passed, no terminator is
    // converted and zeros inside the text survive.
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
    if (text.empty()) return std::string();
    // The size is measured because it can differ from the number of characters: in UTF-8 a text of
    // three characters with one accented letter takes four bytes. Characters that an ANSI code
    // page lacks are replaced by the system without notice.
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace tchost
