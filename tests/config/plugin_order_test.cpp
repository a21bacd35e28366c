/*
 * Checks how a plugin is moved within its list, judged by the entries or the ini text that result.
 * A numbered section is rewritten in the new order, while in [FileSystemPlugins] the named lines
 * change places among themselves and the lines between them stay put. The MovePlugin tests take an
 * entry from a ChangeFixture, move it and read the configuration back. MoveKeyedLine is tested on
 * bare lines; it reports the new neighbours of the moved line, and by such neighbours the list for
 * 64-bit plugins is kept in step.
 */
#include "config/ini_lines.h"
#include "config/plugin_order.h"
#include "config/string_helpers.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

namespace {

// Disabled entries are left out. Joining name and position lets one comparison check the order and
// the numbering together.
std::vector<std::wstring> Names(const std::vector<PluginEntry>& entries) {
    std::vector<std::wstring> names;
    for (const PluginEntry& entry : entries)
        if (entry.enabled) names.push_back(entry.name + L"@" + std::to_wstring(entry.position));
    return names;
}

}  // namespace

TEST(MovePlugin, ListersGoToTheClampedPositionNumberedWithoutGaps) {
    struct Case { const wchar_t* name; int position; std::vector<std::wstring> order; };
    const Case cases[] = {
        {L"a", 1, {L"b@0", L"a@1", L"c@2"}},
        {L"a", 99, {L"b@0", L"c@1", L"a@2"}},
        {L"c", -3, {L"c@0", L"a@1", L"b@2"}},
        {L"b", 1, {L"a@0", L"b@1", L"c@2"}},
    };
    // The keys 0, 3 and 9 are read as positions 0, 1 and 2. The target position counts in the list
    // without the moved entry, so a moved to 1 lands between b and c; 99 is cut to 2 and -3 to 0.
    for (const Case& c : cases) {
        ChangeFixture f(Lines({"[ContentPlugins]", "0=c:\\a.wdx", "3=c:\\b.wdx", "3_detect=\"B\"", "9=c:\\c.wdx"}));
        std::wstring error = L"untouched";
        ASSERT_TRUE(MovePlugin(f.context, f.Entry(Content, c.name), c.position, error));
        EXPECT_EQ(error, L"untouched");
        EXPECT_EQ(Names(f.Entries(Content)), c.order) << U8(c.name) << " to " << c.position;
        // The detect string is a separate line tied to its plugin by number alone, so it has to
        // move along with b.
        EXPECT_EQ(f.Entry(Content, L"b").detect, L"B");
        EXPECT_TRUE(f.HasBackup()) << "rewritten even when the order stays";
    }
}

TEST(MoveKeyedLine, PermutesOnlyTheSlotsOfKeyedLines) {
    IniFile file;
    file.lines = {L"[FileSystemPlugins]", L"a=1", L";comment=x", L"b=2", L"$x=1", L"  ;c=y", L"RedirectSection=", L"c=3",
                  L"", L"[Next]", L"d=4"};
    EXPECT_EQ(KeyedLineIndices(file, L"FileSystemPlugins"), (std::vector<int>{1, 3, 7}));
    std::wstring previous = L"?", next = L"?";
    // The name matches in either case. The new order c, a, b is dealt out to the slots 1, 3 and 7,
    // so the comment, "$x" and redirect lines keep their indices. An empty previous name means
    // that the line is now the first.
    ASSERT_TRUE(MoveKeyedLine(file, L"FileSystemPlugins", L"C", 0, L"", false, &previous, &next));
    EXPECT_EQ(LineTexts(file), (std::vector<std::wstring>{L"[FileSystemPlugins]", L"c=3", L";comment=x", L"a=1", L"$x=1",
                                                     L"  ;c=y", L"RedirectSection=", L"b=2", L"", L"[Next]", L"d=4"}));
    EXPECT_EQ(previous, L"");
    EXPECT_EQ(next, L"a");

    const std::vector<std::wstring> before = LineTexts(file);
    // The flag is cleared so that the check at the end shows that failed moves do not set it.
    file.dirty = false;
    for (const wchar_t* name : {L"d", L";comment", L"$x"})
        EXPECT_FALSE(MoveKeyedLine(file, L"FileSystemPlugins", name, 0, L"", false)) << U8(name);
    // An anchor that is not found fails the move; position 0, which would have been possible, is
    // not used instead.
    EXPECT_FALSE(MoveKeyedLine(file, L"FileSystemPlugins", L"a", 0, L"zz", true)) << "missing anchor";
    EXPECT_FALSE(MoveKeyedLine(file, L"Missing", L"a", 0, L"", false));
    EXPECT_EQ(LineTexts(file), before);
    EXPECT_FALSE(file.dirty);

    IniFile twice;
    twice.lines = {L"[S]", L"x=first", L"y=1", L"x=second"};
    // With a key that occurs twice the last line is the one that moves, so x=second passes x=first
    // and its next neighbour is again called x.
    ASSERT_TRUE(MoveKeyedLine(twice, L"S", L"x", 0, L"", false, &previous, &next));
    EXPECT_EQ(LineTexts(twice), (std::vector<std::wstring>{L"[S]", L"x=second", L"x=first", L"y=1"}));
    EXPECT_EQ(next, L"x");
    // An anchor overrides the position, here 5. False places the line before the anchor, true
    // after it.
    ASSERT_TRUE(MoveKeyedLine(twice, L"S", L"y", 5, L"x", false)) << "the anchor is the last line of its key";
    EXPECT_EQ(LineTexts(twice), (std::vector<std::wstring>{L"[S]", L"x=second", L"y=1", L"x=first"}));
}

TEST(MovePlugin, FileSystemPluginsKeepThe64BitListInStep) {
    struct Case { const char* fs64; const wchar_t* name; int position; const char* expected64; };
    // Each move is made in the full list A, B, C, and its new neighbours then place the line in
    // the 64-bit list. Moving C to 1 gives A, C, B with A as previous; the 64-bit list lacks A,
    // and although it has the next one, B, it is left as it is.
    const Case cases[] = {
        {"A=a\r\nB=b\r\nC=c\r\n", L"C", 0, "C=c\r\nA=a\r\nB=b\r\n"},   // no previous: before the next one
        {"A=a\r\nB=b\r\nC=c\r\n", L"A", 1, "B=b\r\nA=a\r\nC=c\r\n"},   // after the previous one
        {"B=b\r\nC=c\r\n", L"C", 1, "B=b\r\nC=c\r\n"},                 // previous A has no line: unchanged
        {"A=a\r\nB=b\r\n", L"C", 0, "A=a\r\nB=b\r\n"},                 // the plugin has no line: unchanged
    };
    for (const Case& c : cases) {
        ChangeFixture f(Lines({"[FileSystemPlugins]", "A=a", "B=b", "C=c", "[FileSystemPlugins64]"}) + c.fs64);
        std::wstring error;
        ASSERT_TRUE(MovePlugin(f.context, f.Entry(FileSystem, c.name), c.position, error));
        const std::string ini = f.Ini();
        // The section header with its line break is 23 characters long. The section comes last in
        // the file, so the rest of the text is the whole 64-bit list.
        EXPECT_EQ(ini.substr(ini.find("[FileSystemPlugins64]\r\n") + 23), c.expected64) << c.fs64 << " moving " << U8(c.name);
        // The main list is changed in each of these cases, also when the 64-bit list could not
        // follow.
        EXPECT_EQ(f.Entry(FileSystem, c.name).position, c.position);
    }

    ChangeFixture none(Lines({"[FileSystemPlugins]", "A=a", "B=b"}));
    std::wstring error;
    ASSERT_TRUE(MovePlugin(none.context, none.Entry(FileSystem, L"B"), 0, error));
    EXPECT_EQ(none.Ini(), Lines({"[FileSystemPlugins]", "B=b", "A=a"})) << "no [FileSystemPlugins64] is created";

    ChangeFixture redirected(Lines({"[FileSystemPlugins]", "A=a", "B=b", "[FileSystemPlugins64]", "RedirectSection=64.ini"}));
    // The redirect target must exist before the move, because the 64-bit lines are changed there
    // and not in the main file.
    WriteBytes(redirected.tc.Path(L"64.ini"), Lines({"[FileSystemPlugins64]", "A=a", "B=b"}));
    ASSERT_TRUE(MovePlugin(redirected.context, redirected.Entry(FileSystem, L"B"), 0, error));
    EXPECT_EQ(redirected.File(L"64.ini"), Lines({"[FileSystemPlugins64]", "B=b", "A=a"}));
}

TEST(MovePlugin, ReportsPackersAndMissingLinesWithoutWriting) {
    ChangeFixture f(Lines({"[ListerPlugins]", "0=c:\\a.wlx", "[FileSystemPlugins]", " ;Indented=c:\\x.wfx", "A=a",
                           "[PackerPlugins]", "zip=c:\\z.wcx"}));
    struct Case { PluginEntry entry; const wchar_t* error; };
    // Only the path differs from the listed plugin. Name and position still match, yet that is not
    // enough to find the entry.
    PluginEntry gone = f.Entry(Lister, L"a");
    gone.rawPath = L"c:\\gone.wlx";
    PluginEntry noSection = gone;
    noSection.type = Content;
    const Case cases[] = {
        {f.Entry(Packer, L"z"), L"order"},
        {gone, L"not found"},
        {noSection, L"not found"},
        {f.Entry(FileSystem, L";Indented"), L"not found"},  // listed, but an indented comment is no keyed line
    };
    for (const Case& c : cases) {
        std::wstring error;
        EXPECT_FALSE(MovePlugin(f.context, c.entry, 0, error)) << U8(c.entry.name);
        EXPECT_EQ(error, c.error) << U8(c.entry.name);
    }
    EXPECT_FALSE(f.HasBackup());
}
