/*
 * Recognises the panel's list by pulling its texts out one message at a time and comparing them
 * with the recorded listing. Each raw text is first reduced to a name, and an unreadable item
 * stays as a gap that fails the comparison. The item count is tested before any text is read, so a
 * list of another length costs a single message.
 */
#include "exports/host_file_list.h"

#include "config/string_helpers.h"
#include "host_link/host.h"

#include <unordered_set>

namespace {

constexpr int kItemBufferSize = 1024;

bool IsParentItem(const std::wstring& name) { return name == L".." || name == L"[..]"; }

}  // namespace

std::wstring ItemTextAsName(const std::wstring& text) {
    // Without a tab, find gives npos and substr keeps the whole text.
    std::wstring name = TrimWhitespace(text.substr(0, text.find(L'\t')));
    // Two characters at least, or a lone quote would count as both opening and closing.
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = TrimWhitespace(name.substr(1, name.size() - 2));
    return name;
}

std::optional<std::wstring> ListItemName(HWND list, int index) {
    const LRESULT length = SendToHost(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // LB_GETTEXT takes no buffer size, so the length is checked first: 1023 characters and the
    // terminator just fill the buffer.
    if (length == LB_ERR || length < 1 || length >= kItemBufferSize) return std::nullopt;
    wchar_t buffer[kItemBufferSize] = {};
    if (SendToHost(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)) == LB_ERR)
        return std::nullopt;
    return ItemTextAsName(std::wstring(buffer, wcsnlen(buffer, kItemBufferSize)));
}

bool ItemsMirrorListing(const std::vector<std::optional<std::wstring>>& items,
                        const std::vector<std::wstring>& listedNames, const std::vector<std::wstring>& listedFolders) {
    if (listedNames.empty() || items.size() != listedNames.size() + 1) return false;
    if (!items[0] || !IsParentItem(*items[0])) return false;
    // A set, because the panel may sort its rows differently from the listing.
    std::unordered_set<std::wstring> names;
    for (const std::wstring& name : listedNames) names.insert(ToLowerCase(name));
    for (const std::wstring& folder : listedFolders) names.insert(L"[" + ToLowerCase(folder) + L"]");
    for (size_t i = 1; i < items.size(); ++i)
        if (!items[i] || !names.count(ToLowerCase(*items[i]))) return false;
    return true;
}

bool ListMirrorsListing(HWND list, const ListedFolder& listed) {
    const LRESULT count = SendToHost(list, LB_GETCOUNT, 0, 0);
    // LB_ERR is negative and must be ruled out before the cast to size_t.
    if (count == LB_ERR || listed.ListedNames.empty() || static_cast<size_t>(count) != listed.ListedNames.size() + 1)
        return false;
    std::vector<std::optional<std::wstring>> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(ListItemName(list, i));
    return ItemsMirrorListing(items, listed.ListedNames, listed.ListedFolders);
}

bool FocusedList(HWND& focus, HWND& top) {
    focus = GetFocus();
    top = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    return focus && top;
}

bool IsOwnListingFocused(HWND& top) {
    HWND focus = nullptr;
    if (!FocusedList(focus, top)) return false;
    const ListedFolder listed = LastListing();
    // A window that answers 0 to unknown messages passes here, but its count of 0 then fails in
    // ListMirrorsListing.
    if (listed.ListedNames.empty() || SendToHost(focus, LB_GETCARETINDEX, 0, 0) != 0) return false;
    return ListMirrorsListing(focus, listed);
}
