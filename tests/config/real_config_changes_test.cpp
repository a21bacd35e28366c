// Registration changes on the real configurations of the shared test data: each folder is copied
// into a temporary folder and changed there.

#include "config/ini_file.h"
#include "config/plugin_order.h"
#include "config/plugin_records.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/renumbered_section.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

const PluginType kTypes[] = {Lister, Packer, Content, FileSystem};

// One real configuration copied into a temporary folder that is also Total Commander's folder.
struct RealCopy {
    std::wstring source;
    TempDir dir;
    ScopedEnv commanderPath;
    ScopedEnv commanderIni;
    TcContext context;
    std::vector<std::wstring> files;  // relative, "\\..." each

    explicit RealCopy(const std::wstring& folder)
        : source(folder), commanderPath(L"COMMANDER_PATH", dir.path().c_str()),
          commanderIni(L"COMMANDER_INI", dir.Path(L"wincmd.ini").c_str()) {
        ListFiles(source, L"", files);
        Restore();
        std::wstring error;
        EXPECT_TRUE(context.Locate(error)) << U8(error);
    }
    std::string Name() const { return U8(source.substr(source.find_last_of(L'\\') + 1)); }
    void Restore() {
        RemoveTree(dir.path());
        CopyTree(source, dir.path());
    }
    std::vector<PluginEntry> Entries(PluginType type) const { return LoadPluginEntries(context, type); }
};

// A file's lines as code units (bytes for the 8-bit encodings), without their line ends.
struct RawText {
    std::string bom;
    std::vector<std::wstring> lines;
};

RawText Decode(const std::string& bytes) {
    RawText text;
    std::wstring units;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        text.bom = bytes.substr(0, 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else {
        size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        text.bom = bytes.substr(0, start);
        for (size_t i = start; i < bytes.size(); ++i) units.push_back(static_cast<unsigned char>(bytes[i]));
    }
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(L'\n', start);
        size_t next = end == std::wstring::npos ? units.size() : end + 1;
        if (end == std::wstring::npos) end = units.size();
        size_t stop = end > start && units[end - 1] == L'\r' ? end - 1 : end;
        text.lines.push_back(units.substr(start, stop - start));
        start = next;
    }
    return text;
}

struct Section {
    std::wstring key;  // folded name and occurrence; "" for the lines before the first header
    std::vector<std::wstring> lines;
};

std::vector<Section> SplitSections(const std::vector<std::wstring>& lines) {
    std::vector<Section> sections(1);
    std::map<std::wstring, int> seen;
    std::wstring name;
    for (const std::wstring& line : lines) {
        if (IsSectionHeader(line, &name)) {
            std::wstring folded = ToLowerCase(name);
            sections.push_back({folded + L"#" + std::to_wstring(seen[folded]++), {}});
        }
        sections.back().lines.push_back(line);
    }
    return sections;
}

bool IsTouched(const Section& section, const std::set<std::wstring>& touched) {
    return touched.count(section.key.substr(0, section.key.find(L'#'))) != 0;
}

// Every line outside the touched sections (folded names) is still there byte for byte, in every file
// of the copy; only line ends may have been made uniform. The last section of a file may gain one
// blank line, written before a section appended after it.
void ExpectOnlyTouchedSectionsChanged(const RealCopy& copy, const std::set<std::wstring>& touched,
                                      const std::string& what) {
    for (const std::wstring& relative : copy.files) {
        const std::string before = ReadBytes(copy.source + relative);
        const std::string after = ReadBytes(copy.dir.path() + relative);
        if (before == after) continue;
        const RawText old = Decode(before), now = Decode(after);
        EXPECT_EQ(old.bom, now.bom) << what << U8(relative);
        std::vector<Section> oldSections = SplitSections(old.lines), newSections = SplitSections(now.lines);
        const std::wstring lastKey = oldSections.back().key;
        auto untouched = [&](std::vector<Section>& sections) {
            sections.erase(std::remove_if(sections.begin(), sections.end(),
                                          [&](const Section& s) { return IsTouched(s, touched); }),
                           sections.end());
        };
        untouched(oldSections);
        untouched(newSections);
        ASSERT_EQ(oldSections.size(), newSections.size()) << what << U8(relative);
        for (size_t i = 0; i < oldSections.size(); ++i) {
            Section& was = oldSections[i];
            Section& is = newSections[i];
            ASSERT_EQ(was.key, is.key) << what << U8(relative);
            if (was.key == lastKey && is.lines.size() == was.lines.size() + 1 && is.lines.back().empty())
                is.lines.pop_back();
            EXPECT_TRUE(was.lines == is.lines) << what << U8(relative) << " [" << U8(was.key) << "]";
        }
    }
}

std::set<std::wstring> TouchedBy(PluginType type) {
    return {ToLowerCase(PluginSectionNames[type]), L"inactiveplugins", L"disabledplugins"};
}

// What a change must keep of a record; positions only where asked.
std::wstring Describe(const PluginEntry& e, bool withPosition = true) {
    auto join = [](const std::vector<std::wstring>& list) {
        std::wstring text;
        for (const std::wstring& item : list) text += item + L"|";
        return text;
    };
    return std::to_wstring(e.type) + (e.enabled ? L" on " : L" off ") + e.name + L" <" + e.rawPath + L"> [" + e.detect +
           L"] " + (withPosition ? std::to_wstring(e.position) : L"") + L" " + join(e.extensions) + L"/" +
           join(e.extensionValues) + L"/" + join(e.disabledExtensions) + L"/" + join(e.disabledExtensionValues);
}

std::vector<std::wstring> DescribeAll(const std::vector<PluginEntry>& entries, bool withPosition = true) {
    std::vector<std::wstring> result;
    for (const PluginEntry& entry : entries) result.push_back(Describe(entry, withPosition));
    return result;
}

// The plugin a record stands for: its file (lister, content, packer) or its name (file system).
bool SamePlugin(const TcContext& context, const PluginEntry& a, const PluginEntry& b) {
    if (a.type == FileSystem) return EqualsIgnoreCase(a.name, b.name);
    return ToLowerCase(context.ResolvePluginPath(a.rawPath)) == ToLowerCase(context.ResolvePluginPath(b.rawPath));
}

// The records expected after disabling and enabling `e` again: listers and content plugins at their
// old places; a packer's lines at the end of its section, with every inactive extension of it
// enabled too; a file-system plugin last.
std::vector<std::wstring> ExpectedAfterRoundTrip(const std::vector<PluginEntry>& before, const PluginEntry& e) {
    std::vector<PluginEntry> expected = before;
    if (e.type == Packer) {
        for (PluginEntry& entry : expected) {
            if (Describe(entry) != Describe(e)) continue;
            entry.extensions.insert(entry.extensions.end(), e.disabledExtensions.begin(), e.disabledExtensions.end());
            entry.extensionValues.insert(entry.extensionValues.end(), e.disabledExtensionValues.begin(),
                                         e.disabledExtensionValues.end());
            entry.disabledExtensions.clear();
            entry.disabledExtensionValues.clear();
        }
    } else if (e.type == FileSystem) {
        auto first = std::find_if(expected.begin(), expected.end(), [&](const PluginEntry& x) {
            return x.enabled && EqualsIgnoreCase(x.name, e.name);
        });
        PluginEntry moved = *first;
        expected.erase(first);
        auto firstDisabled = std::find_if(expected.begin(), expected.end(), [](const PluginEntry& x) { return !x.enabled; });
        expected.insert(firstDisabled, moved);
        int position = 0;
        for (PluginEntry& entry : expected)
            if (entry.enabled) entry.position = position++;
    }
    std::vector<std::wstring> described = DescribeAll(expected, e.type != Packer);
    if (e.type == Packer) std::sort(described.begin(), described.end());
    return described;
}

}  // namespace

// Each configuration is a test of its own, so that one test stays short on a busy machine.
class RealConfigurations : public testing::TestWithParam<std::wstring> {};

TEST_P(RealConfigurations, DisablingAndEnablingGivesBackTheSameRecords) {
    RealCopy copy(GetParam());
    for (PluginType type : kTypes) {
        const std::vector<PluginEntry> before = copy.Entries(type);
        for (const PluginEntry& entry : before) {
            if (!entry.enabled) continue;
            const std::string what = copy.Name() + " " + U8(Describe(entry)) + ": ";
            copy.Restore();
            std::wstring error;
            ASSERT_TRUE(SetPluginEnabled(copy.context, entry, false, error)) << what << U8(error);
            PluginEntry disabled = entry;
            disabled.enabled = false;
            ASSERT_TRUE(SetPluginEnabled(copy.context, disabled, true, error)) << what << U8(error);
            std::vector<std::wstring> after = DescribeAll(copy.Entries(type), type != Packer);
            if (type == Packer) std::sort(after.begin(), after.end());
            EXPECT_EQ(after, ExpectedAfterRoundTrip(before, entry)) << what;
            ExpectOnlyTouchedSectionsChanged(copy, TouchedBy(type), what);
        }
    }
}

TEST_P(RealConfigurations, MovingListersAndContentPluginsKeepsPositionsDense) {
    RealCopy copy(GetParam());
    for (PluginType type : {Lister, Content}) {
        std::vector<std::wstring> order;  // stored path and detect string of each enabled entry
        for (const PluginEntry& entry : copy.Entries(type))
            if (entry.enabled) order.push_back(entry.rawPath + L"|" + entry.detect);
        const int count = static_cast<int>(order.size());
        for (int subject : {0, count - 1}) {
            if (count == 0) break;
            int at = subject;
            for (int target = 0; target < count; ++target) {
                const std::string what = copy.Name() + " type " + std::to_string(type) + " from " +
                                         std::to_string(at) + " to " + std::to_string(target) + ": ";
                const std::vector<PluginEntry> entries = copy.Entries(type);
                std::wstring error;
                ASSERT_TRUE(MovePlugin(copy.context, entries[at], target, error)) << what << U8(error);
                std::wstring moving = order[at];
                order.erase(order.begin() + at);
                order.insert(order.begin() + target, moving);
                at = target;

                std::vector<std::wstring> now;
                for (const PluginEntry& entry : copy.Entries(type)) {
                    if (!entry.enabled) continue;
                    EXPECT_EQ(entry.position, static_cast<int>(now.size())) << what;
                    now.push_back(entry.rawPath + L"|" + entry.detect);
                }
                ASSERT_EQ(now, order) << what;
            }
        }
        ExpectOnlyTouchedSectionsChanged(copy, {ToLowerCase(PluginSectionNames[type])}, copy.Name() + " moves: ");
        copy.Restore();
    }
}

TEST_P(RealConfigurations, RemovingAPluginRemovesItsLinesAndNothingElse) {
    RealCopy copy(GetParam());
    for (PluginType type : kTypes) {
        const std::vector<PluginEntry> before = copy.Entries(type);
        for (const PluginEntry& entry : before) {
            const std::string what = copy.Name() + " " + U8(Describe(entry)) + ": ";
            copy.Restore();
            std::wstring error;
            ASSERT_TRUE(RemovePluginEntries(copy.context, entry, error)) << what << U8(error);
            const std::vector<PluginEntry> after = copy.Entries(type);

            // Its own records: one active registration fewer (a file registered twice keeps the
            // other one), and no inactive one.
            auto own = [&](const std::vector<PluginEntry>& list, bool enabled) {
                return std::count_if(list.begin(), list.end(), [&](const PluginEntry& x) {
                    return x.enabled == enabled && SamePlugin(copy.context, x, entry);
                });
            };
            const long activeBefore = own(before, true);
            const long expectedActive = type == Packer ? 0 : std::max(0L, activeBefore - 1);
            EXPECT_EQ(own(after, true), expectedActive) << what;
            EXPECT_EQ(own(after, false), 0) << what;

            // Everyone else's: unchanged, in order; positions stay dense.
            auto others = [&](const std::vector<PluginEntry>& list) {
                std::vector<std::wstring> result;
                for (const PluginEntry& x : list)
                    if (!SamePlugin(copy.context, x, entry) || (x.enabled && type != Packer))
                        result.push_back(Describe(x, !x.enabled));
                return result;
            };
            std::vector<std::wstring> expected = others(before), got = others(after);
            if (activeBefore > 0 && type != Packer) {
                // The one registration removed is the entry's own (or the first of its file).
                auto removed = std::find(expected.begin(), expected.end(), Describe(entry, false));
                if (entry.enabled && removed != expected.end()) expected.erase(removed);
            }
            if (!entry.enabled && type != Packer && activeBefore > 0) {
                // A disabled record also takes an active registration of its file along.
                EXPECT_EQ(got.size() + 1, expected.size()) << what;
            } else {
                EXPECT_EQ(got, expected) << what;
            }
            int position = 0;
            for (const PluginEntry& x : after)
                if (x.enabled && type != Packer) { EXPECT_EQ(x.position, position++) << what; }
            ExpectOnlyTouchedSectionsChanged(copy, TouchedBy(type), what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, RealConfigurations, testing::ValuesIn(RealConfigFolders()),
                         [](const testing::TestParamInfo<std::wstring>& info) { return RealConfigTestName(info.param); });

TEST(RealConfigurationData, IsThere) { EXPECT_FALSE(RealConfigFolders().empty()) << "the shared test data is missing"; }

// Real configuration 07 keeps N_date and N_flags for four of its seven content plugins, in a run of
// their own at the end of [ContentPlugins]. Whatever renumbers the plugins takes each one's keys
// along, and a plugin that leaves the section takes its keys with it; the rest of the file stays.
TEST(RealConfiguration07, ContentPluginKeysTravelWithTheirPlugin) {
    const std::wstring folder = RealConfigFolder(L"07-");
    ASSERT_FALSE(folder.empty()) << "the shared test data is missing";
    RealCopy copy(folder);
    const std::string original = ReadBytes(copy.dir.Path(L"wincmd.ini"));
    auto entry = [&](const std::wstring& name, bool enabled = true) {
        for (const PluginEntry& e : copy.Entries(Content))
            if (e.name == name && e.enabled == enabled) return e;
        ADD_FAILURE() << "no entry " << U8(name);
        return PluginEntry();
    };
    auto expectFile = [&](const std::string& expected, const char* what) {
        const std::string now = ReadBytes(copy.dir.Path(L"wincmd.ini"));
        EXPECT_TRUE(now == expected) << what << ":\n" << now.substr(now.find("[ContentPlugins]"), 2000);
    };
    std::wstring error;

    // The last plugin moved to the top: 0 TCMediaInfo, 1 Exif, 2 ShellDetails, 3 DirSizeCalc,
    // 4 AudioInfo, 5 FileDesc and 6 HTML become HTML, TCMediaInfo, Exif, ... FileDesc.
    ASSERT_TRUE(MovePlugin(copy.context, entry(L"HTML"), 0, error)) << U8(error);
    expectFile(WithSectionRenumbered(original, "ContentPlugins",
                                     "0<6 0_detect<6_detect "
                                     "1<0 1_detect<0_detect 1_date<0_date 1_flags<0_flags "
                                     "2<1 2_detect<1_detect 2_date<1_date 2_flags<1_flags "
                                     "3<2 3_detect<2_detect 3_date<2_date 3_flags<2_flags "
                                     "4<3 4_detect<3_detect "
                                     "5<4 5_detect<4_detect 5_date<4_date 5_flags<4_flags "
                                     "6<5 6_detect<5_detect"),
               "move");

    // Exif switched off: its keys go with it; switched on again, it is back in its place without them.
    copy.Restore();
    ASSERT_TRUE(SetPluginEnabled(copy.context, entry(L"Exif"), false, error)) << U8(error);
    const std::string withoutExif = "0<0 0_detect<0_detect 0_date<0_date 0_flags<0_flags "
                                    "1<2 1_detect<2_detect 1_date<2_date 1_flags<2_flags 2<3 2_detect<3_detect "
                                    "3<4 3_detect<4_detect 3_date<4_date 3_flags<4_flags 4<5 4_detect<5_detect "
                                    "5<6 5_detect<6_detect";
    expectFile(WithSectionRenumbered(original, "ContentPlugins", withoutExif) +
                   "\n[InactivePlugins]\nContentPlugins;%COMMANDER_PATH%\\Plugins\\wdx\\wdx_exif\\Exif.wdx;1;="
                   "\"EXT=\"JPG\" | EXT=\"JPEG\" | EXT=\"TIFF\" | EXT=\"CRW\" | EXT=\"THM\"\"\n",
               "disable");
    ASSERT_TRUE(SetPluginEnabled(copy.context, entry(L"Exif", false), true, error)) << U8(error);
    expectFile(WithSectionRenumbered(original, "ContentPlugins",
                                     "0<0 0_detect<0_detect 0_date<0_date 0_flags<0_flags 1<1 1_detect<1_detect "
                                     "2<2 2_detect<2_detect 2_date<2_date 2_flags<2_flags 3<3 3_detect<3_detect "
                                     "4<4 4_detect<4_detect 4_date<4_date 4_flags<4_flags 5<5 5_detect<5_detect "
                                     "6<6 6_detect<6_detect") +
                   "\n[InactivePlugins]\n",
               "enable");

    // The first plugin uninstalled: its keys go, everyone else's move up with their plugins.
    copy.Restore();
    ASSERT_TRUE(RemovePluginEntries(copy.context, entry(L"TCMediaInfo"), error)) << U8(error);
    expectFile(WithSectionRenumbered(original, "ContentPlugins",
                                     "0<1 0_detect<1_detect 0_date<1_date 0_flags<1_flags "
                                     "1<2 1_detect<2_detect 1_date<2_date 1_flags<2_flags "
                                     "2<3 2_detect<3_detect "
                                     "3<4 3_detect<4_detect 3_date<4_date 3_flags<4_flags "
                                     "4<5 4_detect<5_detect 5<6 5_detect<6_detect"),
               "remove");
}
