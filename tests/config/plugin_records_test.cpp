/*
 * Checks how the plugin lists of the configuration are read, from single ini sections up to
 * complete PluginEntry records. The first tests feed lines held in memory to the section readers,
 * which split keys, values and inactive lines and leave most of the text as written. The
 * LoadPluginEntries tests set up a TcFolder with an ini file and plugin files, locate the context
 * and then check the result: resolved paths, file facts, grouping, and active entries followed by
 * inactive ones. The last test covers the way back from an entry to its place in a numbered list.
 */
#include "config/ini_lines.h"
#include "config/plugin_records.h"
#include "config/string_helpers.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

IniFile Lines(const std::vector<std::wstring>& lines) {
    IniFile file;
    SetLineTexts(file, lines);
    return file;
}

std::vector<std::wstring> Paths(const std::vector<NumberedEntry>& list) {
    std::vector<std::wstring> paths;
    for (const NumberedEntry& entry : list) paths.push_back(entry.path.str());
    return paths;
}

// Locate is given no path, so a test has to create its TcFolder and write the ini file before it
// calls this. EXPECT is used because the ASSERT macros return without a value and do not compile
// in a function that returns one.
TcContext LocatedContext() {
    TcContext context;
    std::wstring error;
    EXPECT_TRUE(context.Locate(error)) << U8(error);
    return context;
}

}  // namespace

TEST(ReadNumberedEntries, DenseListInNumberOrder) {
    IniFile file = Lines({L"[ListerPlugins]", L"5=five.wlx", L"3_detect=\"EXT=\"\"A\"\"\"", L"0 = zero.wlx ",
                          L"0_DETECT=EXT=\"Z\"", L"7_detect=x", L"1_date=2020", L";2=commented.wlx", L"x=y",
                          L"2=", L"1=one.wlx", L"01=one again.wlx", L"", L"[Other]", L"4=other.wlx"});
    // The section name matches in either case. The result is ordered by number and then counted
    // without gaps, so key 5 ends up at index 2.
    std::vector<NumberedEntry> list = ReadNumberedEntries(file, L"listerplugins");
    ASSERT_EQ(list.size(), 3u);
    // Keys 1 and 01 name the same place and the later line wins; 2 has an empty path and the detect
    // keys 3 and 7 have none, so they are left out; values stay untrimmed.
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{L" zero.wlx ", L"one again.wlx", L"five.wlx"}));
    // The suffix of "0_DETECT" matches in either case. The neighbouring "1_date" is neither a path
    // nor a detect string and leaves no trace.
    EXPECT_EQ(list[0].detect, L"EXT=\"Z\"");
    EXPECT_EQ(list[1].detect, L"");
    EXPECT_TRUE(ReadNumberedEntries(file, L"ContentPlugins").empty());
}

TEST(ReadNumberedEntries, HugeKeysNeitherThrowNorCollide) {
    const std::wstring huge(5000, L'9');
    // Numbers are compared by their full value, not cut to an int: 2147483648 is one more than the
    // largest 32-bit int and must come after 2147483647 instead of sharing its place. Leading
    // zeros do not count, so the long key ending in 3 comes first, and the key of 5000 nines comes
    // last.
    IniFile file = Lines({L"[ContentPlugins]", L"99999999999=d.wdx", L"2000000000=b.wdx", L"2147483648=c2.wdx",
                          L"2147483647=c1.wdx", L"00000000000000000000000000003=a.wdx", huge + L"=e.wdx",
                          huge + L"_detect=\"EXT=\"\"E\"\"\"", L"99999999999_detect=EXT=\"D\""});
    std::vector<NumberedEntry> list;
    ASSERT_NO_THROW(list = ReadNumberedEntries(file, L"ContentPlugins"));
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{L"a.wdx", L"b.wdx", L"c1.wdx", L"c2.wdx", L"d.wdx", L"e.wdx"}));
    EXPECT_EQ(list[4].detect, L"EXT=\"D\"");
    // The detect text is handed on with its outer and doubled quotes; taking off the outer pair is
    // left to LoadPluginEntries.
    EXPECT_EQ(list[5].detect, L"\"EXT=\"\"E\"\"\"");
}

TEST(ReadPackerLines, CommentAndNonPluginRules) {
    // The part before the first comma is dropped only if it is a plain number, with blanks or a
    // tab around it allowed. An empty part, a sign or a path such as "C:\a" is no number, and then
    // the whole value is the path.
    EXPECT_EQ(PackerValuePath(L" 192 ,  C:\\p\\x.wcx "), L"C:\\p\\x.wcx");
    EXPECT_EQ(PackerValuePath(L"C:\\a,b\\x.wcx"), L"C:\\a,b\\x.wcx");  // commas without flags stay
    EXPECT_EQ(PackerValuePath(L",x.wcx"), L",x.wcx");
    EXPECT_EQ(PackerValuePath(L"-1,x.wcx"), L"-1,x.wcx");
    EXPECT_EQ(PackerValuePath(L"\t023,x.wcx"), L"x.wcx");

    IniFile file = Lines({L"[PackerPlugins]", L";zip=734,c.wcx", L" ;arj=1,indented.wcx", L"$checksum$=12",
                          L"RedirectSection=other.ini", L"noequals", L" = empty key", L"Rar = 5,rar.wcx",
                          L"001=x.wcx", L"", L"[PackerPlugins64]", L"zip=1,z.wcx64"});
    // Only a semicolon in the first column makes a comment; after a blank it belongs to the
    // extension, as in ";arj". Lines without "=", with an empty key, with a "$" key or with
    // RedirectSection are skipped. Keys are trimmed, whereas values keep their blanks.
    std::vector<PackerLine> lines = ReadPackerLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, 2);
    EXPECT_EQ(lines[0].extension, L";arj");
    EXPECT_EQ(lines[1].extension, L"Rar");
    EXPECT_EQ(lines[1].value, L" 5,rar.wcx");
    EXPECT_EQ(lines[2].extension, L"001");
    EXPECT_TRUE(ReadPackerLines(Lines({L"[Other]", L"zip=1,z.wcx"})).empty());
}

TEST(ReadInactiveSection, SplitsAtTheFirstAndLastSemicolon) {
    // A line has the form section;value;key;=extra. In the part before ";=" the first semicolon
    // ends the section and the last one starts the key, so a path may contain semicolons:
    // "ListerPlugins;C:\a;b\x.wlx;3" gives the value "C:\a;b\x.wlx" and the key 3.
    IniFile file = Lines({L"[InactivePlugins]",
                          L"ListerPlugins;C:\\a;b\\x.wlx;3;=\"EXT=\"\"T\"\"\"",
                          L"PackerPlugins;192,%COMMANDER_PATH%\\z.wcx;zip;=",
                          L"FileSystemPlugins;fs.wfx;My FS;=",
                          L"ListerPlugins;only-one;=",  // one ';' before ";=": ignored
                          L"ListerPlugins;x.wlx;4",     // no ";=": ignored
                          L";",
                          L";comment;shaped;=like a line"});
    std::vector<InactiveEntry> out;
    ReadInactiveSection(&file, L"InactivePlugins", out);
    // Results are appended to what the vector already holds. A null file and a section that is not
    // there add nothing, so the count stays at 4.
    ReadInactiveSection(nullptr, L"InactivePlugins", out);
    ReadInactiveSection(&file, L"DisabledPlugins", out);
    ASSERT_EQ(out.size(), 4u);
    // An entry points to the IniFile it was read from, so that file has to outlive the entries.
    EXPECT_EQ(out[0].file, &file);
    EXPECT_EQ(out[0].line, 1);
    EXPECT_EQ(out[0].section, L"ListerPlugins");
    EXPECT_EQ(out[0].value, L"C:\\a;b\\x.wlx");
    EXPECT_EQ(out[0].key, L"3");
    EXPECT_EQ(out[0].extra, L"\"EXT=\"\"T\"\"\"");
    EXPECT_EQ(out[1].value, L"192,%COMMANDER_PATH%\\z.wcx");
    EXPECT_EQ(out[1].key, L"zip");
    EXPECT_EQ(out[1].extra, L"");
    EXPECT_EQ(out[2].key, L"My FS");
    EXPECT_EQ(out[3].section, L"");  // a comment of that shape names no plugin kind
    EXPECT_EQ(out[3].line, 7);
}

TEST(ReadInactiveEntries, RedirectedSectionsComeInTheirOrder) {
    TcFolder tc;
    tc.WriteIni("[InactivePlugins]\r\nRedirectSection=plugins.ini\r\nListerPlugins;main-inactive.wlx;1;=\r\n"
                "[DisabledPlugins]\r\nListerPlugins;main-disabled.wlx;2;=\r\nRedirectSection=plugins.ini\r\n");
    WriteBytes(tc.Path(L"plugins.ini"),
               "[DisabledPlugins]\r\nListerPlugins;target-disabled.wlx;4;=\r\n"
               "[InactivePlugins]\r\nListerPlugins;target-inactive.wlx;0;=\r\n");
    ConfigFiles files;
    files.mainPath = tc.Ini();
    std::vector<InactiveEntry> entries = ReadInactiveEntries(files);
    ASSERT_EQ(entries.size(), 4u);
    // A redirect is expanded at the place where its line stands: first in [InactivePlugins], last
    // in [DisabledPlugins]. In the target only the section of the same name is read, although the
    // two stand there in the opposite order.
    EXPECT_EQ(entries[0].value, L"target-inactive.wlx");
    EXPECT_EQ(entries[1].value, L"main-inactive.wlx");
    EXPECT_EQ(entries[2].value, L"main-disabled.wlx");
    EXPECT_EQ(entries[3].value, L"target-disabled.wlx");
    // The main file is at index 0 and the redirect target at index 1. The entries point to files
    // owned by this ConfigFiles object, which must therefore live as long as they are used.
    EXPECT_EQ(entries[0].file, files.files[1].get());
    EXPECT_EQ(entries[2].file, files.files[0].get());
}

TEST(LoadPluginEntries, ListerEntriesWithTheirFileFacts) {
    TcFolder tc;
    CopyTinyPlugin(kTinyLister, tc.Path(L"plugins\\wlx\\view\\view.wlx64"));  // registered as view.wlx
    WriteFakePe(tc.Path(L"plugins\\wlx\\old\\old.wlx"), kMachineI386);
    CopyTinyPlugin(kTinyContent, tc.Path(L"other\\abs.wlx64"));
    tc.WriteIni("[ListerPlugins]\r\n"
                "0= %COMMANDER_PATH%\\plugins\\wlx\\view\\view.wlx \r\n"
                "0_detect=\"EXT=\"\"TXT\"\"\"\r\n"
                "4=plugins\\wlx\\old\\old.wlx\r\n"
                "9=" + U8(tc.Path(L"other\\abs.wlx64")) + "\r\n"
                "9_detect=EXT=\"BMP\"\r\n"
                "12=Q:\\nowhere\\gone.wlx\r\n"
                "[InactivePlugins]\r\n"
                "ListerPlugins;%commander_path%\\plugins\\wlx\\view\\view.wlx;7;=\"EXT=\"\"LOG\"\"\"\r\n"
                "listerplugins;  Q:\\x\\spaced.wlx ;abc;=\r\n"
                "ListerPlugins;Q:\\x\\huge.wlx;99999999999;=\r\n"
                "ContentPlugins;Q:\\x\\c.wdx;0;=\r\n");
    const TcContext context = LocatedContext();
    std::vector<PluginEntry> entries = LoadPluginEntries(context, Lister);
    // Four active lines come first, then the three inactive ones of this type. "listerplugins" in
    // small letters counts, the ContentPlugins line does not.
    ASSERT_EQ(entries.size(), 7u);

    const PluginEntry& view = entries[0];
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.type, Lister);
    EXPECT_EQ(view.position, 0);
    EXPECT_EQ(view.name, L"view");  // taken before the path gained "64"
    EXPECT_EQ(view.rawPath, L"%COMMANDER_PATH%\\plugins\\wlx\\view\\view.wlx");
    EXPECT_EQ(view.path, tc.Path(L"plugins\\wlx\\view\\view.wlx64"));
    // Only the outer quotes are taken off, the doubled ones inside stay. A text that does not
    // begin with a quote, such as EXT="BMP" of the third entry, is kept whole.
    EXPECT_EQ(view.detect, L"EXT=\"\"TXT\"\"");
    EXPECT_EQ(view.architecture, L"64");
    EXPECT_EQ(view.version, L"1.2.3.4");
    EXPECT_EQ(view.description, L"Tiny lister");
    EXPECT_FALSE(view.incompatible);
    EXPECT_TRUE(view.storedWithVariable);
    EXPECT_TRUE(view.inCommanderFolder);

    const PluginEntry& old = entries[1];
    // The position is the rank in the list and not the key in the file: key 4 gives 1, and key 12
    // further down gives 3.
    EXPECT_EQ(old.position, 1);
    EXPECT_EQ(old.path, tc.Path(L"plugins\\wlx\\old\\old.wlx"));
    EXPECT_EQ(old.architecture, L"32");
    EXPECT_TRUE(old.incompatible);
    // The path is relative and resolved against Total Commander's folder. Being stored with the
    // variable and lying in that folder are separate facts, and here only the second is true.
    EXPECT_FALSE(old.storedWithVariable);
    EXPECT_TRUE(old.inCommanderFolder);

    const PluginEntry& abs = entries[2];
    EXPECT_EQ(abs.detect, L"EXT=\"BMP\"");
    EXPECT_EQ(abs.description, L"Tiny content");
    EXPECT_TRUE(abs.inCommanderFolder);  // absolute, but inside Total Commander's folder

    const PluginEntry& gone = entries[3];
    EXPECT_EQ(gone.position, 3);
    EXPECT_TRUE(gone.missing);
    EXPECT_EQ(gone.architecture, L"?");
    EXPECT_FALSE(gone.inCommanderFolder);

    // The same plugin switched off as well: a second, disabled entry with the stored position.
    const PluginEntry& viewOff = entries[4];
    EXPECT_FALSE(viewOff.enabled);
    EXPECT_EQ(viewOff.position, 7);
    EXPECT_EQ(viewOff.detect, L"EXT=\"\"LOG\"\"");
    EXPECT_EQ(viewOff.path, tc.Path(L"plugins\\wlx\\view\\view.wlx64"));
    EXPECT_EQ(entries[5].rawPath, L"Q:\\x\\spaced.wlx");
    EXPECT_EQ(entries[5].position, 0);  // a key that is no number
    // The stored number 99999999999 does not fit an int and is held at the largest value instead
    // of overflowing.
    EXPECT_EQ(entries[6].position, INT_MAX);

    // The 32-bit build sees the 64-bit-only plugin as incompatible and the 32-bit one as fine.
    std::vector<PluginEntry> in32 = LoadPluginEntries(context, Lister, kMachineI386);
    ASSERT_EQ(in32.size(), 7u);
    EXPECT_TRUE(in32[0].incompatible);
    EXPECT_FALSE(in32[1].incompatible);
}

TEST(LoadPluginEntries, PackersAreGroupedByFile) {
    TcFolder tc;
    CopyTinyPlugin(kTinyLister, tc.Path(L"plugins\\wcx\\zip\\zip.wcx64"));
    WriteBytes(tc.Path(L"plugins\\wcx\\zip\\pluginst.inf"),
               "[plugininstall]\r\ntype=wcx\r\ndefaultextension=zip, 7z;tar\r\n");
    WriteFakePe(tc.Path(L"plugins\\wcx\\iso\\iso.wcx"), kMachineI386);
    tc.WriteIni("[PackerPlugins]\r\n"
                "zip=192,%COMMANDER_PATH%\\plugins\\wcx\\zip\\zip.wcx64\r\n"
                ";rar=1,%COMMANDER_PATH%\\plugins\\wcx\\rar\\rar.wcx\r\n"
                "iso=plugins\\wcx\\iso\\iso.wcx\r\n"
                "7Z=" + U8(tc.Path(L"PLUGINS\\wcx\\zip\\zip.wcx64")) + "\r\n"
                "$zip$=5\r\n"
                "[InactivePlugins]\r\n"
                "PackerPlugins;21,%COMMANDER_PATH%\\plugins\\wcx\\zip\\zip.wcx64;tar;=\r\n"
                "PackerPlugins;Q:\\off\\only.wcx;cab;=\r\n"
                "PackerPlugins;Q:\\off\\only.wcx;lzh;=\r\n");
    std::vector<PluginEntry> entries = LoadPluginEntries(LocatedContext(), Packer);
    // Lines that resolve to the same file share one entry, whether written with the variable or as
    // an absolute path in other letter case. So zip, 7Z and the inactive tar become one entry; the
    // ";rar" and "$zip$" lines add none.
    ASSERT_EQ(entries.size(), 3u);

    const PluginEntry& zip = entries[0];
    EXPECT_TRUE(zip.enabled);
    EXPECT_EQ(zip.type, Packer);
    EXPECT_EQ(zip.name, L"zip");
    // The path is taken from the first line of the group, without its flags. The complete value
    // with the flags is kept in extensionValues at the same index as its extension, and inactive
    // lines have a separate pair of lists.
    EXPECT_EQ(zip.rawPath, L"%COMMANDER_PATH%\\plugins\\wcx\\zip\\zip.wcx64");
    EXPECT_EQ(zip.extensions, (std::vector<std::wstring>{L"zip", L"7Z"}));
    EXPECT_EQ(zip.extensionValues[0], L"192,%COMMANDER_PATH%\\plugins\\wcx\\zip\\zip.wcx64");
    EXPECT_EQ(zip.disabledExtensions, (std::vector<std::wstring>{L"tar"}));
    EXPECT_EQ(zip.disabledExtensionValues, (std::vector<std::wstring>{L"21,%COMMANDER_PATH%\\plugins\\wcx\\zip\\zip.wcx64"}));
    // These come from pluginst.inf beside the plugin, where both commas and semicolons separate
    // the extensions. The iso folder has no such file, so its list stays empty.
    EXPECT_EQ(zip.defaultExtensions, (std::vector<std::wstring>{L"zip", L"7z", L"tar"}));
    EXPECT_EQ(zip.position, 0);
    EXPECT_EQ(zip.version, L"1.2.3.4");
    EXPECT_EQ(zip.architecture, L"64");

    EXPECT_EQ(entries[1].name, L"iso");
    EXPECT_EQ(entries[1].extensions, (std::vector<std::wstring>{L"iso"}));
    EXPECT_TRUE(entries[1].defaultExtensions.empty());

    const PluginEntry& only = entries[2];  // named by inactive lines only: after the others
    EXPECT_FALSE(only.enabled);
    EXPECT_TRUE(only.extensions.empty());
    EXPECT_EQ(only.disabledExtensions, (std::vector<std::wstring>{L"cab", L"lzh"}));
    EXPECT_TRUE(only.missing);
}

TEST(LoadPluginEntries, FileSystemPluginsAndTheirPositions) {
    TcFolder tc;
    CopyTinyPlugin(kTinyFs, tc.Path(L"plugins\\wfx\\ftp\\ftp.wfx64"));
    tc.WriteIni("[FileSystemPlugins]\r\n"
                "$checksum$=123\r\n"
                "RedirectSection=missing.ini\r\n"
                "Secure FTP = %COMMANDER_PATH%\\plugins\\wfx\\ftp\\ftp.wfx \r\n"
                ";Old=x.wfx\r\n"
                " ;Odd=odd.wfx\r\n"
                "Registry=Q:\\reg.wfx\r\n"
                "\r\n"
                "[DisabledPlugins]\r\n"
                "FileSystemPlugins;Q:\\off.wfx;Off FS;=\r\n");
    std::vector<PluginEntry> entries = LoadPluginEntries(LocatedContext(), FileSystem);
    ASSERT_EQ(entries.size(), 4u);
    // The redirect to a file that does not exist is passed over and the lines of the main section
    // still count.
    EXPECT_EQ(entries[0].name, L"Secure FTP");
    EXPECT_EQ(entries[0].position, 0);
    EXPECT_EQ(entries[0].rawPath, L"%COMMANDER_PATH%\\plugins\\wfx\\ftp\\ftp.wfx");
    EXPECT_EQ(entries[0].description, L"Tiny file system");
    EXPECT_EQ(entries[1].name, L";Odd");
    // Positions count plugins, not lines. The checksum, the redirect and the ";Old" comment take
    // no number, while the indented ";Odd" is read as a name and does take one.
    EXPECT_EQ(entries[1].position, 1);
    EXPECT_EQ(entries[2].name, L"Registry");
    EXPECT_EQ(entries[2].position, 2);
    EXPECT_FALSE(entries[3].enabled);
    EXPECT_EQ(entries[3].name, L"Off FS");
    // The stored key is the plugin's name here and not a number, so there is no position to
    // restore and it stays 0.
    EXPECT_EQ(entries[3].position, 0);
}

TEST(LoadPluginEntries, FollowsRedirectsAndNeverFails) {
    TcFolder tc;
    tc.WriteIni("[ContentPlugins]\r\nRedirectSection=sub\\plugins.ini \r\n0=main.wdx\r\n");
    std::string utf16 = "\xFF\xFE";
    // The braces build a string of two characters, the letter and a zero byte, which is UTF-16
    // little-endian for ASCII text. Parentheses would select the constructor that repeats a
    // character and yield zero bytes only.
    for (char c : std::string("[ContentPlugins]\r\n3=t.wdx\r\n")) utf16 += std::string{c, '\0'};
    WriteBytes(tc.Path(L"sub\\plugins.ini"), utf16);
    const TcContext context = LocatedContext();
    std::vector<PluginEntry> content = LoadPluginEntries(context, Content);
    // The redirect target replaces the section, so main.wdx is not listed. The file name is
    // trimmed before use. The relative plugin path is resolved against Total Commander's folder
    // and not against the sub folder of the target.
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].path, tc.Path(L"t.wdx"));
    EXPECT_EQ(content[0].type, Content);
    EXPECT_TRUE(LoadPluginEntries(context, Lister).empty());
    EXPECT_TRUE(LoadPluginEntries(context, NoPluginType).empty());

    TcContext nowhere = context;
    // An ini file that cannot be found gives an empty list, just like an unknown plugin type
    // above.
    nowhere.wincmdIni = tc.Path(L"missing.ini");
    EXPECT_TRUE(LoadPluginEntries(nowhere, Content).empty());
}

TEST(FindNumberedIndex, PrefersTheEntrysOwnPosition) {
    TcFolder tc;
    tc.WriteIni("");
    const TcContext context = LocatedContext();
    // The second and the third item both resolve to b.wlx in Total Commander's folder once the
    // variable, the leading blank and the letter case are dealt with. Only the position can tell
    // them apart.
    std::vector<NumberedEntry> list = {{L"a.wlx", L""}, {L"%COMMANDER_PATH%\\B.wlx", L""}, {L" b.WLX", L""}};
    PluginEntry entry;
    entry.rawPath = L"b.wlx";
    entry.position = 2;
    EXPECT_EQ(FindNumberedIndex(list, entry, context), 2);
    entry.position = 0;  // the list changed: the first item with the same resolved path
    EXPECT_EQ(FindNumberedIndex(list, entry, context), 1);
    // A position outside the list, too large or negative, must not be used as an index; the search
    // by path takes over.
    entry.position = 50;
    EXPECT_EQ(FindNumberedIndex(list, entry, context), 1);
    entry.position = -1;
    EXPECT_EQ(FindNumberedIndex(list, entry, context), 1);
    entry.rawPath = L"c.wlx";
    EXPECT_EQ(FindNumberedIndex(list, entry, context), -1);
    entry.rawPath = L"\u00C4.wlx";  // only ASCII letters fold
    list.push_back({L"\u00E4.wlx", L""});
    EXPECT_EQ(FindNumberedIndex(list, entry, context), -1);
}
