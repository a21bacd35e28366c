// The real wincmd.ini files of public Total Commander set-ups (shared test data, see its SOURCES.md),
// each copied into a temporary Total Commander folder: everything loads, the records of every kind
// are built, and a one-line change leaves every other line of every file byte for byte as it was.

#include "config/ini_file.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const wchar_t* const kChangedSections[] = {L"ListerPlugins", L"PackerPlugins",   L"ContentPlugins",
                                           L"FileSystemPlugins", L"InactivePlugins", L"DisabledPlugins"};

// What SOURCES.md says about a folder, as the records see it.
struct Expected {
    const char* prefix;
    IniEncoding encoding;                // of wincmd.ini
    int entries[4];                      // records per kind (lister, packer, content, file system)
    int enabled[4];
    const wchar_t* sectionFile[4];       // where each kind's section is read, relative; "" = wincmd.ini
    const wchar_t* firstName[4];         // name of the first record, nullptr when not checked
    int normalisedLineEnds;              // lines of wincmd.ini whose line end a save rewrites
};

const Expected kExpected[] = {
    {"01", Utf16LeBom, {20, 19, 24, 22}, {20, 1, 24, 7}, {L"", L"", L"", L""},
     {L"MMedia", L"ISO", L"7ZipInfo", L"Startup Guard"}, 0},
    {"02", Utf8Bom, {17, 4, 11, 14}, {17, 4, 11, 14}, {L"", L"", L"", L""},
     {L"visualdirsize", L"Total7zip", L"ShellDetails", L"ADB"}, 0},
    {"03", Utf8Bom, {3, 2, 0, 0}, {3, 2, 0, 0}, {L"", L"", L"", L""}, {L"fileinfo", L"Total7zip", nullptr, nullptr}, 0},
    {"04", Ansi, {2, 3, 0, 2}, {2, 3, 0, 2}, {L"", L"", L"", L""}, {L"logViewer", L"aviwcx", nullptr, L"Secure FTP"}, 0},
    {"05", Ansi, {11, 10, 5, 10}, {11, 10, 5, 10}, {L"", L"", L"", L""}, {L"nfoviewer", L"Total7zip", L"exif", L"ADB"}, 0},
    {"06", Ansi, {17, 12, 24, 6}, {17, 12, 24, 6}, {L"", L"", L"", L""}, {L"ArchView", L"7zip", L"SUPER_WDX", L"NTFS"}, 0},
    {"07", Ansi, {16, 10, 7, 13}, {16, 10, 7, 13}, {L"", L"", L"", L""}, {L"Imagine", L"7Zip", L"TCMediaInfo", nullptr}, 0},
    {"08", Utf8Bom, {0, 0, 0, 0}, {0, 0, 0, 0}, {L"", L"", L"", L""}, {nullptr, nullptr, nullptr, nullptr}, 1},
    // Redirect value "plugins.ini " with a trailing blank.
    {"09", Ansi, {13, 4, 17, 9}, {13, 4, 17, 9}, {L"plugins.ini", L"plugins.ini", L"plugins.ini", L"plugins.ini"},
     {L"slister", L"CatalogMaker", L"Autorun", L"Registry"}, 0},
    // Redirect spelled ini\plugins.ini for the file ini\Plugins.ini; two bare line feeds in CR LF.
    {"10", Utf16LeBom, {18, 6, 19, 11}, {18, 6, 19, 11},
     {L"ini\\Plugins.ini", L"ini\\Plugins.ini", L"ini\\Plugins.ini", L"ini\\Plugins.ini"},
     {L"dirSizeCalcCharts", L"total7zip", L"autoRun", L"ADB"}, 2},
    // "RedirectSection = ..." with blanks, two spellings of one target, a disabled lister there.
    {"11", Utf16LeBom, {14, 7, 6, 12}, {13, 7, 6, 12},
     {L"ini\\Plugins.ini", L"ini\\Plugins.ini", L"ini\\Plugins.ini", L"ini\\Plugins.ini"},
     {L"LinkInfo", L"total7zip", L"Autorun", L"ADB"}, 0},
    {"12", Ansi, {0, 0, 0, 3}, {0, 0, 0, 3}, {L"", L"", L"", L"plugins.ini"}, {nullptr, nullptr, nullptr, L"Secure FTP"}, 0},
    // %commander_path%\user\... for the folder User.
    {"13", Ansi, {2, 1, 0, 0}, {2, 1, 0, 0}, {L"User\\Lister.ini", L"User\\Packer.ini", L"", L""},
     {L"hpg_ed", L"7zip", nullptr, nullptr}, 0},
    {"14", Ansi, {15, 5, 6, 5}, {15, 5, 6, 5},
     {L"Customize Settings\\ListerPlugins.ini", L"Customize Settings\\PackerPlugins.ini",
      L"Customize Settings\\ContentPlugins.ini", L"Customize Settings\\FileSystemPlugins.ini"},
     {L"SVGView", L"TotalRSZ", L"ShellDetails", L"Secure FTP"}, 0},
    // CONFIG/Plugins.ini is missing: everything falls back to wincmd.ini, whose sections hold only the redirect.
    {"15", Ansi, {0, 0, 0, 0}, {0, 0, 0, 0}, {L"", L"", L"", L""}, {nullptr, nullptr, nullptr, nullptr}, 0},
};

const Expected* ExpectedFor(const std::wstring& folder) {
    const std::string name = U8(folder.substr(folder.find_last_of(L'\\') + 1));
    for (const Expected& expected : kExpected)
        if (name.compare(0, 2, expected.prefix) == 0) return &expected;
    return nullptr;
}

// A file's bytes as lines: its byte-order mark, and per line the bytes before the line feed (one
// carriage return dropped) and the terminator that followed them ("" for a last line without one).
struct RawLines {
    std::string bom;
    size_t unit = 1;  // 2 for UTF-16
    std::vector<std::string> content;
    std::vector<std::string> terminator;
};

RawLines SplitRaw(const std::string& bytes) {
    RawLines raw;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.bom = bytes.substr(0, 3);
    else if (bytes.compare(0, 2, "\xFF\xFE") == 0) raw.bom = bytes.substr(0, 2), raw.unit = 2;
    const std::string cr = raw.unit == 2 ? std::string("\r\0", 2) : "\r";
    const std::string lf = raw.unit == 2 ? std::string("\n\0", 2) : "\n";
    size_t start = raw.bom.size();
    while (start < bytes.size()) {
        size_t at = start;
        while (at < bytes.size() && bytes.compare(at, raw.unit, lf) != 0) at += raw.unit;
        size_t end = at < bytes.size() ? at : bytes.size();
        std::string terminator = at < bytes.size() ? lf : "";
        if (end - start >= raw.unit && bytes.compare(end - raw.unit, raw.unit, cr) == 0) {
            end -= raw.unit;
            terminator = cr + terminator;
        }
        raw.content.push_back(bytes.substr(start, end - start));
        raw.terminator.push_back(terminator);
        start = at < bytes.size() ? at + raw.unit : bytes.size();
    }
    return raw;
}

std::string Encoded(const std::wstring& ascii, size_t unit) {
    std::string out;
    for (wchar_t c : ascii) {
        out.push_back(static_cast<char>(c));
        if (unit == 2) out.push_back('\0');
    }
    return out;
}

std::string FolderName(const testing::TestParamInfo<std::wstring>& info) { return RealConfigTestName(info.param); }

class RealConfig : public testing::TestWithParam<std::wstring> {
protected:
    void SetUp() override {
        CopyTree(GetParam(), tc_.dir.path());
        ListFiles(tc_.dir.path(), L"", files_);
        for (std::wstring& file : files_) file.erase(0, 1);  // relative to the folder: no leading '\'
        ASSERT_FALSE(files_.empty());
        std::wstring error;
        ASSERT_TRUE(context_.Locate(error)) << U8(error);
        expected_ = ExpectedFor(GetParam());
    }

    TcFolder tc_;
    TcContext context_;
    std::vector<std::wstring> files_;
    const Expected* expected_ = nullptr;
};

}  // namespace

TEST(RealConfigs, TheSharedDataIsThere) { EXPECT_FALSE(RealConfigFolders().empty()); }

TEST_P(RealConfig, EveryFileLoadsAndEveryKindIsRead) {
    for (const std::wstring& file : files_) {
        IniFile ini;
        EXPECT_TRUE(ini.Load(tc_.Path(file))) << U8(file);
        EXPECT_FALSE(ini.lines.empty()) << U8(file);
    }
    IniFile main;
    ASSERT_TRUE(main.Load(tc_.Ini()));
    if (expected_) { EXPECT_EQ(main.encoding, expected_->encoding); }

    ConfigFiles files;  // one set for all kinds: one file spelled two ways is opened once
    files.mainPath = context_.wincmdIni;
    std::map<std::wstring, IniFile*> opened;
    for (int kind = Lister; kind <= FileSystem; ++kind) {
        const PluginType type = static_cast<PluginType>(kind);
        SCOPED_TRACE(U8(PluginSectionNames[kind]));
        std::vector<PluginEntry> entries;
        ASSERT_NO_THROW(entries = LoadPluginEntries(context_, type));
        int enabled = 0;
        int position = 0;
        for (const PluginEntry& entry : entries) {
            EXPECT_EQ(entry.type, type);
            EXPECT_EQ(entry.rawPath, TrimWhitespace(entry.rawPath));
            EXPECT_FALSE(entry.path.empty()) << U8(entry.name);
            EXPECT_FALSE(entry.name.empty()) << U8(entry.path);
            EXPECT_TRUE(entry.missing) << U8(entry.path);  // the shared data holds no plugin files
            EXPECT_EQ(entry.architecture, L"?");
            EXPECT_EQ(entry.extensions.size(), entry.extensionValues.size());
            EXPECT_EQ(entry.disabledExtensions.size(), entry.disabledExtensionValues.size());
            if (type == Packer) { EXPECT_EQ(entry.enabled, !entry.extensions.empty()); }
            if (entry.enabled && type != Packer) { EXPECT_EQ(entry.position, position++); }
            enabled += entry.enabled;
        }
        // The same records in the 32-bit build: nothing depends on the bitness for missing files.
        EXPECT_EQ(LoadPluginEntries(context_, type, 0x14C).size(), entries.size());
        if (!expected_) continue;

        EXPECT_EQ(static_cast<int>(entries.size()), expected_->entries[kind]);
        EXPECT_EQ(enabled, expected_->enabled[kind]);
        if (expected_->firstName[kind] && !entries.empty()) { EXPECT_EQ(entries[0].name, expected_->firstName[kind]); }

        IniFile* sectionFile = files.OpenSectionFile(PluginSectionNames[kind]);
        ASSERT_NE(sectionFile, nullptr);
        const std::wstring relative = expected_->sectionFile[kind];
        // Windows looks names up without regard to case; the path is the one the redirect spells.
        EXPECT_TRUE(EqualsIgnoreCase(sectionFile->path, relative.empty() ? tc_.Ini() : tc_.Path(relative)))
            << U8(sectionFile->path);
        IniFile*& first = opened[ToLowerCase(relative)];
        if (!first) first = sectionFile;
        EXPECT_EQ(sectionFile, first);
    }
}

TEST_P(RealConfig, SavingAOneLineChangeKeepsEveryOtherLine) {
    std::map<std::wstring, std::string> before;
    for (const std::wstring& file : files_) before[file] = ReadBytes(tc_.Path(file));

    // Open wincmd.ini and every redirect target of the plugin sections, change one line in each.
    ConfigFiles files;
    files.mainPath = tc_.Ini();
    for (const wchar_t* section : kChangedSections) ASSERT_NE(files.OpenSectionFile(section), nullptr);
    const std::wstring marker = L"tovrel-test=changed";
    std::map<std::wstring, int> changedLine;  // lower-cased path -> index
    for (const auto& file : files.files) {
        int header = -1;
        for (const wchar_t* section : kChangedSections) {
            int found = file->FindSection(section);
            if (found >= 0 && (header < 0 || found < header)) header = found;
        }
        int index = header >= 0 && header + 1 < static_cast<int>(file->lines.size())
                        ? header + 1
                        : static_cast<int>(file->lines.size()) / 2;
        ASSERT_LT(index, static_cast<int>(file->lines.size()));
        file->lines[index] = marker;
        file->dirty = true;
        changedLine[ToLowerCase(file->path)] = index;
    }
    std::wstring error;
    ASSERT_TRUE(files.SaveAll(error)) << U8(error);

    for (const std::wstring& file : files_) {
        SCOPED_TRACE(U8(file));
        const std::string after = ReadBytes(tc_.Path(file));
        auto changed = changedLine.find(ToLowerCase(tc_.Path(file)));
        if (changed == changedLine.end()) {
            EXPECT_TRUE(after == before[file]) << "a file that was not changed was written";
            EXPECT_FALSE(FileExistsW(tc_.Path(file) + L".tovrel-bak"));
            continue;
        }
        EXPECT_TRUE(ReadBytes(tc_.Path(file) + L".tovrel-bak") == before[file]) << "the backup is not the old file";

        const RawLines old = SplitRaw(before[file]);
        const RawLines now = SplitRaw(after);
        EXPECT_EQ(now.bom, old.bom);
        ASSERT_EQ(now.content.size(), old.content.size());
        // The file's line end is the one of its first line feed.
        std::string newline = old.unit == 2 ? std::string("\r\0\n\0", 4) : "\r\n";
        for (const std::string& terminator : old.terminator) {
            if (terminator.size() == old.unit) newline = terminator;
            if (!terminator.empty()) break;
        }
        int rewrittenLineEnds = 0;
        for (size_t i = 0; i < old.content.size(); ++i) {
            if (static_cast<int>(i) == changed->second) EXPECT_EQ(now.content[i], Encoded(marker, old.unit));
            else EXPECT_TRUE(now.content[i] == old.content[i]) << "line " << i + 1 << " differs";
            EXPECT_TRUE(now.terminator[i] == newline) << "line end of line " << i + 1;
            rewrittenLineEnds += now.terminator[i] != old.terminator[i];
        }
        const bool isMain = EqualsIgnoreCase(tc_.Path(file), tc_.Ini());
        if (expected_) { EXPECT_EQ(rewrittenLineEnds, isMain ? expected_->normalisedLineEnds : 0); }
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, RealConfig, testing::ValuesIn(RealConfigFolders()), FolderName);
