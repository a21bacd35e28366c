// Tovrel is not the only program that writes wincmd.ini: Total Commander saves its own settings into it
// at any moment and without Tovrel's lock, an editor saves it by writing a new file and renaming it
// over the old one, and a second configuration may redirect its plugin sections into the same file.
// Changes made meanwhile lose nothing that the others wrote and cut no line short; a change may give up
// only with a sentence that says another program is changing the file.

#include "config/change_fixture.h"
#include "config/plugin_order.h"
#include "config/plugin_registration.h"
#include "config/registration_changes.h"
#include "host/tc_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <set>

namespace {

// The failures of changes made on several threads: those that may happen counted, the others counted
// and the first few kept to be shown.
struct Failures {
    std::mutex lock;
    int allowed = 0;
    int other = 0;
    std::string shown;

    void Note(const char* change, const std::wstring& error) {
        std::lock_guard<std::mutex> hold(lock);
        if (SaysAnotherProgramIsChangingIt(error)) {
            ++allowed;
        } else if (++other <= 5) {
            shown += std::string("\n  ") + change + ": " + U8(error);
        }
    }
};

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A file's section names in order and its non-blank lines, each as "<section>|<line>" (the section
// name in lower case, "" before the first header; the line without its line end).
struct IniText {
    std::vector<std::string> sections;
    std::multiset<std::string> lines;
};

IniText ReadIniText(const std::string& bytes) {
    IniText text;
    std::string section;
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        const size_t close = line.find(']', first);
        if (line[first] == '[' && close != std::string::npos) {
            section = Lower(line.substr(first + 1, close - first - 1));
            text.sections.push_back(section);
        }
        text.lines.insert(section + "|" + line);
    }
    return text;
}

// The lines of `text` outside the named sections, and without those that `skip` names.
std::multiset<std::string> LinesOutside(const IniText& text, const std::vector<std::string>& sections,
                                        const std::function<bool(const std::string&)>& skip = nullptr) {
    std::multiset<std::string> kept;
    for (const std::string& line : text.lines) {
        const std::string section = line.substr(0, line.find('|'));
        if (std::find(sections.begin(), sections.end(), section) != sections.end()) continue;
        if (skip && skip(line)) continue;
        kept.insert(line);
    }
    return kept;
}

// What `expected` holds and `actual` lacks, and the other way round, a few lines of each.
std::string LineDifference(const std::multiset<std::string>& expected, const std::multiset<std::string>& actual) {
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::string text = std::to_string(missing.size()) + " lines gone, " + std::to_string(extra.size()) + " lines new";
    for (size_t i = 0; i < missing.size() && i < 8; ++i) text += "\n  gone: " + missing[i].substr(0, 100);
    for (size_t i = 0; i < extra.size() && i < 8; ++i) text += "\n  new:  " + extra[i].substr(0, 100);
    return text;
}

// Every plugin record of the four kinds, as "<type>|<name>|<stored path>|<detect string>|on or off".
std::multiset<std::string> PluginKeys(const TcContext& context) {
    std::multiset<std::string> keys;
    const AllPluginEntries all = LoadAllPluginEntries(context, OwnMachineType, RecordDetail::LinesOnly);
    for (const std::vector<PluginEntry>& entries : all)
        for (const PluginEntry& entry : entries)
            keys.insert(std::to_string(entry.type) + "|" + U8(entry.name) + "|" + U8(entry.rawPath) + "|" +
                        U8(entry.detect) + (entry.enabled ? "|on" : "|off"));
    return keys;
}

// The sections the changes of these tests change: their lines are checked through the plugin records.
const std::vector<std::string> kChangedSections = {"listerplugins",    "contentplugins",  "filesystemplugins",
                                                   "filesystemplugins64", "inactiveplugins", "disabledplugins"};

// A save by Total Commander of one of its settings: the system's profile function, which rewrites the
// whole file. A save the system refuses (the file is open elsewhere) is tried again until it is made.
bool SaveSetting(const std::wstring& ini, const wchar_t* key, const std::wstring& value, std::atomic<int>& refused) {
    const ULONGLONG since = GetTickCount64();
    while (!WritePrivateProfileStringW(L"Configuration", key, value.c_str(), ini.c_str())) {
        ++refused;
        if (GetTickCount64() - since > 20000) return false;
        Sleep(1);
    }
    return true;
}

// The setting's value as the file holds it, read while nobody writes the file (the read shares it for
// reading only, and waits while someone else has it open for writing); "" when it is not there.
std::string SavedSetting(const std::wstring& ini, const std::string& key) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (const ULONGLONG since = GetTickCount64(); GetTickCount64() - since < 5000; Sleep(1)) {
        file = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
    }
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    bytes.resize(read);
    const std::string prefix = "configuration|" + key + "=";
    for (const std::string& line : ReadIniText(bytes).lines)
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    return "";
}

}  // namespace

// Total Commander saves a setting every 20 to 50 ms (as it does when a window moves or a panel
// changes) while other threads list, switch plugins off and on, move them and register new ones. Every
// section is still there at the end, no line that no change meant to touch is gone or cut short, the
// setting holds the last value Total Commander saved, and every change that succeeded is in the file.
TEST(OtherWriters, TotalCommanderSavingItsSettingsMeanwhileLosesNothing) {
    TcFolder tc;
    WriteBytes(tc.Ini(), ReadBytes(RealConfigFolder(L"02-") + L"\\wincmd.ini"));
    // Total Commander writes the file in its own way (no blank lines, no blanks after a header): the
    // test starts from the file as it saves it.
    std::atomic<int> refused{0};
    ASSERT_TRUE(SaveSetting(tc.Ini(), L"Counter", L"0", refused));
    const TcContext context = ContextOf(tc.Ini());
    const std::string start = ReadBytes(tc.Ini());
    const IniText startText = ReadIniText(start);
    const std::multiset<std::string> startKeys = PluginKeys(context);
    const PluginEntry lister = FindEntry(context, Lister, L"fileinfo", true);
    const PluginEntry switched = FindEntry(context, FileSystem, L"TConsole", true);
    const PluginEntry moved = FindEntry(context, FileSystem, L"Registry", true);
    ASSERT_FALSE(lister.rawPath.empty() || switched.rawPath.empty() || moved.rawPath.empty());

    std::atomic<bool> stop{false};
    std::atomic<int> lastSaved{0}, changes{0}, listings{0}, putBack{0};
    Failures failures;
    std::vector<std::wstring> registered;
    auto totalCommander = [&] {
        std::mt19937 random(GetCurrentThreadId());
        for (int value = 1; !stop; ++value) {
            Sleep(20 + random() % 31);
            // The file still holds the value saved last.
            if (value > 1 && SavedSetting(tc.Ini(), "Counter") != std::to_string(value - 1)) ++putBack;
            if (!SaveSetting(tc.Ini(), L"Counter", std::to_wstring(value), refused)) {
                ADD_FAILURE() << "Total Commander could not save its setting for 20 s";
                return;
            }
            lastSaved = value;
        }
    };
    auto listing = [&] {
        while (!stop) {
            LoadAllPluginEntries(context, OwnMachineType, RecordDetail::LinesOnly);
            ++listings;
        }
    };
    // Switches the plugin off and on until the end, and leaves it on (trying for at most 10 s more).
    auto switching = [&](const PluginEntry& entry) {
        return [&, entry] {
            bool on = true;
            for (ULONGLONG ended = 0;; Sleep(5)) {
                if (stop && !ended) ended = GetTickCount64();
                if (ended && (on || GetTickCount64() - ended > 10000)) break;
                std::wstring error;
                if (SetPluginEnabled(context, entry, !on, error)) {
                    on = !on;
                    ++changes;
                } else {
                    failures.Note(on ? "switch off" : "switch on", error);
                }
            }
        };
    };
    auto moving = [&] {
        for (int i = 0; !stop; ++i) {
            std::wstring error;
            if (MovePlugin(context, moved, i % 5, error)) ++changes;
            else failures.Note("move", error);
            Sleep(5);
        }
    };
    auto registering = [&] {
        for (int i = 0; !stop; ++i) {
            const std::wstring path = L"c:\\p\\added-" + std::to_wstring(i) + L".wlx";
            std::wstring error;
            if (RegisterPlugin(context, Lister, path, L"", L"", {}, error)) {
                registered.push_back(path);
                ++changes;
            } else {
                failures.Note("register", error);
            }
            Sleep(5);
        }
    };
    auto clock = [&] {
        Sleep(4000);
        stop = true;
    };
    tchost::RunConcurrently({totalCommander, listing, listing, switching(lister), switching(switched), moving,
                             registering, clock});

    const std::string end = ReadBytes(tc.Ini());
    const IniText endText = ReadIniText(end);
    printf("%d changes, %zu registrations, %d listings, %d saves of the setting, %d saves refused and tried "
           "again, %d changes that gave up; wincmd.ini %zu bytes at the start, %zu at the end\n",
           changes.load(), registered.size(), listings.load(), lastSaved.load(), refused.load(), failures.allowed,
           start.size(), end.size());
    EXPECT_EQ(failures.other, 0) << "changes that failed otherwise:" << failures.shown;
    EXPECT_EQ(putBack.load(), 0) << "times Total Commander found its setting not as it saved it last";
    EXPECT_EQ(end.find('\0'), std::string::npos) << "wincmd.ini holds a NUL byte";
    std::string gone;
    for (const std::string& section : startText.sections)
        if (std::find(endText.sections.begin(), endText.sections.end(), section) == endText.sections.end())
            gone += " [" + section + "]";
    EXPECT_EQ(gone, "") << "sections gone";
    // Every line outside the changed sections, but the setting that Total Commander saved, is as it was.
    auto counter = [](const std::string& line) { return line.compare(0, 22, "configuration|Counter=") == 0; };
    const std::multiset<std::string> untouched = LinesOutside(startText, kChangedSections, counter);
    const std::multiset<std::string> kept = LinesOutside(endText, kChangedSections, counter);
    EXPECT_TRUE(kept == untouched) << LineDifference(untouched, kept);
    std::vector<std::string> counters;
    for (const std::string& line : endText.lines)
        if (counter(line)) counters.push_back(line.substr(22));
    EXPECT_EQ(counters, std::vector<std::string>{std::to_string(lastSaved.load())})
        << "the setting does not hold the last value Total Commander saved";
    // Every plugin is there as at the start (those switched off and on are on again), and so is every
    // one that was registered.
    std::multiset<std::string> expected = startKeys;
    for (const std::wstring& path : registered) {
        const std::wstring name = path.substr(5, path.size() - 9);
        expected.insert("0|" + U8(name) + "|" + U8(path) + "||on");
    }
    const std::multiset<std::string> keys = PluginKeys(context);
    EXPECT_TRUE(keys == expected) << "plugin records: " << LineDifference(expected, keys);
}

namespace {

// A wincmd.ini of about `size` bytes: two listers to switch off and on behind a third, an empty
// [InactivePlugins], long lines of other settings, each of its own text, and a last section of the
// editor's.
std::string LargeIni(size_t size) {
    std::string text = Lines({"[ListerPlugins]", "0=c:\\p\\first.wlx", "1=c:\\p\\a.wlx", "2=c:\\p\\b.wlx",
                              "[InactivePlugins]", "[Other]"});
    for (int i = 0; text.size() < size; ++i) {
        const std::string number = std::to_string(100000 + i);
        text += "k" + number + "=";
        for (int j = 0; j < 160; ++j) text += number;
        text += "\r\n";
    }
    return text + Lines({"[Editor]", "saved=before"});
}

}  // namespace

// An editor saves wincmd.ini by writing the whole text to a new file and renaming that over it (as
// many editors do), while two threads switch a lister each off and on. The editor's new line survives
// every change that follows its save, and no change leaves a line cut short or doubled.
TEST(OtherWriters, AnEditorSavingByRenameMeanwhileLosesNothing) {
    TcFolder tc;
    const std::string before = LargeIni(4 << 20);
    const std::string edited = before + "last=line\r\n";
    tc.WriteIni(before);
    const TcContext context = ContextOf(tc.Ini());
    const PluginEntry a = FindEntry(context, Lister, L"a", true), b = FindEntry(context, Lister, L"b", true);
    ASSERT_FALSE(a.rawPath.empty() || b.rawPath.empty());
    const std::vector<std::string> listerSections = {"listerplugins", "inactiveplugins"};
    const std::multiset<std::string> otherLines = LinesOutside(ReadIniText(before), listerSections);
    const std::vector<std::wstring> listers = {L"c:\\p\\a.wlx", L"c:\\p\\b.wlx", L"c:\\p\\first.wlx"};
    const std::wstring fresh = tc.Path(L"wincmd.ini.editor");

    std::mt19937 random(GetTickCount());
    Failures failures;
    int rounds = 0, lineLost = 0, linesDamaged = 0, listersDamaged = 0;
    std::string firstDamage;
    const ULONGLONG began = GetTickCount64();
    for (; rounds < 100 && GetTickCount64() - began < 20000; ++rounds) {
        tc.WriteIni(before);
        DeleteFileW((tc.Ini() + L".tovrel-bak").c_str());
        std::atomic<bool> saved{false};
        const DWORD wait = random() % 80;
        // Switches the lister off and on, with pauses of its own, until three changes have begun after
        // the editor's save.
        auto switching = [&](const PluginEntry& entry, unsigned seed) {
            return [&, entry, seed] {
                std::mt19937 pauses(seed);
                bool on = true;
                const ULONGLONG since = GetTickCount64();
                for (int after = 0; after < 3 && GetTickCount64() - since < 20000;) {
                    const bool afterSave = saved;
                    std::wstring error;
                    if (SetPluginEnabled(context, entry, !on, error)) on = !on;
                    else failures.Note(on ? "switch off" : "switch on", error);
                    if (afterSave) ++after;
                    Sleep(pauses() % 30);
                }
            };
        };
        // The system refuses the rename while another program has the file open: the editor tries again.
        auto editor = [&] {
            Sleep(wait);
            WriteBytes(fresh, edited);
            const ULONGLONG since = GetTickCount64();
            while (!MoveFileExW(fresh.c_str(), tc.Ini().c_str(), MOVEFILE_REPLACE_EXISTING))
                if (GetTickCount64() - since > 10000) {
                    ADD_FAILURE() << "the editor could not save for 10 s: " << GetLastError();
                    break;
                }
            saved = true;
        };
        tchost::RunConcurrently({switching(a, random()), switching(b, random()), editor});

        const std::string now = ReadBytes(tc.Ini());
        std::multiset<std::string> lines = LinesOutside(ReadIniText(now), listerSections);
        if (lines.count("editor|last=line") != 1) ++lineLost;
        lines.erase("editor|last=line");  // the other lines are as the editor saved them
        if (lines != otherLines || now.find('\0') != std::string::npos) {
            ++linesDamaged;
            if (firstDamage.empty()) firstDamage = LineDifference(otherLines, lines);
        }
        std::vector<std::wstring> paths;
        for (const PluginEntry& entry : LoadPluginEntries(context, Lister)) paths.push_back(entry.rawPath);
        std::sort(paths.begin(), paths.end());
        if (paths != listers) ++listersDamaged;
    }
    printf("%d rounds: the editor's line lost in %d, other lines lost, cut short or doubled in %d, the listers' "
           "lines damaged in %d; %d changes gave up\n",
           rounds, lineLost, linesDamaged, listersDamaged, failures.allowed);
    EXPECT_EQ(lineLost, 0) << "rounds that lost the editor's line";
    EXPECT_EQ(linesDamaged, 0) << "rounds that damaged other lines; the first: " << firstDamage;
    EXPECT_EQ(listersDamaged, 0) << "rounds that damaged the listers' lines";
    EXPECT_EQ(failures.other, 0) << "changes that failed otherwise:" << failures.shown;
}

// Two Total Commanders of their own configurations (a\wincmd.ini and b\wincmd.ini) both keep their
// file-system plugins in one file, shared.ini beside them, through RedirectSection, as a portable and
// an installed one may. Each switches its own plugin off and on, in a process of its own, both at
// once: no change fails or is lost, and no file is left with a NUL byte.
namespace {

const int kSharedRounds = 60;

// The two processes start their changes together: each says it is ready, then waits for the word.
std::wstring StartName(const wchar_t* what) {
    return std::wstring(L"Local\\tovrel-test-") + what + L"-" + EnvText(L"TOVREL_CHILD_START");
}

}  // namespace

TEST(OtherWriters, TwoConfigurationsSharingARedirectedFileLoseNothing) {
    TempDir dir;
    const std::string wincmd = Lines({"[Configuration]", "x=1", "[FileSystemPlugins]", "RedirectSection=..\\shared.ini",
                                      "[InactivePlugins]", "RedirectSection=..\\shared.ini"});
    const std::string shared = Lines({"[FileSystemPlugins]", "A=c:\\p\\a.wfx", "B=c:\\p\\b.wfx", "[InactivePlugins]"});
    for (const wchar_t* name : {L"a\\wincmd.ini", L"b\\wincmd.ini"}) WriteBytes(dir.Path(name), wincmd);
    WriteBytes(dir.Path(L"shared.ini"), shared);

    const std::wstring start = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    ScopedEnv startName(L"TOVREL_CHILD_START", start.c_str());
    HANDLE ready = CreateSemaphoreW(nullptr, 0, 2, StartName(L"ready").c_str());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, StartName(L"go").c_str());
    ASSERT_TRUE(ready && go);
    {
        ScopedEnv ini(L"TOVREL_CHILD_INI", dir.Path(L"a\\wincmd.ini").c_str()), name(L"TOVREL_CHILD_NAME", L"A");
        ChildCase first("OtherWritersChild.DISABLED_SwitchesItsFileSystemPluginOffAndOn");
        SetEnvironmentVariableW(L"TOVREL_CHILD_INI", dir.Path(L"b\\wincmd.ini").c_str());
        SetEnvironmentVariableW(L"TOVREL_CHILD_NAME", L"B");
        ChildCase second("OtherWritersChild.DISABLED_SwitchesItsFileSystemPluginOffAndOn");
        for (int i = 0; i < 2; ++i) EXPECT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        SetEvent(go);
        EXPECT_EQ(first.Wait(90000), 0);
        EXPECT_EQ(second.Wait(90000), 0);
    }
    CloseHandle(ready);
    CloseHandle(go);

    for (const wchar_t* name : {L"a\\wincmd.ini", L"b\\wincmd.ini"}) {
        const TcContext context = ContextOf(dir.Path(name));
        std::vector<std::string> plugins;
        for (const PluginEntry& entry : LoadPluginEntries(context, FileSystem))
            plugins.push_back(U8(entry.name) + (entry.enabled ? " on" : " off"));
        std::sort(plugins.begin(), plugins.end());
        EXPECT_EQ(plugins, (std::vector<std::string>{"A on", "B on"})) << U8(name);
    }
    const std::multiset<std::string> lines = ReadIniText(ReadBytes(dir.Path(L"shared.ini"))).lines;
    EXPECT_TRUE(lines == ReadIniText(shared).lines) << LineDifference(ReadIniText(shared).lines, lines);
    std::vector<std::wstring> files;
    ListFiles(dir.path(), L"", files);
    for (const std::wstring& file : files)
        EXPECT_EQ(ReadBytes(dir.path() + file).find('\0'), std::string::npos) << U8(file) << " holds a NUL byte";
}

// One process of the case above: its own file-system plugin switched off and on through its own
// wincmd.ini. Before each change the plugin is as this process left it, as nobody else switches it
// (read again a few times, in case a reading met the other process's save).
TEST(OtherWritersChild, DISABLED_SwitchesItsFileSystemPluginOffAndOn) {
    const std::wstring ini = EnvText(L"TOVREL_CHILD_INI"), name = EnvText(L"TOVREL_CHILD_NAME");
    ASSERT_FALSE(ini.empty() || name.empty());
    const TcContext context = ContextOf(ini);
    HANDLE ready = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, StartName(L"ready").c_str());
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, StartName(L"go").c_str());
    ASSERT_TRUE(ready && go);
    ReleaseSemaphore(ready, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(go, 60000), WAIT_OBJECT_0);
    CloseHandle(ready);
    CloseHandle(go);

    auto states = [&] {
        std::string found;
        for (const PluginEntry& entry : LoadPluginEntries(context, FileSystem))
            if (entry.name == name) found += entry.enabled ? " on" : " off";
        return found;
    };
    int failed = 0, lost = 0;
    for (int i = 0; i < kSharedRounds; ++i) {
        for (bool enable : {false, true}) {
            const std::string expected = enable ? " off" : " on";
            std::string found = states();
            for (int reading = 1; found != expected && reading < 4; ++reading) {
                Sleep(50);
                found = states();
            }
            if (found != expected && ++lost <= 5)
                ADD_FAILURE() << U8(name) << " is" << found << ", not" << expected << ", before change "
                              << 2 * i + enable;
            std::wstring error;
            const PluginEntry own = FindEntry(context, FileSystem, name, !enable);
            if (!SetPluginEnabled(context, own, enable, error) && ++failed <= 5)
                ADD_FAILURE() << U8(name) << ": " << U8(error);
        }
    }
    EXPECT_EQ(failed, 0) << "changes that failed";
    EXPECT_EQ(lost, 0) << "changes of this process that were gone before its next";
}
