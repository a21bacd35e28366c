// Unpacking archives with tar.exe from the system folder (the tests' stand-in under wine).

#include "install/archive_extract.h"

#include "install/install_fixture.h"
#include "support/started_processes.h"

#include <cstdio>
#include <cwctype>

using namespace installtest;

TEST(ArchiveExtract, FolderNamesAndTheExtractorsPlace) {
    PrivateTemp temp;
    const std::wstring first = NewExtractionFolderPath(), second = NewExtractionFolderPath();
    EXPECT_NE(first, second);
    const std::wstring prefix = temp.dir.path() + L"\\TovrelWfx-";
    ASSERT_EQ(first.compare(0, prefix.size(), prefix), 0) << U8(first);
    const std::wstring digits = first.substr(prefix.size());
    EXPECT_EQ(digits.size(), 16u);
    for (wchar_t c : digits) EXPECT_TRUE(std::iswdigit(c) || (c >= L'A' && c <= L'F')) << U8(digits);
    EXPECT_FALSE(FileExistsW(first)) << "only named, not created";

    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(SystemTarPath(), std::wstring(system) + L"\\tar.exe");
    EXPECT_TRUE(FileExistsW(SystemTarPath())) << "the test set-up puts the stand-in there";
}

TEST(ArchiveExtract, ExtractsZipArchivesAndRefusesEntriesThatLeaveTheFolder) {
    TempDir dir;
    WriteBytes(dir.Path(L"a b.zip"), BuildZip({{"top.txt", "stored", false},
                                               {"sub/", ""},
                                               {"sub/deep/inner.bin", std::string(100000, 'z')},
                                               {"\xC3\xA4.txt", "umlaut"}}));
    EXPECT_EQ(ExtractArchive(dir.Path(L"a b.zip"), dir.Path(L"out one")), 0);
    EXPECT_EQ(FilesBelow(dir.Path(L"out one")),
              (std::vector<std::wstring>{L"sub\\deep\\inner.bin", L"top.txt", W("\xC3\xA4.txt")}));
    EXPECT_EQ(ReadBytes(dir.Path(L"out one\\sub\\deep\\inner.bin")), std::string(100000, 'z'));

    WriteBytes(dir.Path(L"up.zip"), BuildZip({{"ok.txt", "ok"}, {"a/../../up.txt", "up"}, {"C:/abs.txt", "abs"}}));
    MakeDirs(dir.Path(L"out2"));
    EXPECT_EQ(ExtractArchive(dir.Path(L"up.zip"), dir.Path(L"out2")), 1);
    EXPECT_EQ(FilesBelow(dir.path()).size(), 6u) << "the two archives, the first three files and ok.txt";
    EXPECT_TRUE(FileExistsW(dir.Path(L"out2\\ok.txt")));

    WriteBytes(dir.Path(L"text.zip"), "not an archive at all");
    EXPECT_NE(ExtractArchive(dir.Path(L"text.zip"), dir.Path(L"out3")), 0);
    EXPECT_NE(ExtractArchive(dir.Path(L"missing.zip"), dir.Path(L"out3")), 0);
}

TEST(ArchiveExtract, AnExtractorThatDoesNotFinishIsEndedAfterTheTimeOut) {
    // The extractor sleeps for a minute before it writes: an extraction that ends long before that,
    // however busy the machine, did not wait for it, and one that timed out says so in its result.
    StartedProcesses started;
    ASSERT_TRUE(started.Counting());
    TempDir dir;
    WriteBytes(dir.Path(L"a.zip"), BuildZip({{"late.txt", "late"}}));
    ScopedEnv delay(L"TOVREL_TAR_STANDIN_DELAY_MS", L"60000");
    const ULONGLONG start = GetTickCount64();
    long result = ExtractArchive(dir.Path(L"a.zip"), dir.path(), 200);
    if (result == -1) result = ExtractArchive(dir.Path(L"a.zip"), dir.path(), 200);  // wine failed to start it
    EXPECT_EQ(result, static_cast<long>(STILL_ACTIVE));
    EXPECT_LT(GetTickCount64() - start, 40000u) << "waited for the extractor";
    EXPECT_EQ(started.Running(), 0u) << "the extractor was ended";
    EXPECT_FALSE(FileExistsW(dir.Path(L"late.txt")));

    // A program that cannot be started gives -1.
    EXPECT_EQ(RunHiddenAndWait(dir.Path(L"none.exe"), L"none.exe", 1000), -1);
}

TEST(ArchiveExtract, NothingTheExtractorStartedOutlivesTheExtraction) {
    // tar.exe runs as one process, without a console: a console program started with a console of its
    // own, even a hidden one, gets a console host (conhost.exe) beside it, which it starts itself under
    // wine. Ended in the middle of that start, tar.exe left the host behind for good (under wine a
    // process that never finished starting, which no job, TerminateProcess or wineserver ends).
    StartedProcesses started;
    ASSERT_TRUE(started.Counting());
    TempDir dir;
    WriteBytes(dir.Path(L"a.zip"), BuildZip({{"a.txt", "a"}}));
    {
        ScopedEnv delay(L"TOVREL_TAR_STANDIN_DELAY_MS", L"1500");
        // Time-outs from 0 to 150 ms end the extractor at every moment of its start on a fast or a
        // busy machine.
        unsigned attempts = 0;
        for (DWORD timeout = 0; timeout <= 150; timeout += 3) {
            long result = ExtractArchive(dir.Path(L"a.zip"), dir.Path(L"out"), timeout);
            ++attempts;
            if (result == -1) {
                // Wine on a busy machine fails to start a process now and then: once more.
                printf("the extractor could not be started (error %lu); once more\n",
                       static_cast<unsigned long>(GetLastError()));
                result = ExtractArchive(dir.Path(L"a.zip"), dir.Path(L"out"), timeout);
                ++attempts;
            }
            EXPECT_EQ(result, static_cast<long>(STILL_ACTIVE)) << "time-out " << timeout << " ms, error " << GetLastError();
            ASSERT_EQ(started.Running(), 0u) << "left running after a time-out of " << timeout << " ms";
        }
        EXPECT_LE(started.Started(), attempts) << "one process per extraction: tar.exe without a console host";
    }
    // One that ends on its own leaves nothing either, and was one process too.
    const unsigned before = started.Started();
    EXPECT_EQ(ExtractArchive(dir.Path(L"a.zip"), dir.Path(L"out")), 0);
    EXPECT_EQ(started.Started() - before, 1u) << "tar.exe without a console host";
    EXPECT_EQ(started.Running(), 0u);
}
