// What a listing leaves behind for the hotkeys: the last listed folder and its names, in-process.

#include "exports/directory_listing.h"
#include "host_link/host.h"
#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::vector<std::wstring> messages;

BOOL WINAPI RecordRequest(int, int, WCHAR*, WCHAR* text, WCHAR*, int) {
    messages.push_back(text);
    return TRUE;
}

}  // namespace

TEST(DirectoryListing, RemembersTheLastListedFolder) {
    Host.RequestProcW = RecordRequest;  // the warning of a failed listing goes to the host, not a message box
    TcFolder tc;
    tc.WriteIni("[FileSystemPlugins]\r\nNet=net.wfx\r\nReg=reg.wfx\r\n[ContentPlugins]\r\n");
    EXPECT_FALSE(LastListing().ListedOnce);

    // Paths that name entries or go too deep change nothing.
    WIN32_FIND_DATAW item = {};
    for (const wchar_t* path : {L"\\Lister\\00 Foo", L"\\Lister\\a\\b"}) {
        SetLastError(0);
        EXPECT_EQ(FsFindFirstW(const_cast<WCHAR*>(path), &item), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    EXPECT_FALSE(LastListing().ListedOnce);
    EXPECT_TRUE(LastListing().LastListedPath.empty());

    HANDLE handle = FsFindFirstW(const_cast<WCHAR*>(L"\\File system\\"), &item);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FsFindClose(handle);
    EXPECT_TRUE(LastListing().ListedOnce);
    EXPECT_EQ(LastListing().LastListedPath, L"\\File system\\");  // as given, not normalised
    EXPECT_EQ(LastListing().ListedNames, (std::vector<std::wstring>{L"00 Net", L"01 Reg"}));

    // An empty folder empties the names; a folder that cannot be read keeps them.
    EXPECT_EQ(FsFindFirstW(const_cast<WCHAR*>(L"\\Content"), &item), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(LastListing().ListedNames.empty());
    handle = FsFindFirstW(const_cast<WCHAR*>(L"\\File system"), &item);
    FsFindClose(handle);
    DeleteFileW(tc.Ini().c_str());
    EXPECT_EQ(FsFindFirstW(const_cast<WCHAR*>(L"\\Lister"), &item), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Total Commander's wincmd.ini was not found."}));
    EXPECT_EQ(LastListing().LastListedPath, L"\\Lister");
    EXPECT_EQ(LastListing().ListedNames, (std::vector<std::wstring>{L"00 Net", L"01 Reg"}));
}

TEST(DirectoryListing, NamesAreCutTo259Characters) {
    DirectoryListing listing;
    AddListingItem(&listing, std::wstring(300, L'x'), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(listing.items.size(), 1u);
    EXPECT_EQ(std::wstring(listing.items[0].cFileName), std::wstring(259, L'x'));
    EXPECT_EQ(listing.items[0].cAlternateFileName[0], L'\0');
    WIN32_FIND_DATAW item = {};
    EXPECT_TRUE(NextListingItem(&listing, &item));
    EXPECT_FALSE(NextListingItem(&listing, &item));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
}

// Total Commander lists in the background too (a copy that walks through folders) while the panel
// lists: the record that the hotkeys read always holds one listing's folder with that listing's
// names, never the folder of one beside the names of the other.
TEST(DirectoryListing, TheFolderAndItsNamesAreRecordedTogether) {
    TcFolder tc;
    std::string ini = "[ListerPlugins]\r\n", content = "[ContentPlugins]\r\n";
    for (int i = 0; i < 40; ++i) {
        ini += std::to_string(i) + "=c:\\p\\L" + std::to_string(i) + ".wlx\r\n";
        content += std::to_string(i) + "=c:\\p\\C" + std::to_string(i) + ".wdx\r\n";
    }
    tc.WriteIni(ini + content);
    auto list = [](const wchar_t* path) {
        WIN32_FIND_DATAW item = {};
        HANDLE handle = FsFindFirstW(const_cast<WCHAR*>(path), &item);
        if (handle != INVALID_HANDLE_VALUE) FsFindClose(handle);
    };
    list(L"\\Lister");
    const std::vector<std::wstring> listers = LastListing().ListedNames;
    list(L"\\Content");
    const std::vector<std::wstring> contents = LastListing().ListedNames;
    ASSERT_EQ(listers.size(), 40u);
    ASSERT_NE(listers, contents);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, seen{0};
    std::thread checker([&] {
        while (!done) {
            const ListedFolder listed = LastListing();
            const std::vector<std::wstring>& expected = listed.LastListedPath == L"\\Lister" ? listers : contents;
            if (listed.ListedNames != expected) ++torn;
            ++seen;
        }
    });
    std::thread panel([&] {
        for (int i = 0; i < 150; ++i) list(L"\\Lister");
    });
    std::thread background([&] {
        for (int i = 0; i < 150; ++i) list(L"\\Content");
    });
    panel.join();
    background.join();
    done = true;
    checker.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "of " << seen.load() << " looks at the record";
}
