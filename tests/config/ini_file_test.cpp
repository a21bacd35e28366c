#include "config/store_error.h"
#include "config/ini_lines.h"
#include "config/ini_file.h"
#include "config/string_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

namespace {

// Loads the bytes, changes nothing but marks the file changed, saves, and returns the written bytes.
std::string RoundTrip(const std::string& bytes) {
    TempDir dir;
    std::wstring path = dir.Path(L"x.ini");
    WriteBytes(path, bytes);
    IniFile file;
    EXPECT_TRUE(file.Load(path));
    file.dirty = true;
    std::wstring error;
    EXPECT_TRUE(file.Save(error)) << U8(error);
    return ReadBytes(path);
}

std::string Utf16(const std::wstring& text) {
    std::string out("\xFF\xFE");
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

}  // namespace

TEST(IniFile, DetectsEncodingAndNewline) {
    struct Case { std::string bytes; IniEncoding encoding; const wchar_t* newline; std::vector<std::wstring> lines; };
    const Case cases[] = {
        {"a=1\r\nb=2\r\n", Ansi, L"\r\n", {L"a=1", L"b=2"}},
        {"\xEF\xBB\xBF[s]\nk=\xC3\xA4\n", Utf8Bom, L"\n", {L"[s]", L"k=\u00E4"}},
        {Utf16(L"[s]\nk=\u4E2D\n"), Utf16LeBom, L"\n", {L"[s]", L"k=\u4E2D"}},
        {"no line end", Ansi, L"\r\n", {L"no line end"}},
        {"\nx", Ansi, L"\n", {L"", L"x"}},
        {"a\n\n", Ansi, L"\n", {L"a", L""}},
        {"a\rb\r\n", Ansi, L"\r\n", {L"a\rb"}},
        {"", Ansi, L"\r\n", {}},
        {"\xE4=1\n", Ansi, L"\n", {L"\u00E4=1"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir.Path(L"x.ini"), c.bytes);
        IniFile file;
        ASSERT_TRUE(file.Load(dir.Path(L"x.ini")));
        EXPECT_EQ(file.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(file.newline, c.newline) << c.bytes;
        EXPECT_EQ(LineTexts(file), c.lines) << c.bytes;
    }
}

TEST(IniFile, WritesBackInItsOwnEncodingAndNewline) {
    EXPECT_EQ(RoundTrip(Utf16(L"[s]\nk=\u4E2D\n")), Utf16(L"[s]\nk=\u4E2D\n"));
    EXPECT_EQ(RoundTrip("\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\r\n"), "\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\r\n");
    EXPECT_EQ(RoundTrip("[s]\r\nk=\xE4\r\n"), "[s]\r\nk=\xE4\r\n");
    // The first line feed decides the line end of every line; a last line gets one.
    EXPECT_EQ(RoundTrip("a\nb\r\nc"), "a\nb\nc\n");
    EXPECT_EQ(RoundTrip("a\r\nb\nc"), "a\r\nb\r\nc\r\n");
}

TEST(IniFile, KeepsBytesThatDoNotDecode) {
    // Invalid UTF-8, NUL bytes, a UTF-16 file with an odd byte count and a 1 MB line survive a save.
    EXPECT_EQ(RoundTrip("\xEF\xBB\xBFk=\xC3\x28\xFF\xED\xA0\x80\xF4\x90\x80\x80\r\n"),
              "\xEF\xBB\xBFk=\xC3\x28\xFF\xED\xA0\x80\xF4\x90\x80\x80\r\n");
    EXPECT_EQ(RoundTrip(std::string("a\0b=\x81\x8D\r\n", 8)), std::string("a\0b=\x81\x8D\r\n", 8));
    EXPECT_EQ(RoundTrip(Utf16(L"a\r\n") + "Z"), Utf16(L"a\r\n") + "Z");
    EXPECT_EQ(RoundTrip(Utf16(L"\xD800x\r\n")), Utf16(L"\xD800x\r\n"));
    std::string big = "[s]\r\nk=" + std::string(1 << 20, 'v') + "\r\n";
    EXPECT_EQ(RoundTrip(big), big);
}

// A line keeps the bytes it was read from until it is given another text; a save writes untouched
// runs of a large file straight from them and everything else in its place, whatever the mix.
TEST(IniFile, LinesKeepTheirBytesUntilTheyChange) {
    std::vector<std::string> lines = {"[s]"};
    std::string bytes = "[s]\r\n";
    for (int i = 0; i < 6000; ++i) {
        lines.push_back("k" + std::to_string(i) + "=" + std::string(40, 'v'));
        bytes += lines.back() + (i == 3000 ? "\n" : "\r\n");
    }
    lines.push_back("last without a line end");
    bytes += lines.back();
    TempDir dir;
    const std::wstring path = dir.Path(L"x.ini");
    WriteBytes(path, bytes);
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    ASSERT_EQ(file.lines.size(), lines.size());
    EXPECT_TRUE(file.lines[1].IsAsReadFrom(file.content.get()));
    EXPECT_EQ(file.lines[1].ReadBytes(), lines[1]);
    file.lines[1] = std::wstring(file.lines[1].text());
    EXPECT_TRUE(file.lines[1].IsAsReadFrom(file.content.get())) << "its own text changes nothing";
    for (size_t i = 2; i < lines.size(); i += 3) {
        lines[i] = "changed " + std::to_string(i) + std::string(60, 'c');
        file.lines[i] = W(lines[i]);
        EXPECT_FALSE(file.lines[i].IsAsReadFrom(file.content.get()));
    }
    std::rotate(file.lines.begin() + 1, file.lines.begin() + 2, file.lines.begin() + 4);  // moved lines keep theirs
    std::rotate(lines.begin() + 1, lines.begin() + 2, lines.begin() + 4);
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    file.dirty = true;
    file.backupOnSave = false;
    std::wstring error;
    ASSERT_TRUE(file.Save(error)) << U8(error);
    EXPECT_TRUE(ReadBytes(path) == expected);
}

// A line given a new number keeps the bytes after its old one in every encoding, also bytes that do
// not decode; a line that begins with no number is left alone.
TEST(IniFile, RenumberedLinesKeepTheBytesAfterTheirNumber) {
    struct Case {
        const char* what;
        std::string bytes;  // the file: a header and the line to renumber
        uint32_t number;
        std::string after;
    };
    const Case cases[] = {
        {"code page", "[s]\r\n 007_date =\xFF\x81\r\n", 12, "[s]\r\n12_date =\xFF\x81\r\n"},
        {"UTF-8", "\xEF\xBB\xBF[s]\n3=\xC3\x28\xE4\n", 0, "\xEF\xBB\xBF[s]\n0=\xC3\x28\xE4\n"},
        {"UTF-16", Utf16(L"[s]\r\n\t45_x=\xD800\u4E2D\r\n"), 6, Utf16(L"[s]\r\n6_x=\xD800\u4E2D\r\n")},
        {"twice", "[s]\r\n9=a\xFF\r\n", 1, "[s]\r\n1=a\xFF\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::wstring path = dir.Path(L"x.ini");
        WriteBytes(path, c.bytes);
        IniFile file;
        ASSERT_TRUE(file.Load(path));
        ASSERT_EQ(file.lines.size(), 2u) << c.what;
        if (std::string(c.what) == "twice") {
            ASSERT_TRUE(file.lines[1].Renumber(123456));
        }
        const std::wstring rest(file.lines[1].text().substr(file.lines[1].text().find_first_of(L"_=")));
        ASSERT_TRUE(file.lines[1].Renumber(c.number)) << c.what;
        EXPECT_EQ(file.lines[1].text(), std::to_wstring(c.number) + rest) << c.what;
        file.dirty = true;
        std::wstring error;
        ASSERT_TRUE(file.Save(error)) << U8(error);
        EXPECT_EQ(ReadBytes(path), c.after) << c.what;
    }
    IniLine none(L"x=1");
    EXPECT_FALSE(none.Renumber(1));
    EXPECT_EQ(none.text(), L"x=1");
    IniLine made(L" 3_detect=\"d\"");
    EXPECT_TRUE(made.Renumber(10));
    EXPECT_EQ(made.text(), L"10_detect=\"d\"");
}

TEST(IniFile, SavesOnlyWhenChangedAndBacksUpFirst) {
    TempDir dir;
    std::wstring path = dir.Path(L"wincmd.ini");
    std::wstring backup = path + L".tovrel-bak";
    WriteBytes(path, "[a]\r\nk=1\r\n");
    std::wstring error;

    IniFile file;
    ASSERT_TRUE(file.Load(path));
    EXPECT_TRUE(file.Save(error));
    EXPECT_FALSE(FileExistsW(backup));

    file.lines[1] = L"k=2";
    file.dirty = true;
    ASSERT_TRUE(file.Save(error));
    EXPECT_EQ(ReadBytes(backup), "[a]\r\nk=1\r\n");
    EXPECT_FALSE(file.dirty);

    file.lines[1] = L"k=3";
    file.dirty = true;
    ASSERT_TRUE(file.Save(error));
    EXPECT_EQ(ReadBytes(backup), "[a]\r\nk=2\r\n");
    EXPECT_EQ(ReadBytes(path), "[a]\r\nk=3\r\n");

    // A shorter text cuts off the rest of the old file.
    file.lines.resize(1);
    file.dirty = true;
    ASSERT_TRUE(file.Save(error));
    EXPECT_EQ(ReadBytes(path), "[a]\r\n");
}

// The backup is what the disk held before the save, with the file's last-write time; an older, longer
// backup is replaced whole.
TEST(IniFile, TheBackupHoldsWhatTheDiskHeld) {
    TempDir dir;
    const std::wstring path = dir.Path(L"wincmd.ini"), backup = path + L".tovrel-bak";
    std::wstring error;
    WriteBytes(path, "[a]\r\nk=1\r\n");
    WriteBytes(backup, std::string(100000, 'x'));
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    const uint64_t loadedTime = LastWriteTime(path);
    file.lines[1] = L"k=2";
    file.dirty = true;
    ASSERT_TRUE(file.Save(error)) << U8(error);
    EXPECT_EQ(ReadBytes(backup), "[a]\r\nk=1\r\n");
    EXPECT_EQ(LastWriteTime(backup), loadedTime);
}

// A save writes only over the file it read. Another program that wrote it after it was read (in
// place, or by moving a new file over it, even one of the same size and time) keeps its text: nothing
// is written, no backup is made, and the error says that another program changed it.
TEST(IniFile, SavesOnlyOverTheFileItRead) {
    TempDir dir;
    const std::wstring path = dir.Path(L"wincmd.ini"), backup = path + L".tovrel-bak";
    const std::string read = "[a]\r\nk=1\r\n", other = "[a]\r\nk=9\r\n";
    const std::function<void()> writers[] = {
        [&] {
            Sleep(20);
            WriteBytes(path, "[a]\r\nk=other program\r\n");
        },
        [&] {
            // An editor's save: a new file of the same size, with the same time, moved over it.
            const uint64_t time = LastWriteTime(path);
            WriteBytes(dir.Path(L"editor.tmp"), other);
            SetLastWriteTime(dir.Path(L"editor.tmp"), time);
            ASSERT_TRUE(MoveFileExW(dir.Path(L"editor.tmp").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        },
    };
    for (const auto& write : writers) {
        WriteBytes(path, read);
        IniFile file;
        ASSERT_TRUE(file.Load(path));
        write();
        const std::string written = ReadBytes(path);
        file.lines[1] = L"k=2";
        file.dirty = true;
        std::wstring error;
        EXPECT_FALSE(file.Save(error));
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::ChangedElsewhere, path}));
        EXPECT_EQ(ReadBytes(path), written);
        EXPECT_FALSE(FileExistsW(backup));
        EXPECT_TRUE(file.dirty);
    }
}

TEST(IniFile, ReportsAFailedSave) {
    TempDir dir;
    std::wstring path = dir.Path(L"wincmd.ini");
    WriteBytes(path, "[a]\r\n");
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    file.lines.push_back(L"k=1");
    file.dirty = true;
    std::wstring error;
    {
        WriteLock lock(path);
        EXPECT_FALSE(file.Save(error));
    }
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, path, 32}));
    EXPECT_TRUE(file.dirty);
    EXPECT_EQ(ReadBytes(path), "[a]\r\n");
}

TEST(IniFile, SectionsAndKeys) {
    IniFile file;
    file.lines = {L"x=1", L"  [ListerPlugins] trailing", L" 0 = a.wlx", L"", L"[ sp ]", L"[Packer", L"k=v",
                  L"[]", L"[listerplugins]", L"1=second"};
    EXPECT_EQ(file.FindSection(L"listerPLUGINS"), 1);
    EXPECT_EQ(file.FindSection(L"sp"), -1);
    EXPECT_EQ(file.FindSection(L" sp "), 4);
    EXPECT_EQ(file.FindSection(L""), 7);
    EXPECT_EQ(file.FindSection(L"Packer"), -1);
    std::wstring value;
    EXPECT_EQ(file.FindKey(L"ListerPlugins", L"0", &value), 2);
    EXPECT_EQ(value, L" a.wlx");
    EXPECT_EQ(file.FindKey(L"ListerPlugins", L"1"), -1);  // only the first section of a name counts
    EXPECT_EQ(file.FindKey(L" sp ", L"k"), 6);             // "[Packer" is no header
    EXPECT_EQ(file.SectionEnd(1), 3);
    EXPECT_EQ(file.SectionEnd(7), 8);
}

TEST(IniFile, AddsSectionsAndLinesBeforeTrailingBlanks) {
    IniFile file;
    file.lines = {L"[a]", L"k=1", L"", L"", L"[b]"};
    file.AppendToSection(L"a", L"n=2");
    EXPECT_EQ(LineTexts(file), (std::vector<std::wstring>{L"[a]", L"k=1", L"n=2", L"", L"", L"[b]"}));
    EXPECT_EQ(file.FindOrAddSection(L"c"), 7);
    EXPECT_EQ(file.lines[6].text(), L"");
    file.lines.push_back(L"  ");
    EXPECT_EQ(file.FindOrAddSection(L"d"), 9);  // a blank last line gets no extra empty line
    IniFile empty;
    EXPECT_EQ(empty.FindOrAddSection(L"e"), 0);
    EXPECT_TRUE(empty.dirty);
}

TEST(IniFile, RemovesLinesHighestFirst) {
    IniFile file;
    file.lines = {L"0", L"1", L"2", L"3", L"4"};
    std::vector<int> indices = {3, 0, 1};
    file.RemoveLines(indices);
    EXPECT_EQ(LineTexts(file), (std::vector<std::wstring>{L"2", L"4"}));
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(file.dirty);
}

TEST(IniFile, ReadIniValueTrims) {
    TempDir dir;
    WriteBytes(dir.Path(L"f.ini"), "[Tovrel]\r\n Theme = 2 \r\n");
    std::wstring value = L"unchanged";
    EXPECT_TRUE(ReadIniValue(dir.Path(L"f.ini"), L"tovrel", L"THEME", value));
    EXPECT_EQ(value, L"2");
    value = L"unchanged";
    EXPECT_FALSE(ReadIniValue(dir.Path(L"f.ini"), L"Tovrel", L"View", value));
    EXPECT_FALSE(ReadIniValue(dir.Path(L"missing.ini"), L"Tovrel", L"Theme", value));
    EXPECT_EQ(value, L"unchanged");
}

TEST(IniFile, WriteIniValuesCreatesReplacesAndKeepsTheRest) {
    TempDir dir;
    std::wstring path = dir.Path(L"fsplugin.ini");
    std::wstring error;
    ASSERT_TRUE(WriteIniValues(path, L"Tovrel", {{L"Theme", L"0"}, {L"View", L"1"}}, error));
    EXPECT_EQ(ReadBytes(path), "[Tovrel]\r\nTheme=0\r\nView=1\r\n");
    EXPECT_FALSE(FileExistsW(path + L".tovrel-bak"));

    WriteBytes(path, "[Other]\nx=1\n\n[tovrel]\n theme = 3\nView=1\n\n[Last]\ny=2\n");
    ASSERT_TRUE(WriteIniValues(path, L"Tovrel", {{L"Theme", L"1"}, {L"View", L"1"}, {L"New", L"n"}}, error));
    EXPECT_EQ(ReadBytes(path), "[Other]\nx=1\n\n[tovrel]\nTheme=1\nView=1\nNew=n\n\n[Last]\ny=2\n");
    EXPECT_FALSE(FileExistsW(path + L".tovrel-bak"));
}

TEST(IniFile, WriteIniValuesRefusesAFileItCannotRead) {
    TempDir dir;
    std::wstring path = dir.Path(L"fsplugin.ini");
    WriteBytes(path, "[Other]\r\nkeep=1\r\n");
    HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::wstring error;
    EXPECT_FALSE(WriteIniValues(path, L"Tovrel", {{L"Theme", L"1"}}, error));
    EXPECT_TRUE(IsStoreFailure(error, StoreFailure::CannotRead)) << U8(error);
    CloseHandle(lock);
    EXPECT_EQ(ReadBytes(path), "[Other]\r\nkeep=1\r\n");
}

TEST(ConfigFiles, FollowsRedirectSectionOneLevel) {
    TempDir dir;
    ScopedEnv appdata(L"TOVREL_TEST_APPDATA", dir.Path(L"appdata").c_str());
    WriteBytes(dir.Path(L"tc\\wincmd.ini"),
               "[ListerPlugins]\r\nRedirectSection=missing.ini\r\nRedirectSection= sub\\lister.ini \r\n"
               "[PackerPlugins]\r\nredirectsection=%TOVREL_TEST_APPDATA%\\packer.ini\r\n"
               "[ContentPlugins]\r\nRedirectSection=" + U8(dir.Path(L"abs.ini")) + "\r\n"
               "[FileSystemPlugins]\r\nRedirectSection=sub\\lister.ini\r\n"
               "[Empty]\r\n\r\n");
    WriteBytes(dir.Path(L"tc\\sub\\lister.ini"), "[FileSystemPlugins]\r\nRedirectSection=deeper.ini\r\n");
    WriteBytes(dir.Path(L"appdata\\packer.ini"), "[PackerPlugins]\r\n");
    WriteBytes(dir.Path(L"abs.ini"), "");
    ConfigFiles files;
    files.mainPath = dir.Path(L"tc\\wincmd.ini");
    IniFile* main = files.Open(files.mainPath);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(files.Open(dir.Path(L"TC\\WINCMD.INI")), main);
    IniFile* lister = files.OpenSectionFile(L"ListerPlugins");
    ASSERT_NE(lister, nullptr);
    EXPECT_EQ(lister->path, dir.Path(L"tc\\sub\\lister.ini"));
    EXPECT_EQ(files.OpenSectionFile(L"PackerPlugins")->path, dir.Path(L"appdata\\packer.ini"));
    EXPECT_EQ(files.OpenSectionFile(L"ContentPlugins")->path, dir.Path(L"abs.ini"));
    EXPECT_EQ(files.OpenSectionFile(L"FileSystemPlugins"), lister);  // not followed into deeper.ini
    EXPECT_EQ(files.OpenSectionFile(L"Empty"), main);
    EXPECT_EQ(files.OpenSectionFile(L"NoSuchSection"), main);
    EXPECT_EQ(files.files.size(), 4u);
    EXPECT_EQ(files.files[0].get(), main);

    ConfigFiles missing;
    missing.mainPath = dir.Path(L"nowhere\\wincmd.ini");
    EXPECT_EQ(missing.OpenSectionFile(L"ListerPlugins"), nullptr);
}

// The first failure stops the saves, and the files saved before it are put back as they were.
TEST(ConfigFiles, SaveAllStopsAtTheFirstFailureAndPutsBackWhatItSaved) {
    TempDir dir;
    WriteBytes(dir.Path(L"a.ini"), "a\r\n");
    WriteBytes(dir.Path(L"b.ini"), "b\r\n");
    WriteBytes(dir.Path(L"c.ini"), "c\r\n");
    ConfigFiles files;
    files.mainPath = dir.Path(L"a.ini");
    for (const wchar_t* name : {L"a.ini", L"b.ini", L"c.ini"}) {
        IniFile* file = files.Open(dir.Path(name));
        ASSERT_NE(file, nullptr);
        file->lines.push_back(L"new");
        file->dirty = true;
    }
    WriteLock lock(dir.Path(L"b.ini"));
    std::wstring error;
    EXPECT_FALSE(files.SaveAll(error));
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, dir.Path(L"b.ini"), 32}));
    EXPECT_EQ(ReadBytes(dir.Path(L"a.ini")), "a\r\n");
    EXPECT_EQ(ReadBytes(dir.Path(L"c.ini")), "c\r\n");
    for (const auto& file : files.files) EXPECT_TRUE(file->dirty) << U8(file->path);
}

TEST(IniFile, CodePageSaveWritesTheDefaultCharacterForWhatItLacks) {
    // A look-alike (A for U+0100) could name another file; the code page's default character cannot.
    TempDir dir;
    std::wstring path = dir.Path(L"wincmd.ini");
    WriteBytes(path, "[FileSystemPlugins]\r\n");
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    file.AppendToSection(L"FileSystemPlugins", L"\u0100\u4E2D=C:\\\u00E4\u0100.wfx");
    std::wstring error;
    ASSERT_TRUE(file.Save(error)) << U8(error);
    EXPECT_EQ(ReadBytes(path), "[FileSystemPlugins]\r\n\?\?=C:\\\xE4?.wfx\r\n");
}

// A file is one file whatever the spelling of its path: separators, "." and "..", letter case of
// any letter. Each spelling must give the same copy, or two copies would be saved over each other.
TEST(ConfigFiles, OneFileSpelledManyWaysIsOpenedOnce) {
    TempDir dir;
    WriteBytes(dir.Path(L"wincmd.ini"), "");
    WriteBytes(dir.Path(L"sub\\plugins.ini"), "[ListerPlugins]\r\n");
    WriteBytes(dir.Path(L"\u00C4\u0411\\x.ini"), "");
    ConfigFiles files;
    files.mainPath = dir.Path(L"wincmd.ini");
    IniFile* plugins = files.Open(dir.Path(L"sub\\plugins.ini"));
    ASSERT_NE(plugins, nullptr);
    for (const wchar_t* spelling : {L"sub/plugins.ini", L"SUB\\Plugins.INI", L".\\sub\\..\\sub\\.\\plugins.ini", L"sub\\\\plugins.ini"})
        EXPECT_EQ(files.Open(dir.Path(spelling)), plugins) << U8(spelling);
    IniFile* accented = files.Open(dir.Path(L"\u00C4\u0411\\x.ini"));
    ASSERT_NE(accented, nullptr);
    EXPECT_EQ(files.Open(dir.Path(L"\u00E4\u0431\\X.ini")), accented);
    EXPECT_EQ(files.files.size(), 2u);
    EXPECT_EQ(plugins->path, dir.Path(L"sub\\plugins.ini")) << "the first spelling is the one saved to";
}

// Two copies of one file that path spelling cannot tell apart (here a hard link): when both have
// changed, saving one would overwrite the other, so nothing is saved.
TEST(ConfigFiles, RefusesToSaveTwoChangedCopiesOfOneFile) {
    TempDir dir;
    WriteBytes(dir.Path(L"wincmd.ini"), "[a]\r\n");
    WriteBytes(dir.Path(L"plugins.ini"), "[b]\r\n");
    ASSERT_TRUE(CreateHardLinkW(dir.Path(L"link.ini").c_str(), dir.Path(L"plugins.ini").c_str(), nullptr));
    ConfigFiles files;
    files.mainPath = dir.Path(L"wincmd.ini");
    IniFile* main = files.Open(files.mainPath);
    IniFile* plugins = files.Open(dir.Path(L"plugins.ini"));
    IniFile* link = files.Open(dir.Path(L"link.ini"));
    ASSERT_TRUE(main && plugins && link);
    std::wstring error;
    link->AppendToSection(L"b", L"x=1");  // one changed copy is saved as usual
    main->AppendToSection(L"a", L"y=1");
    ASSERT_TRUE(files.SaveAll(error)) << U8(error);
    EXPECT_EQ(ReadBytes(dir.Path(L"plugins.ini")), "[b]\r\nx=1\r\n");

    main->AppendToSection(L"a", L"z=1");
    plugins->AppendToSection(L"b", L"p=1");
    link->AppendToSection(L"b", L"q=1");
    EXPECT_FALSE(files.SaveAll(error));
    EXPECT_EQ(error, StoreErrorToken({StoreFailure::SameFile, dir.Path(L"link.ini"), 0, dir.Path(L"plugins.ini")}));
    EXPECT_EQ(ReadBytes(dir.Path(L"wincmd.ini")), "[a]\r\ny=1\r\n");
    EXPECT_EQ(ReadBytes(dir.Path(L"plugins.ini")), "[b]\r\nx=1\r\n");
}

// The stamp a read takes through its open file is the one the file's attributes give: what tells a
// listing or a backup that the file did not change since it was read.
TEST(FileStamps, AReadsStampIsTheFilesStamp) {
    TempDir dir;
    const std::wstring path = dir.Path(L"wincmd.ini");
    WriteBytes(path, "[Configuration]\r\nx=1\r\n");
    for (DWORD attributes : {DWORD(FILE_ATTRIBUTE_NORMAL), DWORD(FILE_ATTRIBUTE_READONLY),
                             DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE)}) {
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
        std::string bytes;
        FileStamp read;
        ASSERT_TRUE(ReadFileBytes(path, bytes, 0xFFFFFFFFul, &read));
        EXPECT_TRUE(SameStamp(read, QueryFileStamp(path))) << attributes;
        EXPECT_EQ(read.size, bytes.size());
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
