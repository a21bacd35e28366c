/*
 * Pins down the line layout that the section writers leave in an ini file. Most tests build an
 * IniFile from a list of lines without touching the disk, run a writer and compare the whole
 * resulting list, headers and blanks included. Numbered entries are read, reordered or edited and
 * written back; inactive lines are followed through a redirected section; packer lines added in
 * bulk are held against the same lines added singly. Real files come in for the backup and for the
 * redirect.
 */
#include "config/ini_lines.h"
#include "config/section_writers.h"
#include "config/string_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using LineList = std::vector<std::wstring>;

IniFile InMemory(const LineList& lines) {
    IniFile file;
    SetLineTexts(file, lines);
    return file;
}

}  // namespace

TEST(WriteNumberedEntries, RenumbersWhereTheFirstNumberedLineStood) {
    struct Case {
        const char* what;
        LineList before;
        std::vector<NumberedEntry> list;
        LineList after;
    };
    // The block goes where the first numbered line stood, and other lines found between the
    // numbered ones move behind it. In the first case 0, 2 and 5 become 0, 1 and 2, and ";note"
    // ends up below c.wlx; the header keeps its own letter case. In the fourth case " 3 =b" is the
    // first numbered line, so the block follows "3a=q", and 07_DETECT goes because the new entry
    // has no detect string.
    const Case cases[] = {
        {"lines between numbered lines follow the block",
         {L"[listerPlugins]", L"0=a.wlx", L";note", L"2=b.wlx", L"2_detect=d", L"x=1", L"5=c.wlx", L"[Next]"},
         {{L"a.wlx", L""}, {L"b.wlx", L"d"}, {L"c.wlx", L""}},
         {L"[listerPlugins]", L"0=a.wlx", L"1=b.wlx", L"1_detect=d", L"2=c.wlx", L";note", L"x=1", L"[Next]"}},
        {"no numbered line: the block goes after the body, before trailing blanks",
         {L"[ListerPlugins]", L"RedirectSection=", L"x=1", L"", L"", L"[Next]"},
         {{L"a.wlx", L"\"d\""}},
         {L"[ListerPlugins]", L"RedirectSection=", L"x=1", L"0=a.wlx", L"0_detect=\"d\"", L"", L"", L"[Next]"}},
        {"an empty list drops every numbered line and keeps the rest",
         {L"[ListerPlugins]", L"0=a", L"0_detect=d", L"; c", L"1=b"},
         {},
         {L"[ListerPlugins]", L"; c"}},
        {"padded and zero-led keys are numbered lines; 3a, ;3 and _detect are not",
         {L"[ListerPlugins]", L"3a=q", L" 3 =b", L";3=r", L"07=a", L"_detect=s", L"07_DETECT=t"},
         {{L"a", L""}},
         {L"[ListerPlugins]", L"3a=q", L"0=a", L";3=r", L"_detect=s"}},
        {"a missing section is created at the end of the file",
         {L"[Other]", L"k=v"},
         {{L" %COMMANDER_PATH%\\a.wlx", L""}},
         {L"[Other]", L"k=v", L"", L"[ListerPlugins]", L"0= %COMMANDER_PATH%\\a.wlx"}},
    };
    for (const Case& c : cases) {
        IniFile file = InMemory(c.before);
        WriteNumberedEntries(file, L"ListerPlugins", c.list);
        EXPECT_EQ(LineTexts(file), c.after) << c.what;
        EXPECT_TRUE(file.dirty) << c.what;
    }
}

// Total Commander keeps more keys per plugin than N and N_detect (N_date, N_flags): every key of the
// form N_suffix belongs to plugin N and goes wherever its plugin goes, or with it.
TEST(WriteNumberedEntries, EveryKeyOfAPluginTravelsWithIt) {
    struct Case {
        const char* what;
        LineList before;
        std::vector<int> order;  // the entries read, in their new order; left out: removed
        LineList after;
    };
    // With the order {2, 0, 1}, " 2_Flags = 3" becomes "0_Flags = 3": the number is replaced, the
    // blank in front goes and the rest stays. "2 _date" has a blank before the underscore, so it
    // is an ordinary line and keeps its number. 9_date is dropped, as there is no plugin 9.
    const LineList keys = {L"[ContentPlugins]", L"0=a.wdx", L"1=b.wdx", L"2=c.wdx", L"1_detect=", L"x=1",
                           L"0_date=10", L"0_flags=15", L" 2_Flags = 3", L"1_date=11", L"2_=q", L"9_date=99",
                           L"2 _date=r"};
    const Case cases[] = {
        {"reordered: each plugin's keys follow N and N_detect in the order read; lines of other forms stay",
         keys,
         {2, 0, 1},
         {L"[ContentPlugins]", L"0=c.wdx", L"0_Flags = 3", L"0_=q", L"1=a.wdx", L"1_date=10", L"1_flags=15",
          L"2=b.wdx", L"2_detect=", L"2_date=11", L"x=1", L"2 _date=r"}},
        {"removed: its keys go with it, and so do the keys of a number without a plugin",
         keys,
         {1, 2},
         {L"[ContentPlugins]", L"0=b.wdx", L"0_detect=", L"0_date=11", L"1=c.wdx", L"1_Flags = 3", L"1_=q", L"x=1",
          L"2 _date=r"}},
        {"written back as read: a section already in this form comes out unchanged",
         {L"[ListerPlugins]", L"0=a.wlx", L"0_detect=\"d\"", L"0_x=1", L"1=b.wlx", L"1_y=2", L";c"},
         {0, 1},
         {L"[ListerPlugins]", L"0=a.wlx", L"0_detect=\"d\"", L"0_x=1", L"1=b.wlx", L"1_y=2", L";c"}},
    };
    for (const Case& c : cases) {
        IniFile file = InMemory(c.before);
        const std::wstring section = c.before[0].substr(1, c.before[0].size() - 2);
        const std::vector<NumberedEntry> read = ReadNumberedEntries(file, section);
        std::vector<NumberedEntry> list;
        // The entry as read carries its further keys with it, which is how the date and flags
        // lines reach the new number.
        for (int i : c.order) list.push_back(read[static_cast<size_t>(i)]);
        WriteNumberedEntries(file, section, list);
        EXPECT_EQ(LineTexts(file), c.after) << c.what;
    }

    // A path or detect string that the caller changed is written anew; the other keys stay with it.
    IniFile file = InMemory({L"[ContentPlugins]", L"0=a.wdx", L"0_detect=\"old\"", L"0_date=1", L"1=b.wdx",
                             L"1_detect=\"b\"", L"2=c.wdx", L"2_detect=", L"2_date=2"});
    std::vector<NumberedEntry> list = ReadNumberedEntries(file, L"ContentPlugins");
    ASSERT_EQ(list.size(), 3u);
    list[0].path = L"A.wdx";
    list[0].detect = L"\"new\"";
    // b had a detect string and loses it here, so its line disappears. c was read with an empty
    // "2_detect=" and is not edited, so that empty line is written back. The writer has to tell
    // these two apart although both values are now empty.
    list[1].detect = L"";
    std::swap(list[0], list[1]);
    WriteNumberedEntries(file, L"ContentPlugins", list);
    EXPECT_EQ(LineTexts(file), (LineList{L"[ContentPlugins]", L"0=b.wdx", L"1=A.wdx", L"1_detect=\"new\"",
                                         L"1_date=1", L"2=c.wdx", L"2_detect=", L"2_date=2"}));
}

TEST(WriteNumberedEntries, AlwaysRewritesAndBacksUp) {
    TempDir dir;
    const std::wstring path = dir.Path(L"x.ini");
    WriteBytes(path, "[ContentPlugins]\r\n0=a.wdx\r\n");
    IniFile file;
    ASSERT_TRUE(file.Load(path));
    // The list goes back just as it was read and the bytes stay equal. The backup checked below
    // shows that the file was saved all the same.
    WriteNumberedEntries(file, L"ContentPlugins", ReadNumberedEntries(file, L"ContentPlugins"));
    std::wstring error;
    ASSERT_TRUE(file.Save(error));
    EXPECT_EQ(ReadBytes(path), "[ContentPlugins]\r\n0=a.wdx\r\n");
    EXPECT_TRUE(FileExistsW(path + L".tovrel-bak"));
}

TEST(InactiveLines, AreAppendedInTheRedirectTargetAndRemovedFromEveryFile) {
    // Neither the blank in front of the path nor the semicolon inside it is altered or escaped.
    EXPECT_EQ(FormatInactiveLine(L"ListerPlugins", L" c:\\a;b.wlx", L"1", L"\"x\""),
              L"ListerPlugins; c:\\a;b.wlx;1;=\"x\"");

    TempDir dir;
    WriteBytes(dir.Path(L"wincmd.ini"),
               "[InactivePlugins]\r\nRedirectSection=sub\\inactive.ini\r\nListerPlugins;m.wlx;0;=\r\n"
               "[DisabledPlugins]\r\nPackerPlugins;p.wcx;zip;=\r\n");
    WriteBytes(dir.Path(L"sub\\inactive.ini"), "[InactivePlugins]\r\nListerPlugins;t.wlx;2;=\r\n\r\n[X]\r\n");
    ConfigFiles files;
    files.mainPath = dir.Path(L"wincmd.ini");
    ASSERT_TRUE(files.Open(files.mainPath));
    AddInactiveEntry(files, L"FileSystemPlugins", L"c:\\f.wfx", L"Fs", L"");
    // The test calls no Save, so opening the path again has to give the copy that already holds
    // the new line.
    IniFile* target = files.Open(dir.Path(L"sub\\inactive.ini"));
    ASSERT_TRUE(target);
    EXPECT_EQ(LineTexts(*target), (LineList{L"[InactivePlugins]", L"ListerPlugins;t.wlx;2;=",
                                       L"FileSystemPlugins;c:\\f.wfx;Fs;=", L"", L"[X]"}));

    std::vector<InactiveEntry> all = ReadInactiveEntries(files);
    ASSERT_EQ(all.size(), 4u);
    // This relies on the order of reading: index 1 has to be the line just appended to the target.
    all.erase(all.begin() + 1);  // keep the new line in the target
    // The call is not given the ConfigFiles, so an entry must itself lead to the file that holds
    // its line. Headers and the RedirectSection line stay, even where the section is emptied.
    RemoveInactiveEntries(all);
    EXPECT_EQ(LineTexts(*target), (LineList{L"[InactivePlugins]", L"FileSystemPlugins;c:\\f.wfx;Fs;=", L"", L"[X]"}));
    EXPECT_EQ(LineTexts(*files.Open(files.mainPath)),
              (LineList{L"[InactivePlugins]", L"RedirectSection=sub\\inactive.ini", L"[DisabledPlugins]"}));
}

// A packer's lines go in at once; each must land where adding them one at a time puts it, even a
// line that reads as a section header or is blank (an inactive key such as "[x]" makes one).
TEST(AppendSectionLines, PutsEveryLineWhereOneAtATimeWould) {
    struct Case {
        const char* what;
        LineList before;
        LineList lines;
    };
    const Case cases[] = {
        {"after the last non-blank line, before trailing blanks",
         {L"[PackerPlugins]", L"zip=z.wcx", L"", L"", L"[Next]", L"a=1"},
         {L"rar=r.wcx", L"arj=r.wcx", L"lha=r.wcx"}},
        {"a missing section is added once", {L"[Other]", L"a=1"}, {L"rar=r.wcx", L"arj=r.wcx"}},
        {"an empty file", {}, {L"rar=r.wcx"}},
        {"lines that read as headers and blank lines stay behind the later ones",
         {L"[PackerPlugins]", L"zip=z.wcx", L"", L"[Next]"},
         {L"[x]=r.wcx", L"rar=r.wcx", L" ", L"arj=r.wcx", L"[y]=r.wcx", L"lha=r.wcx"}},
        {"the section holds only a header", {L"[PackerPlugins]"}, {L"[x]=r.wcx", L"", L"rar=r.wcx"}},
        {"nothing to add changes nothing", {L"[Other]"}, {}},
    };
    for (const Case& c : cases) {
        IniFile oneAtATime = InMemory(c.before);
        // This builds the reference result. Once "[x]=r.wcx" is in, it reads as the start of
        // another section, so the next line goes above it.
        for (const std::wstring& line : c.lines) oneAtATime.AppendToSection(L"PackerPlugins", line);
        IniFile atOnce = InMemory(c.before);
        AppendSectionLines(atOnce, L"PackerPlugins", {c.lines.begin(), c.lines.end()});
        EXPECT_EQ(LineTexts(atOnce), LineTexts(oneAtATime)) << c.what;
        EXPECT_EQ(atOnce.dirty, oneAtATime.dirty) << c.what;
    }
    // Comparing the two ways with each other would miss a mistake they share, so one result is
    // spelled out. "[x]=r.wcx" goes in first, right after zip, and then ends the section; rar and
    // arj are placed above it, and it finishes last of the three.
    IniFile file = InMemory({L"[PackerPlugins]", L"zip=z.wcx", L"", L"[Next]"});
    AppendSectionLines(file, L"PackerPlugins", {L"[x]=r.wcx", L"rar=r.wcx", L"arj=r.wcx"});
    EXPECT_EQ(LineTexts(file),
              (LineList{L"[PackerPlugins]", L"zip=z.wcx", L"rar=r.wcx", L"arj=r.wcx", L"[x]=r.wcx", L"", L"[Next]"}));
}
