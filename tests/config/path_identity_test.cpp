// One place on disk for every spelling of a path: long and short names, letter case, '/', "." and
// "..", hard links, another drive, a link; "inside a folder" decided on the same identity, with files
// opened only where a look at them does not tell.

#include "config/path_identity.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The call returns 0 on failure and the needed size if the buffer is too small, so only a length
// below MAX_PATH means that the buffer holds a path. The result is empty otherwise. The path must
// exist, which is why the tests create their files before asking for a short form.
std::wstring Short(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

}  // namespace

// Spellings are first checked as text, through the long and short forms, and then as identities,
// where two paths may share no text at all.
TEST(PathIdentity, EverySpellingOfOnePlaceIsOnePlace) {
    TempDir dir;
    WriteBytes(dir.Path(L"Long Folder Name\\Plugin File.wlx64"), "p");
    WriteBytes(dir.Path(L"Long Folder Name\\Other.wlx64"), "o");
    const std::wstring file = dir.Path(L"Long Folder Name\\Plugin File.wlx64");
    const std::wstring shortFile = Short(file);
    // On a volume without short names the checks below would compare long names with themselves
    // and prove nothing, so the test stops here.
    ASSERT_NE(shortFile.find(L'~'), std::wstring::npos);
    // A hard link has its own long path in another folder, so only the identity of the file itself
    // can match it.
    ASSERT_TRUE(CreateHardLinkW(dir.Path(L"hard link.wlx64").c_str(), file.c_str(), nullptr));

    EXPECT_EQ(LongFullPath(shortFile), file);
    EXPECT_EQ(LongFullPath(Short(dir.Path(L"Long Folder Name")) + L"\\not yet\\x.wlx"),
              dir.Path(L"Long Folder Name\\not yet\\x.wlx")) << "the missing rest stays as spelled";
    // Dot parts are folded as text, so "sub" need not exist, and the trailing backslash goes.
    EXPECT_EQ(LongFullPath(dir.Path(L"Long Folder Name\\sub\\..\\.\\")), dir.Path(L"Long Folder Name"));
    const std::wstring shortFolders = ShortFolderForm(file);
    EXPECT_EQ(shortFolders, Short(dir.Path(L"Long Folder Name")) + L"\\Plugin File.wlx64") << "the file name stays long";
    // A root keeps its closing backslash. For a network path it takes in both server and share.
    EXPECT_EQ(PathRoot(L"C:\\a\\b"), L"C:\\");
    EXPECT_EQ(PathRoot(L"\\\\server\\share\\a"), L"\\\\server\\share\\");

    std::wstring slashes = file;
    for (wchar_t& c : slashes)
        if (c == L'\\') c = L'/';
    const PathIdentity place = IdentifyPath(file);
    for (const std::wstring& spelling : {shortFile, slashes, dir.Path(L"LONG FOLDER NAME\\x\\..\\plugin file.WLX64"),
                                         dir.Path(L"hard link.wlx64")})
        EXPECT_TRUE(SamePlace(IdentifyPath(spelling), place)) << U8(spelling);
    // A sibling in the same folder must differ, or a comparison that accepts everything would pass
    // the loop above.
    EXPECT_FALSE(SamePlace(IdentifyPath(dir.Path(L"Long Folder Name\\Other.wlx64")), place));
    // Two paths that do not exist are one place when their long paths are one.
    EXPECT_TRUE(SamePlace(IdentifyPath(dir.Path(L"Long Folder Name\\gone.wlx")),
                          IdentifyPath(Short(dir.Path(L"Long Folder Name")) + L"\\GONE.wlx")));
}

TEST(PathIdentity, InsideAFolderWhateverTheSpelling) {
    TempDir dir;
    WriteBytes(dir.Path(L"Plugins Folder\\wlx\\Viewer\\Viewer.wlx64"), "v");
    // The folder is identified from two spellings, long here and short with other letter case
    // next, and each path below is tested against both.
    const PathIdentity wlx = IdentifyPath(dir.Path(L"Plugins Folder\\wlx"));
    const PathIdentity shortWlx = IdentifyPath(Short(dir.Path(L"Plugins Folder")) + L"\\WLX");
    // The two answers differ only for the folder itself, which is at but not below.
    struct Case {
        std::wstring path;
        bool atOrBelow;
        bool strictlyBelow;
    };
    // "wlx2" begins with the text "wlx" but is another folder, so a plain prefix match would be
    // wrong. Dot parts count after folding: "wlx\Viewer\..\..\wlx\." ends at wlx, while
    // "wlx\Viewer\..\.." ends one level above it.
    const Case cases[] = {
        {dir.Path(L"Plugins Folder\\wlx\\Viewer\\Viewer.wlx64"), true, true},
        {Short(dir.Path(L"Plugins Folder\\wlx\\Viewer\\Viewer.wlx64")), true, true},
        {dir.Path(L"Plugins Folder\\wlx\\Viewer\\not there.wlx"), true, true},
        {dir.Path(L"Plugins Folder\\WLX"), true, false},
        {dir.Path(L"Plugins Folder\\wlx\\Viewer\\..\\..\\wlx\\."), true, false},
        {dir.Path(L"Plugins Folder\\wlx\\Viewer\\..\\.."), false, false},
        {dir.Path(L"Plugins Folder\\wlx2\\x.wlx"), false, false},
        {dir.Path(L"Plugins Folder"), false, false},
    };
    for (const Case& c : cases)
        for (const PathIdentity* folder : {&wlx, &shortWlx}) {
            EXPECT_EQ(IsAtOrBelow(IdentifyPath(c.path), *folder), c.atOrBelow) << U8(c.path) << " in " << U8(folder->longPath);
            EXPECT_EQ(IsStrictlyBelow(IdentifyPath(c.path), *folder), c.strictlyBelow) << U8(c.path);
        }
}

TEST(PathIdentity, AnotherDriveAndALinkLeadToOnePlace) {
    TempDir dir;
    WriteBytes(dir.Path(L"Plugins\\wlx\\Viewer\\Viewer.wlx64"), "v");
    WriteBytes(dir.Path(L"Plugins\\wlx\\Other\\Other.wlx64"), "o");
    const std::wstring viewer = dir.Path(L"Plugins\\wlx\\Viewer\\Viewer.wlx64");
    const std::wstring other = dir.Path(L"Plugins\\wlx\\Other\\Other.wlx64");
    const std::wstring onZ = UnixDriveSpelling(viewer);
    // An empty spelling means that the file cannot be reached through another drive, and the cases
    // below would then test nothing.
    ASSERT_FALSE(onZ.empty());
    // The link must exist before any path through it is identified, and it has to outlive the
    // loop.
    FolderLink link(dir.Path(L"Link"), dir.Path(L"Plugins\\wlx\\Viewer"));
    ASSERT_TRUE(link.made);
    const PathIdentity viewerFolder = IdentifyPath(dir.Path(L"Plugins\\wlx\\Viewer"));
    const PathIdentity wlx = IdentifyPath(dir.Path(L"Plugins\\wlx"));
    struct Case {
        std::wstring path;
        bool sameAsViewer;
        bool inViewerFolder;
    };
    // The first flag compares with the file and the second with its folder. The folder reached
    // through the link or the other drive is therefore inside, but not the same place as the file.
    const Case cases[] = {
        {onZ, true, true},
        {dir.Path(L"Link\\Viewer.wlx64"), true, true},
        {UnixDriveSpelling(other), false, false},
        {UnixDriveSpelling(dir.Path(L"Plugins\\wlx\\Viewer")), false, true},
        {dir.Path(L"Link"), false, true},
        {UnixDriveSpelling(dir.Path(L"Plugins")), false, false},
    };
    for (const Case& c : cases) {
        const PathIdentity place = IdentifyPath(c.path);
        EXPECT_EQ(SamePlace(place, IdentifyPath(viewer)), c.sameAsViewer) << U8(c.path);
        EXPECT_EQ(IsAtOrBelow(place, viewerFolder), c.inViewerFolder) << U8(c.path);
        // Shared looks may save work but must not change the answer, so the same question is asked
        // with and without them.
        PlaceLooks looks;
        EXPECT_EQ(IsAtOrBelow(place, viewerFolder, &looks), c.inViewerFolder) << U8(c.path) << " with shared looks";
    }
    // The same path was outside Viewer in the table. Here it is inside the parent, so a different
    // drive alone does not decide the answer.
    EXPECT_TRUE(IsAtOrBelow(IdentifyPath(UnixDriveSpelling(other)), wlx));
    EXPECT_TRUE(IsAtOrBelow(IdentifyPath(onZ), wlx));
    // Another drive's root that is the folder itself.
    EXPECT_TRUE(IsAtOrBelow(IdentifyPath(L"Z:\\"), IdentifyPath(L"Z:\\bin\\..")));
}

// A place that changes while many are compared with it makes the looks of its other names disagree:
// the comparison runs again, and in the end opens the files.
TEST(PathIdentity, LooksAreTakenAgainWhileThePlaceChanges) {
    TempDir dir;
    const std::wstring file = dir.Path(L"Viewer.wlx64");
    WriteBytes(file, "v");
    // The numbers cover a steady file, one that settles after one or two runs, and one that
    // changes in every run.
    for (int changes : {0, 1, 2, 5}) {
        // One entry per run of the callback, true if it was handed looks and false if it got null.
        std::vector<bool> withLooks;
        WithSteadyLooks(file, [&](PlaceLooks* looks) {
            withLooks.push_back(looks != nullptr);
            // Each write gives the file a new length: it starts with 1 byte, run 1 writes 2, run 2
            // writes 3. The change is thus visible by size even if the file times are equal.
            if (static_cast<int>(withLooks.size()) <= changes) WriteBytes(file, std::string(withLooks.size() + 1, 'v'));
        });
        // A run during which the file changed is repeated, so one change takes two runs and two
        // changes take three. With five changes all three runs with looks are disturbed, and a
        // fourth without looks is final, although the file changes during that one too.
        const std::vector<bool> expected = changes == 0   ? std::vector<bool>{true}
                                           : changes == 1 ? std::vector<bool>{true, true}
                                           : changes == 2 ? std::vector<bool>{true, true, true}
                                                          : std::vector<bool>{true, true, true, false};
        EXPECT_EQ(withLooks, expected) << changes << " changes";
    }
}
