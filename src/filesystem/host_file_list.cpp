/*
 * Decides whether the focused list box shows this file system's own listing, by comparing its
 * items with the names listed last. Item texts are first reduced to bare names, then the parent
 * item and the remaining names are checked. The cheap tests on count and caret come before the
 * items are read one by one.
 */
#include "filesystem/host_file_list.h"

#include "config/string_helpers.h"
#include "filesystem/listings.h"

#include <unordered_set>

namespace {

constexpr int kItemBufferSize = 1024;

bool IsParentItem(const std::wstring& name) { return name == L".." || name == L"[..]"; }

}  // namespace

std::wstring ItemTextAsName(const std::wstring& text) {
    // Keeps what stands before the first tab, or everything without one, and then strips one pair
    // of quotes: a quoted "01 Name" followed by a tab and a size gives 01 Name.
    std::wstring name = TrimWhitespace(text.substr(0, text.find(L'\t')));
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = TrimWhitespace(name.substr(1, name.size() - 2));
    return name;
}

std::optional<std::wstring> ListItemName(HWND list, int index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // The length excludes the terminator, so at most 1023 characters fit the buffer. An empty or
    // longer item counts as unreadable.
    if (length == LB_ERR || length < 1 || length >= kItemBufferSize) return std::nullopt;
    wchar_t buffer[kItemBufferSize] = {};
    if (SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)) == LB_ERR)
        return std::nullopt;
    return ItemTextAsName(std::wstring(buffer, wcsnlen(buffer, kItemBufferSize)));
}

bool ItemsMirrorListing(const std::vector<std::optional<std::wstring>>& items,
                        const std::vector<std::wstring>& listedNames) {
    // The extra item is the parent entry: two listed names need exactly three items.
    if (listedNames.empty() || items.size() != listedNames.size() + 1) return false;
    if (!items[0] || !IsParentItem(*items[0])) return false;
    // A set, because the list may be sorted differently from the listing; case is ignored as well.
    std::unordered_set<std::wstring> names;
    for (const std::wstring& name : listedNames) names.insert(ToLowerCase(name));
    for (size_t i = 1; i < items.size(); ++i)
        if (!items[i] || !names.count(ToLowerCase(*items[i]))) return false;
    return true;
}

bool ListMirrorsListing(HWND list, const std::vector<std::wstring>& listedNames) {
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (count == LB_ERR || listedNames.empty() || static_cast<size_t>(count) != listedNames.size() + 1) return false;
    std::vector<std::optional<std::wstring>> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(ListItemName(list, i));
    return ItemsMirrorListing(items, listedNames);
}

bool FocusedList(HWND& focus, HWND& top) {
    focus = GetFocus();
    top = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    return focus && top;
}

bool IsOwnListingFocused(HWND& top) {
    HWND focus = nullptr;
    if (!FocusedList(focus, top)) return false;
    const std::vector<std::wstring> names = LastListing().ListedNames;
    // Index 0 is where ItemsMirrorListing expects the parent item, so the answer is true only
    // while the caret stands on it.
    if (names.empty() || SendMessageW(focus, LB_GETCARETINDEX, 0, 0) != 0) return false;
    return ListMirrorsListing(focus, names);
}
