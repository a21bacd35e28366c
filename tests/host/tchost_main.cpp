// tchost: plays Total Commander for a file-system plugin from the command line, e.g.
//   wine tchost.exe --tc <Total Commander folder> tree
// The given folder is copied into a temporary folder first; the plugin only ever sees the copy.

#include "host/tc_host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

using namespace tchost;

namespace {

// Turns the command line into one call sequence against a loaded plugin and reports what came
// back. wmain sorts the arguments into options and words, prepares the temporary folder, starts
// one TcHost on it and passes that host to the Run function picked by the first word. A Run
// function calls the plugin through the host, prints the callbacks the host recorded in the
// meantime, then the result. Results go to stdout and diagnostics to stderr. The exit status is 0
// for success, 1 when the plugin ran but refused or failed, and 2 for a missing export, wrong
// usage or a failed start.
const wchar_t kUsage[] =
    L"usage: tchost [options] <command> [arguments]\n"
    L"\n"
    L"Plays Total Commander for a file-system plugin: loads the DLL, starts it (FsInitW,\n"
    L"FsSetDefaultParams) and calls its exports as Total Commander does.\n"
    L"\n"
    L"options:\n"
    L"  --tc <folder>      a Total Commander folder (wincmd.ini, plugins, fsplugin.ini). It is copied\n"
    L"                     into a temporary folder first and never written. Without it the plugin\n"
    L"                     sees an empty Total Commander folder.\n"
    L"  --dll <path>       the plugin (default: Tovrel.wfx64 beside tchost.exe)\n"
    L"  --set <key=value>  a setting in [Tovrel] of the copy's fsplugin.ini, e.g. --set View=1\n"
    L"  --keep             keep the temporary copy afterwards and print where it is\n"
    L"  --answer <answer>  how the next question or prompt is answered: yes, no, or the text to\n"
    L"                     type into a prompt (repeatable, used in order; afterwards: yes)\n"
    L"\n"
    L"commands:\n"
    L"  exports              the exports the plugin has and lacks\n"
    L"  root                 the root name (FsGetDefRootName)\n"
    L"  ls [path]            one folder as the panel shows it (default \\); folders in [brackets]\n"
    L"  tree [path]          the folder and everything below it\n"
    L"  get <remote> <local> copies an entry out (FsGetFileW)\n"
    L"  cat <remote>         fetches an entry into the temporary folder and prints it (the\n"
    L"                       information page of a plugin)\n"
    L"  icon <remote> <file.png> [small] [scale]\n"
    L"                       the custom icon of an entry or folder (FsExtractCustomIconW), large\n"
    L"                       or small, saved as a PNG with alpha (each pixel drawn scale times\n"
    L"                       larger); prints the result, the cache key and the size\n"
    L"  fields <remote>      the eight content fields of an entry (FsContentGetSupportedField,\n"
    L"                       FsContentGetValueW)\n"
    L"  view                 the default column view (FsContentGetDefaultViewW and the ANSI twin)\n"
    L"  put <local> <remote> copies a local file in (FsPutFileW): installs a plugin file or archive\n"
    L"  rm <remote>          deletes an entry (FsDeleteFileW): uninstalls the plugin\n"
    L"  parallel <threads> <rounds> <folder>\n"
    L"                       lists the folder, fetches the page of every entry and reads its icons\n"
    L"                       and content fields on several threads at once, round after round, as\n"
    L"                       Total Commander's panel and background threads do; prints how many\n"
    L"                       results differed\n"
    L"  configure            opens the plugin's settings dialog (FsConfigure) and prints what\n"
    L"                       fsplugin.ini holds afterwards\n"
    L"  rename <old> <new>   renames an entry (FsRenMovFileW), e.g. to a new leading number, and\n"
    L"                       lists its folder afterwards\n"
    L"  exec <remote> <verb> executes an entry with a verb (FsExecuteFileW): open, properties, or a\n"
    L"                       typed command such as \"quote down 01 Foo\" on a folder; lists the\n"
    L"                       folder afterwards\n"
    L"  keys <folder> <item> <keys>...\n"
    L"                       shows the folder in the panel (a window: needs a display), puts the\n"
    L"                       caret on the item and types each key combination with SendInput, e.g.\n"
    L"                       ctrl+alt+down, ctrl+del, alt+enter; prints the panel after each, the\n"
    L"                       caret marked with >\n"
    L"  keep-desktop         opens a hidden window and waits until ended (used by scripts/test)\n"
    L"\n"
    L"Messages, questions (answered Yes unless --answer says otherwise) and log lines of the plugin are printed to stderr.\n";

// Console output as UTF-16 when it is a console, UTF-8 bytes when it is redirected.
void Write(DWORD which, const std::wstring& text) {
    // GetConsoleMode succeeds only on a console handle, so its result decides between the two ways
    // of writing. WriteConsoleW fails on a file or pipe, which is why redirected output has to
    // take the WriteFile path.
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // The length passed on is that of the converted bytes, not of text: "ä" is one wide character
    // but two bytes in UTF-8, so text.size() would cut the output short.
    std::string bytes = Narrow(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Results use Out and diagnostics use Err, so a script can capture stdout without the plugin's
// messages mixed in.
void Out(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }
void Err(const std::wstring& text) { Write(STD_ERROR_HANDLE, text); }

// Codes without a name keep their number, so access denied, for example, prints as "error 5".
std::wstring ErrorName(DWORD error) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND: return L"path not found";
        case ERROR_FILE_NOT_FOUND: return L"file not found";
        case ERROR_NO_MORE_FILES: return L"no more files";
        default: return L"error " + std::to_wstring(error);
    }
}

// An unlisted result is printed as its number, so an unexpected value from a plugin stays visible.
std::wstring FileResultName(int result) {
    switch (result) {
        case FS_FILE_OK: return L"FS_FILE_OK";
        case FS_FILE_EXISTS: return L"FS_FILE_EXISTS";
        case FS_FILE_NOTFOUND: return L"FS_FILE_NOTFOUND";
        case FS_FILE_READERROR: return L"FS_FILE_READERROR";
        case FS_FILE_WRITEERROR: return L"FS_FILE_WRITEERROR";
        case FS_FILE_USERABORT: return L"FS_FILE_USERABORT";
        case FS_FILE_NOTSUPPORTED: return L"FS_FILE_NOTSUPPORTED";
        default: return std::to_wstring(result);
    }
}

std::wstring RequestTypeName(int type) {
    switch (type) {
        case RT_Other: return L"RT_Other";
        case RT_MsgOK: return L"RT_MsgOK";
        case RT_MsgYesNo: return L"RT_MsgYesNo";
        default: return L"request " + std::to_wstring(type);
    }
}

// What the plugin said through the callbacks, for the person at the terminal.
void ReportCallbacks(TcHost& host) {
    // Requests are printed as one group before the logs, so the output doesn't show how the two
    // kinds were interleaved.
    for (const RequestCall& call : host.requests)
        Err(L"[" + RequestTypeName(call.type) + L"] " + call.title + L": " + call.text + L"\n");
    for (const LogCall& call : host.logs) Err(L"[log " + std::to_wstring(call.type) + L"] " + call.text + L"\n");
    // Records are cleared once printed. Otherwise the next report, for instance that of the next
    // folder in a tree, would print them again.
    host.ClearRecords();
}

// The root already ends in a backslash and must not get a second one: "\" and "Lister" give
// "\Lister", while "\Lister" and "00 Foo" give "\Lister\00 Foo".
std::wstring Child(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

// For display only. Paths must be built from cFileName, since the brackets are not part of the
// name.
std::wstring ItemText(const WIN32_FIND_DATAW& item) {
    std::wstring name = item.cFileName;
    return (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? L"[" + name + L"]" : name;
}

// Lists one folder; false (with the reason printed) when it cannot be listed.
bool ListInto(TcHost& host, const std::wstring& path, Listing& listing) {
    // The caller's listing is overwritten even on failure, so its items mean something only when
    // true is returned. A missing export is tested first because it is reported by name and not as
    // an error code.
    listing = host.List(path);
    if (listing.exportMissing) {
        Err(L"FsFindFirstW: export missing\n");
        return false;
    }
    if (!listing.found) {
        Err(path + L": " + ErrorName(listing.lastError) + L"\n");
        return false;
    }
    return true;
}

int RunLs(TcHost& host, const std::wstring& path) {
    Listing listing;
    bool ok = ListInto(host, path, listing);
    // Reported before the early return, so that what the plugin said about a failing folder still
    // reaches the terminal.
    ReportCallbacks(host);
    if (!ok) return 1;
    // The ".." line is written here and not taken from the listing, so it appears for the root
    // too.
    Out(L"..\n");
    for (const WIN32_FIND_DATAW& item : listing.items) Out(ItemText(item) + L"\n");
    return 0;
}

// Walks depth first and prints each item before its contents. A folder that cannot be listed makes
// the result false, but its siblings are still printed.
bool PrintTree(TcHost& host, const std::wstring& path, int depth) {
    Listing listing;
    bool ok = ListInto(host, path, listing);
    ReportCallbacks(host);
    if (!ok) return false;
    for (const WIN32_FIND_DATAW& item : listing.items) {
        Out(std::wstring(static_cast<size_t>(depth) * 2, L' ') + ItemText(item) + L"\n");
        // The depth test comes before the recursive call and bounds it, so a plugin whose folders
        // contain themselves cannot recurse without end. A folder met at depth 16 is printed but
        // not opened, and that doesn't count as a failure.
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && depth < 16 &&
            !PrintTree(host, Child(path, item.cFileName), depth + 1))
            ok = false;
    }
    return ok;
}

int RunTree(TcHost& host, const std::wstring& path) {
    // The starting folder stands at the left margin, so its items begin at depth 1, which is two
    // spaces.
    Out(path + L"\n");
    return PrintTree(host, path, 1) ? 0 : 1;
}

int RunGet(TcHost& host, const std::wstring& remote, const std::wstring& local) {
    // An empty optional means the export is absent and gives status 2. A result other than
    // FS_FILE_OK is the plugin's own answer and gives 1.
    std::optional<int> result = host.GetFile(remote, local, FS_COPYFLAGS_OVERWRITE);
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsGetFileW: export missing\n");
        return 2;
    }
    Out(FileResultName(*result) + L"\n");
    return *result == FS_FILE_OK ? 0 : 1;
}

// Returns the same empty string for an empty file and for one that cannot be opened, so callers
// cannot tell these apart. Sharing is for reading only: the open fails while another handle has
// the file open for writing.
std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE) return bytes;
    // The number of bytes read is passed to append, so zero bytes in the file are kept. A file of
    // 5000 bytes arrives as 4096, then 904, then a read of 0 that ends the loop.
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

int RunCat(TcHost& host, const std::wstring& remote) {
    std::wstring folder = MakeTempFolder(L"tchost-cat-");
    std::wstring local = folder + L"\\page.txt";
    // No overwrite flag is needed, because the folder has just been made for this call and holds
    // no page.txt yet.
    std::optional<int> result = host.GetFile(remote, local, 0);
    ReportCallbacks(host);
    // The status is carried to the end instead of being returned from the branches, so the
    // temporary folder is removed on each path.
    int status = 0;
    if (!result) {
        Err(L"FsGetFileW: export missing\n");
        status = 2;
    } else if (*result != FS_FILE_OK) {
        Err(remote + L": " + FileResultName(*result) + L"\n");
        status = 1;
    } else {
        std::string bytes = ReadWholeFile(local);
        // The UTF-8 byte order mark is dropped before conversion, or it would be printed as a
        // character ahead of the text. Input shorter than three bytes simply doesn't match.
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
        Out(Widen(bytes));
    }
    RemoveFolderTree(folder);
    return status;
}

std::wstring IconResultName(int result) {
    switch (result) {
        case FS_ICON_USEDEFAULT: return L"FS_ICON_USEDEFAULT";
        case FS_ICON_EXTRACTED: return L"FS_ICON_EXTRACTED";
        default: return std::to_wstring(result);
    }
}

int RunIcon(TcHost& host, const std::wstring& remote, const std::wstring& file, bool small, int scale) {
    std::optional<TcHost::Icon> icon = host.ExtractCustomIcon(remote, small ? FS_ICONFLAG_SMALL : 0);
    ReportCallbacks(host);
    if (!icon) {
        Err(L"FsExtractCustomIconW: export missing\n");
        return 2;
    }
    // This line is left open. Each path below ends it: with the note about the default icon, with
    // a bare newline before an error, or with the size and file name.
    Out(IconResultName(icon->result) + L", key \"" + icon->key + L"\"");
    // Both are required: a plugin that reports FS_ICON_EXTRACTED but hands over no icon is treated
    // like one that leaves the drawing to Total Commander.
    if (icon->result != FS_ICON_EXTRACTED || !icon->icon) {
        Out(L" (Total Commander draws its own icon)\n");
        return 1;
    }
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // The order matters, as WritePng uses the pixels and size that ReadIconPixels fills in. When
    // reading fails, WritePng isn't called at all.
    if (!ReadIconPixels(icon->icon, pixels, width, height) || !WritePng(file, pixels, width, height, scale)) {
        Out(L"\n");
        Err(file + L": cannot read the icon or write the file\n");
        return 1;
    }
    Out(L", " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L" saved to " + file + L"\n");
    return 0;
}

// The type must be looked at before the value is read, as it decides whether AsInt or AsText
// applies. Types that carry no usable value become a note in parentheses.
std::wstring FieldValueText(const TcHost::FieldValue& value) {
    switch (value.type) {
        case ft_numeric_32: return std::to_wstring(value.AsInt());
        case ft_stringw: return value.AsText();
        case ft_nosuchfield: return L"(no such field)";
        case ft_fileerror: return L"(not found)";
        case ft_fieldempty: return L"(empty)";
        default: return L"(type " + std::to_wstring(value.type) + L")";
    }
}

int RunFields(TcHost& host, const std::wstring& remote) {
    // Checking both exports up front lets the loop below dereference the value without testing it.
    if (!host.exports().FsContentGetSupportedField || !host.exports().FsContentGetValueW) {
        Err(L"FsContentGetSupportedField or FsContentGetValueW: export missing\n");
        return 2;
    }
    // Starts as failure and turns to 0 at the first field with a real value. An entry whose fields
    // all come back as not found still prints its lines but exits with 1.
    int status = 1;
    for (int index = 0;; ++index) {
        std::optional<TcHost::SupportedField> field = host.ContentGetSupportedField(index);
        // The loop has no upper limit of its own; the plugin ends it by answering ft_nomorefields.
        if (!field || field->type == ft_nomorefields) break;
        std::optional<TcHost::FieldValue> value = host.ContentGetValue(remote, index, 0);
        if (value->type == ft_numeric_32 || value->type == ft_stringw) status = 0;
        Out(Widen(field->name) + L": " + FieldValueText(*value) + L"\n");
    }
    ReportCallbacks(host);
    return status;
}

int RunView(TcHost& host) {
    // Both twins are called before anything is printed, so if one is missing the command prints no
    // half of the comparison.
    std::optional<TcHost::DefaultView> wide = host.ContentGetDefaultView();
    std::optional<TcHost::DefaultView> ansi = host.ContentGetDefaultViewAnsi();
    if (!wide || !ansi) {
        Err(L"FsContentGetDefaultViewW or FsContentGetDefaultView: export missing\n");
        return 2;
    }
    for (const auto& [label, view] : {std::make_pair(L"W", *wide), std::make_pair(L"ANSI", *ansi)}) {
        Out(std::wstring(label) + L" result " + std::to_wstring(view.result) + L"\n  contents: " + view.contents +
            L"\n  headers:  " + view.headers + L"\n  widths:   " + view.widths + L"\n  options:  " + view.options +
            L"\n");
    }
    // The view counts as good only if both calls returned nonzero; a single zero gives status 1.
    return wide->result && ansi->result ? 0 : 1;
}

// What the background threads read for one entry: the icon's key in both sizes and every field.
std::vector<std::wstring> EntryReadings(TcHost& host, const std::wstring& remote) {
    // Gives up to ten strings, two for the icon sizes and eight for the fields. An absent export
    // adds no string, which doesn't disturb a comparison of two readings from the same plugin.
    // Icons are compared by result and key, not by pixels.
    std::vector<std::wstring> readings;
    for (int flags : {0, FS_ICONFLAG_SMALL})
        if (std::optional<TcHost::Icon> icon = host.ExtractCustomIcon(remote, flags))
            readings.push_back(std::to_wstring(icon->result) + L" " + icon->key);
    for (int field = 0; field < 8; ++field)
        if (std::optional<TcHost::FieldValue> value = host.ContentGetValue(remote, field, 0))
            readings.push_back(std::to_wstring(value->type) + L" " + FieldValueText(*value));
    return readings;
}

// The settings dialog is modal: the command returns when it is closed.
int RunConfigure(TcHost& host) {
    // The ini file is read only after this returns, so the printed text includes what the dialog
    // saved.
    std::optional<int> result = host.Configure();
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsConfigure: export missing\n");
        return 2;
    }
    Out(Widen(ReadWholeFile(host.FsPluginIni())));
    return 0;
}

int RunPut(TcHost& host, const std::wstring& local, const std::wstring& remote) {
    // The flags are 0, so no overwriting is asked for. If the plugin answers FS_FILE_EXISTS, that
    // name is printed and the status is 1.
    std::optional<int> result = host.PutFile(local, remote, 0);
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsPutFileW: export missing\n");
        return 2;
    }
    Out(FileResultName(*result) + L"\n");
    return *result == FS_FILE_OK ? 0 : 1;
}

int RunRm(TcHost& host, const std::wstring& remote) {
    // Two levels of answer: the optional tells whether the export exists, the BOOL inside whether
    // the entry was deleted. Testing result alone would take a FALSE for success.
    std::optional<BOOL> result = host.DeleteEntry(remote);
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsDeleteFileW: export missing\n");
        return 2;
    }
    Out(*result ? L"TRUE\n" : L"FALSE\n");
    return *result ? 0 : 1;
}

// Several threads list one folder and fetch the pages of its entries at the same time; every
// listing is compared with the one made before, every fetch must succeed.
int RunParallel(TcHost& host, int threads, int rounds, const std::wstring& folder) {
    // The reference is made on this thread before any other starts, so later differences come from
    // a comparison with an undisturbed run.
    Listing reference;
    bool ok = ListInto(host, folder, reference);
    ReportCallbacks(host);
    if (!ok) return 1;
    const std::vector<std::wstring> names = reference.Names();
    // readings[i] belongs to names[i]. The threads share both without a lock, which works because
    // nothing changes them once the threads run.
    std::vector<std::vector<std::wstring>> readings;
    for (const std::wstring& name : names) readings.push_back(EntryReadings(host, Child(folder, name)));
    std::wstring temp = MakeTempFolder(L"tchost-parallel-");
    // Atomic because all threads count into the same variables; plain integers would lose
    // increments.
    std::atomic<int> listings{0}, differed{0}, pages{0}, failed{0}, entries{0}, misread{0};
    std::vector<std::function<void()>> bodies;
    // The thread number is captured by value, since the loop changes it. The rest is captured by
    // reference, so RunConcurrently must not return before the last body has finished.
    for (int t = 0; t < threads; ++t)
        bodies.push_back([&, t] {
            // Each thread has its own target file, which it overwrites from fetch to fetch. With a
            // shared file the threads would collide there and count failures that have nothing to
            // do with the plugin.
            const std::wstring target = temp + L"\\page" + std::to_wstring(t) + L".txt";
            for (int round = 0; round < rounds; ++round) {
                ++listings;
                // Compares the names in order, so the same entries in another sequence also count
                // as a difference.
                if (host.List(folder).Names() != names) ++differed;
                for (size_t i = 0; i < names.size(); ++i) {
                    ++pages;
                    // An empty optional is unequal to FS_FILE_OK, so a missing export is counted
                    // as a failed fetch here.
                    if (host.GetFile(Child(folder, names[i]), target, FS_COPYFLAGS_OVERWRITE) != FS_FILE_OK) ++failed;
                    ++entries;
                    if (EntryReadings(host, Child(folder, names[i])) != readings[i]) ++misread;
                }
            }
        });
    RunConcurrently(bodies);
    RemoveFolderTree(temp);
    ReportCallbacks(host);
    // Four threads with ten rounds over a folder of five entries give 40 listings, 200 pages and
    // 200 readings.
    Out(std::to_wstring(threads) + L" threads x " + std::to_wstring(rounds) + L" rounds: " +
        std::to_wstring(listings.load()) + L" listings (" + std::to_wstring(differed.load()) + L" differed), " +
        std::to_wstring(pages.load()) + L" pages (" + std::to_wstring(failed.load()) + L" failed), " +
        std::to_wstring(entries.load()) + L" icon and field readings (" + std::to_wstring(misread.load()) +
        L" differed)\n");
    return differed == 0 && failed == 0 && misread == 0 ? 0 : 1;
}

std::wstring ExecResultName(int result) {
    switch (result) {
        case FS_EXEC_OK: return L"FS_EXEC_OK";
        case FS_EXEC_ERROR: return L"FS_EXEC_ERROR";
        default: return std::to_wstring(result);
    }
}

// The folder that holds an entry ("\Lister\00 Foo" -> "\Lister"; "\x" -> "\").
std::wstring ParentFolder(const std::wstring& path) {
    // Trailing backslashes go first, or "\Lister\" would yield "\Lister" instead of its parent.
    // The size test keeps the root from being trimmed to nothing.
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == L'\\') trimmed.pop_back();
    size_t sep = trimmed.find_last_of(L'\\');
    // In "\Lister\00 Foo" the last backslash is at index 7, and the first seven characters are
    // "\Lister". Index 0 means the entry lies directly in the root, and a path without a backslash
    // is treated the same way.
    return sep == std::wstring::npos || sep == 0 ? L"\\" : trimmed.substr(0, sep);
}

int RunRename(TcHost& host, const std::wstring& from, const std::wstring& to) {
    std::optional<int> result = host.RenMovFile(from, to, true, false);
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsRenMovFileW: export missing\n");
        return 2;
    }
    Out(FileResultName(*result) + L"\n");
    // The old name's folder is listed, also after a failed rename, to show what is there now. The
    // exit status follows the rename alone, not this listing.
    RunLs(host, ParentFolder(from));
    return *result == FS_FILE_OK ? 0 : 1;
}

int RunExec(TcHost& host, const std::wstring& remote, const std::wstring& verb) {
    // Remembered before the call so that only rereads caused by this verb are noticed. The
    // comparison waits until PumpMessages has run, so a reread that depends on a waiting message
    // is counted too.
    const int refreshes = host.refreshCount;
    std::optional<int> result = host.ExecuteFile(remote, verb);
    host.PumpMessages();
    ReportCallbacks(host);
    if (!result) {
        Err(L"FsExecuteFileW: export missing\n");
        return 2;
    }
    Out(ExecResultName(*result) + (host.refreshCount != refreshes ? L" (the panel was reread)\n" : L"\n"));
    // A typed command is executed on the folder itself, so that folder is listed; for other verbs
    // it is the folder holding the entry. "quote down 01 Foo" on "\Lister" lists "\Lister", and so
    // does "open" on "\Lister\00 Foo". The prefix includes the space and ignores case.
    const bool command = verb.size() >= 6 && _wcsnicmp(verb.c_str(), L"quote ", 6) == 0;
    RunLs(host, command ? remote : ParentFolder(remote));
    return *result == FS_EXEC_OK ? 0 : 1;
}

void PrintPanel(TcHost& host) {
    // The caret is compared by index. If it points outside the items, no line is marked.
    const std::vector<std::wstring> items = host.PanelItems();
    for (size_t i = 0; i < items.size(); ++i)
        Out((static_cast<int>(i) == host.Caret() ? L"> " : L"  ") + items[i] + L"\n");
}

int RunKeys(TcHost& host, const std::wstring& folder, const std::wstring& item, const std::vector<std::wstring>& keys) {
    // The folder must be shown first, since the panel's items, the caret and the focus all refer
    // to what it displays.
    if (!host.ShowFolder(folder)) {
        ReportCallbacks(host);
        Err(folder + L": cannot be listed\n");
        return 1;
    }
    const std::vector<std::wstring> items = host.PanelItems();
    // The item must equal the panel's text exactly, including case.
    auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) {
        Err(item + L": not in " + folder + L"\n");
        return 1;
    }
    host.SetCaret(static_cast<int>(at - items.begin()));
    host.FocusPanel();
    // A key press that fails sets the status to 1, but the remaining combinations are still typed
    // and the panel printed after each.
    int status = 0;
    for (const std::wstring& combination : keys) {
        WORD key = 0;
        int modifiers = 0;
        // Combinations are parsed one at a time, so when an unknown one ends the command with 2,
        // those before it have already been typed and may have changed the plugin's state.
        if (!ParseKeyCombination(combination, key, modifiers)) {
            Err(combination + L": unknown key\n");
            return 2;
        }
        if (!host.PressKey(key, modifiers, 300)) status = 1;
        ReportCallbacks(host);
        Out(combination + L":\n");
        PrintPanel(host);
    }
    return status;
}

// A missing export is marked in the list but is no failure: this command reports and exits with 0.
int RunExports(TcHost& host) {
    std::vector<std::string> missing = host.MissingExports();
    for (const char* name : ExportNames()) {
        bool lacks = false;
        for (const std::string& m : missing) lacks = lacks || m == name;
        Out(Widen(name) + (lacks ? L"  (missing)\n" : L"\n"));
    }
    return 0;
}

// Keeps one top-level window open until the process is ended. Wine's desktop process ends a moment
// after its last window closes and is started again by the next program that opens one, inheriting
// that program's output; scripts/test runs this so that the desktop outlives every test.
int KeepDesktop() {
    // Without WS_VISIBLE the window exists but isn't shown. The loop below ends on WM_QUIT, for
    // which GetMessageW returns 0, and on an error, for which it returns -1.
    HWND window = CreateWindowExW(0, L"STATIC", L"tchost keep-desktop", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring tcFolder, dll;
    std::vector<std::wstring> settings, answers;
    bool keep = false;
    std::vector<std::wstring> words;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // The value is taken from the next argument whatever it looks like, even if it starts with
        // "--". Options may stand before or after the command, because only the remaining
        // arguments are collected as words.
        if ((arg == L"--tc" || arg == L"--dll" || arg == L"--set" || arg == L"--answer") && i + 1 < argc) {
            std::wstring value = argv[++i];
            if (arg == L"--tc") tcFolder = value;
            else if (arg == L"--dll") dll = value;
            else if (arg == L"--answer") answers.push_back(value);
            else settings.push_back(value);
        } else if (arg == L"--keep") {
            keep = true;
        } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            Out(kUsage);
            return 0;
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        Err(kUsage);
        return 2;
    }
    // Handled before the temporary folder is made: this command waits until it is ended from
    // outside, so the cleanup at the end would not be reached.
    if (words[0] == L"keep-desktop") return KeepDesktop();

    // The plugin works on a copy: it may rewrite wincmd.ini and fsplugin.ini.
    std::wstring copy = MakeTempFolder(L"tchost-tc-");
    if (copy.empty()) {
        Err(L"cannot create a temporary folder\n");
        return 2;
    }
    if (!tcFolder.empty()) {
        // Checked after the temporary folder exists, so this early return has to remove it itself.
        if (GetFileAttributesW(tcFolder.c_str()) == INVALID_FILE_ATTRIBUTES) {
            Err(tcFolder + L": not found\n");
            RemoveFolderTree(copy);
            return 2;
        }
        CopyFolderTree(tcFolder, copy);
    }
    // Must follow the copying, so that these values replace those in the copied fsplugin.ini. Only
    // the first "=" splits: "A=b=c" sets A to "b=c". A setting without "=" is skipped.
    for (const std::wstring& setting : settings) {
        size_t eq = setting.find(L'=');
        if (eq == std::wstring::npos) continue;
        // The full path is needed, because Windows looks for a bare ini file name in its own
        // folder. The file is created if the copy has none.
        WritePrivateProfileStringW(L"Tovrel", setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(),
                                   (copy + L"\\fsplugin.ini").c_str());
    }

    // Stays 2 when the host doesn't start or the words match no command.
    int status = 2;
    {
        // The inner block destroys the host before the temporary folder is deleted. Windows
        // refuses to delete files that are still open, so the plugin's host must be gone by then.
        TcHost host;
        HostOptions options;
        options.commanderPath = copy;
        options.dllPath = dll;
        options.showWindow = words[0] == L"keys";  // typed keys need a shown, focused panel
        std::wstring error;
        // Queued before Start, since the plugin may already ask something while it is being
        // initialized. Any text other than yes or no counts as agreement with that text typed in.
        for (const std::wstring& answer : answers) {
            if (answer == L"yes") host.answers.push_back({TRUE, {}});
            else if (answer == L"no") host.answers.push_back({FALSE, {}});
            else host.answers.push_back({TRUE, answer});
        }
        if (!host.Start(options, error)) {
            Err(error + L"\n");
        } else {
            ReportCallbacks(host);
            const std::wstring& command = words[0];
            std::wstring arg1 = words.size() > 1 ? words[1] : L"";
            std::wstring arg2 = words.size() > 2 ? words[2] : L"";
            if (command == L"exports") {
                status = RunExports(host);
            } else if (command == L"root") {
                std::optional<std::string> name = host.DefRootName();
                if (name) {
                    // This export returns ANSI text, so it is converted with the system code page
                    // and not with Widen's default.
                    Out(Widen(*name, CP_ACP) + L"\n");
                    status = 0;
                } else {
                    Err(L"FsGetDefRootName: export missing\n");
                }
            } else if (command == L"ls") {
                // The number of words is tested, not whether arg1 is empty, so an explicitly empty
                // path is passed on as given. The root is used only when the argument is absent.
                status = RunLs(host, words.size() > 1 ? arg1 : L"\\");
            } else if (command == L"tree") {
                status = RunTree(host, words.size() > 1 ? arg1 : L"\\");
            } else if (command == L"get" && words.size() == 3) {
                status = RunGet(host, arg1, arg2);
            } else if (command == L"put" && words.size() == 3) {
                status = RunPut(host, arg1, arg2);
            } else if (command == L"rm" && words.size() == 2) {
                status = RunRm(host, arg1);
            } else if (command == L"cat" && words.size() == 2) {
                status = RunCat(host, arg1);
            } else if (command == L"icon" && words.size() >= 3 && words.size() <= 5) {
                bool small = false;
                int scale = 1;
                // The optional words may come in either order. Anything but "small" is read as the
                // scale and held between 1 and 16: "40" becomes 16, and a word that is no number
                // gives 0 and so becomes 1.
                for (size_t i = 3; i < words.size(); ++i) {
                    if (words[i] == L"small") small = true;
                    else scale = std::max(1, std::min(16, _wtoi(words[i].c_str())));
                }
                status = RunIcon(host, arg1, arg2, small, scale);
            } else if (command == L"fields" && words.size() == 2) {
                status = RunFields(host, arg1);
            } else if (command == L"view") {
                status = RunView(host);
            } else if (command == L"rename" && words.size() == 3) {
                status = RunRename(host, arg1, arg2);
            } else if (command == L"exec" && words.size() == 3) {
                status = RunExec(host, arg1, arg2);
            } else if (command == L"keys" && words.size() >= 4) {
                status = RunKeys(host, arg1, arg2, std::vector<std::wstring>(words.begin() + 3, words.end()));
            } else if (command == L"parallel" && words.size() == 4) {
                // At least one thread and one round are run, so zero, a negative number or plain
                // text cannot turn the check into one that passes without doing anything.
                status = RunParallel(host, std::max(1, _wtoi(arg1.c_str())), std::max(1, _wtoi(arg2.c_str())),
                                     words[3]);
            } else if (command == L"configure") {
                status = RunConfigure(host);
            } else {
                Err(kUsage);
            }
        }
    }
    // The path goes to stderr, so --keep leaves the command's stdout unchanged.
    if (keep) Err(L"the Total Commander folder the plugin saw: " + copy + L"\n");
    else RemoveFolderTree(copy);
    return status;
}
