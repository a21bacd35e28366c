// An install that fails takes back all it did, also when the taking back meets a second failure.

#include "install/install_fixture.h"
#include "install/install_journal.h"

#include <optional>

using namespace installtest;

// Two of three recorded copies are blocked while the journal is taken back, so the test sees one
// failure of each kind, a delete and a put-back, next to a step that succeeds.
TEST(TakeBack, OldContentThatCannotBePutBackIsKeptAndNamed) {
    // The install replaced the user's settings and made a file; when it takes back, another program
    // (an editor) holds both.
    PrivateTemp temp;
    TempDir dir;
    WriteBytes(dir.Path(L"new.ini"), "new");
    WriteBytes(dir.Path(L"Viewer.ini"), "the user's settings");
    WriteBytes(dir.Path(L"other.ini"), "the user's other settings");
    // Declared outside the block so that the checks below run after the journal is destroyed and
    // the handles are closed: the kept copy has to outlive both.
    std::vector<FileFailure> failures;
    {
        InstallJournal journal;
        FileFailure failure;
        // The first two targets exist, so their old content has to be kept; made.txt does not, so
        // taking it back means deleting it.
        for (const wchar_t* target : {L"Viewer.ini", L"other.ini", L"made.txt"})
            ASSERT_TRUE(CopyFileRecorded(journal, dir.Path(L"new.ini"), dir.Path(target), failure)) << U8(target);
        // Opened only after the copies, which would otherwise fail themselves. other.ini is not
        // held.
        HeldFile editor(dir.Path(L"Viewer.ini")), scanner(dir.Path(L"made.txt"));
        failures = TakeBackInstall(journal);
    }
    // The failures come in reverse order of the copying: made.txt was written last and is reported
    // first, then other.ini goes back without a failure, then Viewer.ini fails.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].step, FileStep::Delete);
    EXPECT_EQ(failures[0].path, dir.Path(L"made.txt"));
    EXPECT_EQ(failures[1].step, FileStep::PutBack);
    EXPECT_EQ(failures[1].path, dir.Path(L"Viewer.ini"));
    EXPECT_EQ(ReadBytes(failures[1].copy), "the user's settings") << "the old content is kept";
    EXPECT_EQ(failures[1].copy.rfind(temp.dir.Path(L"TovrelWfx-"), 0), 0u) << U8(failures[1].copy);
    // 11 is the length of "\Viewer.ini" with its backslash: the kept copy still has the file's own
    // name.
    EXPECT_EQ(failures[1].copy.substr(failures[1].copy.size() - 11), L"\\Viewer.ini");
    EXPECT_EQ(ReadBytes(dir.Path(L"other.ini")), "the user's other settings") << "what could be taken back was";
    EXPECT_EQ(temp.Entries().size(), 1u) << "only the kept copy's folder stays";

    const std::wstring text = TakeBackText(failures);
    // The text stops before the system's own message, whose wording is not fixed here. That is why
    // this part is compared as a prefix and the next one, which follows that message, is searched
    // for.
    const std::wstring expected =
        L"The install could not put everything back as it was.\r\n\r\nThis file, which the install made, could not be "
        L"deleted again:\r\n\r\n" + dir.Path(L"made.txt") + L"\r\n\r\nWindows reports: ";
    EXPECT_EQ(text.rfind(expected, 0), 0u) << U8(text);
    const std::wstring putBack = L"\r\n\r\nThe old content of this file could not be put back; it holds the new "
                                 L"content:\r\n\r\n" + dir.Path(L"Viewer.ini") +
                                 L"\r\n\r\nThe old content is kept in the temporary folder:\r\n" + failures[1].copy +
                                 L"\r\n\r\nWindows reports: ";
    EXPECT_NE(text.find(putBack), std::wstring::npos) << U8(text);
}

TEST(TakeBack, AFileMovedAsideIsPutBackInItsPlace) {
    // An older copy of Viewer that Total Commander has loaded is replaced by moving it aside; then
    // wincmd.ini cannot be written, and the install fails.
    // A ".old" left by an earlier replacement makes room for it.
    for (bool leftover : {false, true}) {
        InstallHost setup(kBaseIni, kQuiet);
        const std::wstring loaded = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
        WriteBytes(loaded, "older copy");
        if (leftover) WriteBytes(loaded + L".old", "the copy before");
        {
            // Sharing delete but not write lets the file be renamed while it is open, but not
            // overwritten.
            HeldFile dll(loaded, FILE_SHARE_READ | FILE_SHARE_DELETE);
            WriteLock locked(setup.tc.Ini());
            EXPECT_EQ(setup.Put(setup.Drop(L"Viewer.wlx64", PluginBytes(kTinyLister))), tchost::FS_FILE_WRITEERROR);
        }
        EXPECT_EQ(ReadBytes(loaded), "older copy") << leftover;
        if (leftover) {
            // Both names with their own content: the earlier ".old" was not lost to the copy moved
            // aside.
            EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")),
                      (std::vector<std::wstring>{L"Viewer\\Viewer.wlx64", L"Viewer\\Viewer.wlx64.old"}));
            EXPECT_EQ(ReadBytes(loaded + L".old"), "the copy before");
        } else {
            EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx")), std::vector<std::wstring>{L"Viewer\\Viewer.wlx64"});
        }
        EXPECT_EQ(setup.Ini(), kBaseIni);
        EXPECT_TRUE(setup.temp.Entries().empty()) << leftover;
    }
}

// Windows refuses to delete a read-only file, so a kept copy that carried the attribute over would
// hold its folder in place. Both outcomes are tried, as each has to clear that folder.
TEST(TakeBack, ReadOnlyFilesLeaveNoUndoFolder) {
    for (bool fails : {false, true}) {
        InstallHost setup(kBaseIni, kQuiet);
        const std::wstring older = setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64");
        WriteBytes(older, "older copy");
        WriteBytes(setup.Plugins(L"wlx\\Viewer\\Viewer.ini"), "settings");
        ASSERT_TRUE(SetFileAttributesW(older.c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(SetFileAttributesW(setup.Plugins(L"wlx\\Viewer\\Viewer.ini").c_str(), FILE_ATTRIBUTE_READONLY));
        const std::wstring archive =
            setup.DropZip(L"v.zip", {{"Viewer.wlx64", PluginBytes(kTinyLister)}, {"Viewer.ini", "new settings"}});
        // Optional, so that one body serves both rounds: the lock exists only in the failing one,
        // and is released before the files are checked.
        std::optional<WriteLock> locked;
        if (fails) locked.emplace(setup.tc.Ini());
        EXPECT_EQ(setup.Put(archive), fails ? tchost::FS_FILE_WRITEERROR : tchost::FS_FILE_OK) << fails;
        locked.reset();
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(setup.temp.Entries().empty()) << fails << ": " << U8(setup.temp.Entries().front());
        if (fails) {
            EXPECT_EQ(ReadBytes(older), "older copy");
            EXPECT_TRUE(GetFileAttributesW(older.c_str()) & FILE_ATTRIBUTE_READONLY) << "as it was";
        }
        // Cleared while setup still exists, as read-only files would resist the removal of its
        // folder.
        SetFileAttributesW(older.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(setup.Plugins(L"wlx\\Viewer\\Viewer.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}
