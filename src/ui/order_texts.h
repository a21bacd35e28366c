#pragma once
// The words of the order window, in the current language.

#include <string>
#include <vector>

std::wstring OrderWindowTitle();                // "Order", also the caption
std::wstring OrderWindowSubtitle();
std::wstring OrderTabLabel(int tab);            // "Lister", "Content", "File system"
std::wstring OrderEmptyTabText();
std::wstring OrderNoteText(int tab);            // the file-system note on tab 2, the keys note elsewhere
std::wstring OrderCancelText();
std::wstring OrderWincmdIniMissingText();
// After a failure of OK: the tabs (0 to 2) whose new order was saved before it, by their labels.
std::wstring OrderSavedTabsText(const std::vector<int>& tabs);
std::wstring OrderRowNumber(int row);           // "%02d"
