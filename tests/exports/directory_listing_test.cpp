// What a listing leaves behind for the hotkeys: the last listed folder and its names, in-process.

#include "exports/directory_listing.h"
#include "host_link/host.h"
#include "settings/manager_settings.h"
#include "support/test_support.h"
#include "tree/listings.h"

#include <gtest/gtest.h>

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
