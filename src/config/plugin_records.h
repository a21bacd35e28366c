#pragma once
// The plugin sections of wincmd.ini, their readers, and the records of registered plugins built
// from them. Everything is read afresh from disk; nothing is cached here. The Load functions read the
// configuration files as a change left them, never half-written (listing_read.h).

#include "config/ini_file.h"
#include "config/plugin_file.h"
#include "config/tc_context.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum PluginType : int32_t {
    NoPluginType = -1,
    Lister = 0,      // WLX
    Packer = 1,      // WCX
    Content = 2,     // WDX
    FileSystem = 3,  // WFX
};

// One of the four kinds; anything else names no section, and every registration change answers it
// with "not found".
inline bool IsPluginType(PluginType type) { return type >= Lister && type <= FileSystem; }

extern const wchar_t* const PluginSectionNames[4];    // ListerPlugins, PackerPlugins, ...
extern const wchar_t* const PluginFileExtensions[4];  // wlx, wcx, wdx, wfx

struct PluginEntry {
    PluginType type = Lister;
    bool enabled = true;
    std::wstring name;
    std::wstring rawPath;  // as stored, trimmed (packers: the path part of the first value)
    std::wstring path;     // resolved; may gain "64" when only the twin exists
    std::wstring detect;   // lister and content: without its surrounding quotes
    int32_t position = 0;
    std::vector<std::wstring> extensions;  // packer: active lines, as written
    std::vector<std::wstring> extensionValues;
    std::vector<std::wstring> disabledExtensions;  // packer: inactive lines
    std::vector<std::wstring> disabledExtensionValues;
    std::vector<std::wstring> defaultExtensions;  // packer: from the pluginst.inf beside the plugin
    std::wstring pluginDetect;                    // what the plugin reports itself (filled on demand)
    std::wstring architecture;                    // "32", "64", "32+64" or "?"
    std::wstring version;
    std::wstring description;
    bool missing = false;
    bool incompatible = false;
    bool storedWithVariable = false;
    bool inCommanderFolder = false;
};

// The path or detect string of a numbered entry: a view of the text of the line it was read from (a
// line as loaded, whose text lives as long as its file's content), or a text of its own, for a value
// the program made. Reading a long section so makes no copy of each path.
class NumberedText {
public:
    NumberedText() = default;
    NumberedText(std::wstring text) : own_(std::move(text)), owns_(true) {}
    NumberedText(const wchar_t* text) : NumberedText(std::wstring(text)) {}
    static NumberedText ViewOf(std::wstring_view text) {
        NumberedText viewed;
        viewed.view_ = text;
        return viewed;
    }
    std::wstring_view view() const { return owns_ ? std::wstring_view(own_) : view_; }
    operator std::wstring_view() const { return view(); }
    std::wstring str() const { return std::wstring(view()); }
    bool empty() const { return view().empty(); }
    friend bool operator==(const NumberedText& a, std::wstring_view b) { return a.view() == b; }

private:
    std::wstring own_;
    std::wstring_view view_;
    bool owns_ = false;
};

// Texts after '=' of the keys N and N_detect, exactly as stored, and the plugin's lines as read: its
// N and N_detect lines and every other key N_suffix of it that Total Commander keeps (N_date,
// N_flags), in the order read. WriteNumberedEntries carries the lines along with the plugin; one
// that still holds `path` or `detect` keeps its bytes. The lines point into the file they were
// read from: valid while it lives. An entry made by the program has no lines.
struct NumberedEntry {
    NumberedText path;
    NumberedText detect;
    std::vector<IniLine> lines = {};
};

struct PackerLine {
    int32_t line = 0;
    std::wstring extension;  // the key, trimmed
    std::wstring value;      // untrimmed
};

// One line of [InactivePlugins] or [DisabledPlugins]: section;value;key;=extra
struct InactiveEntry {
    IniFile* file = nullptr;  // not owned: valid while its ConfigFiles lives
    int32_t line = 0;
    std::wstring section;
    std::wstring value;
    std::wstring key;
    std::wstring extra;
};

// True when the key of a numbered section line is N or N_suffix (N all digits, such as N_detect).
bool IsNumberedKey(std::wstring_view key);
// True for the key N_detect (any letter case).
bool IsDetectKey(std::wstring_view key);

std::vector<NumberedEntry> ReadNumberedEntries(const IniFile& file, const std::wstring& section);
std::wstring PackerValuePath(const std::wstring& value);
// The same as a view into the value.
std::wstring_view PackerValuePathView(std::wstring_view value);
std::vector<PackerLine> ReadPackerLines(const IniFile& file);
// The lines ReadPackerLines reads, as views of their texts (valid while the file is not changed):
// the line's index, its key (trimmed) and its value.
void ForEachPackerLine(const IniFile& file,
                       const std::function<void(int, std::wstring_view, std::wstring_view)>& visit);
void ReadInactiveSection(IniFile* file, const std::wstring& section, std::vector<InactiveEntry>& out);
// The parts of an inactive line, as views of its text.
struct InactiveLineView {
    std::wstring_view section, value, key, extra;
};
// The lines ReadInactiveEntries reads, in its order, as views of their texts: the file, the line's
// index and its parts.
void ForEachInactiveLine(ConfigFiles& files, const std::function<void(IniFile*, int, const InactiveLineView&)>& visit);
// The entry of one line that ForEachInactiveLine visits, its parts copied.
InactiveEntry MakeInactiveEntry(IniFile* file, int line, const InactiveLineView& parts);
std::vector<InactiveEntry> ReadInactiveEntries(ConfigFiles& files);
// The enabled lister, content or file-system plugins of `sectionFile` (the file that holds the type's
// section), in their order, with positions, names, detect strings and resolved paths. No plugin file
// is looked at: no file facts, and a path keeps its stored form even when only the "64" twin exists.
// Without `resolvePaths` the entries have their stored paths only (no path, no name but a file
// system's).
std::vector<PluginEntry> ReadActiveEntries(const TcContext& context, PluginType type, const IniFile& sectionFile,
                                           bool resolvePaths = true);
// The stored paths (trimmed) of the enabled lister, content or file-system plugins of `sectionFile`,
// as ReadActiveEntries reads them and in its order: views of the lines of the file.
void ForEachActivePath(PluginType type, const IniFile& sectionFile,
                       const std::function<void(std::wstring_view)>& visit);
// How much a record tells: everything, or only what wincmd.ini's lines say (no plugin file and no
// pluginst.inf is looked at: no file facts, no default extensions, and a path keeps its stored form
// even when only the "64" twin exists).
enum class RecordDetail { WithFiles, LinesOnly };

// The records of one kind. Each plugin file is looked at once, however many lines name it. Given
// `room` (a list of records read before, whose records are dropped), the records are made in its
// room: a long list read again and again then takes no fresh memory each time.
std::vector<PluginEntry> LoadPluginEntries(const TcContext& context, PluginType type,
                                           unsigned short ownMachine = OwnMachineType,
                                           RecordDetail detail = RecordDetail::WithFiles,
                                           std::vector<PluginEntry>* room = nullptr);
// The records of all four kinds, indexed by PluginType, from one reading of wincmd.ini and the files
// its RedirectSection keys lead to; a plugin file that registrations of several kinds name is looked
// at once. Four empty lists when wincmd.ini cannot be read.
using AllPluginEntries = std::array<std::vector<PluginEntry>, 4>;
AllPluginEntries LoadAllPluginEntries(const TcContext& context, unsigned short ownMachine = OwnMachineType,
                                      RecordDetail detail = RecordDetail::WithFiles);
// Completes one record read with RecordDetail::LinesOnly as RecordDetail::WithFiles would have made
// it: the facts of its plugin file (and the "64" twin in its path where only that exists) and, for a
// packer, the default extensions of its pluginst.inf. Only this record's files are looked at.
void AddPluginFileDetails(PluginEntry& entry, unsigned short ownMachine = OwnMachineType);
// For each of `types` (lister, content or file system), the enabled plugins as wincmd.ini (or the
// RedirectSection target of the type's section) lists them: ReadActiveEntries, with every file opened
// once for the call. Only the lines are read, no plugin file, so the entries hold no file facts; a
// configuration that cannot be read gives empty lists. For what shows names, detect strings and
// positions only (the order window).
std::vector<std::vector<PluginEntry>> LoadActiveEntries(const TcContext& context, const std::vector<PluginType>& types);
int32_t FindNumberedIndex(const std::vector<NumberedEntry>& list, const PluginEntry& entry, const TcContext& context);
