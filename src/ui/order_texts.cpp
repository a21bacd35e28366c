/*
 * Supplies the order window's texts, each as a German and English pair from which UiText picks at
 * every call, so nothing is cached here. Tabs are told apart by their index, and the sentence
 * about saved tabs takes its names from OrderTabLabel, which keeps them equal to the labels on the
 * tabs.
 */
#include "ui/order_texts.h"

#include "settings/language.h"

#include <cwchar>

std::wstring OrderWindowTitle() { return UiText(L"Reihenfolge", L"Order"); }

std::wstring OrderWindowSubtitle() {
    return UiText(L"Plugins mit der Maus an die gewünschte Stelle ziehen",
                  L"Drag the plugins to the place you want with the mouse");
}

std::wstring OrderTabLabel(int tab) {
    switch (tab) {
        case 0: return L"Lister";  // the same word in both languages
        case 1: return UiText(L"Inhalt", L"Content");
        // Any index other than 0 and 1 ends here, not just 2.
        default: return UiText(L"Dateisystem", L"File system");
    }
}

std::wstring OrderEmptyTabText() {
    return UiText(L"Keine aktiven Plugins dieses Typs.", L"No enabled plugins of this type.");
}

std::wstring OrderNoteText(int tab) {
    if (tab == 2) {
        return UiText(L"Total Commander zeigt Dateisystem-Plugins in der Netzwerkumgebung in der Reihenfolge der "
                      L"in TC sortierten Namensspalte an; die Reihenfolge in der wincmd.ini wird trotzdem "
                      L"angepasst und ist bei unsortierter Anzeige (Strg+F7) sichtbar.",
                      L"Total Commander shows file system plugins in Network Neighborhood in the order of the "
                      L"Name column as sorted in TC; the order in wincmd.ini is still changed and is visible "
                      L"with unsorted display (Ctrl+F7).");
    }
    return UiText(L"Strg+Hoch / Strg+Runter verschiebt den markierten Eintrag. Deaktivierte Plugins haben keine "
                  L"Position.",
                  L"Ctrl+Up / Ctrl+Down moves the selected entry. Disabled plugins have no position.");
}

std::wstring OrderCancelText() { return UiText(L"Abbrechen", L"Cancel"); }

std::wstring OrderWincmdIniMissingText() {
    return UiText(L"Die Datei wincmd.ini von Total Commander wurde nicht gefunden.",
                  L"Total Commander's wincmd.ini was not found.");
}

std::wstring OrderSavedTabsText(const std::vector<int>& tabs) {
    std::wstring labels;
    // The comma goes before every label but the first: tabs 0 and 2 give "Lister, File system" in
    // English.
    for (int tab : tabs) labels += (labels.empty() ? L"" : L", ") + OrderTabLabel(tab);
    return UiText(L"Die neue Reihenfolge unter diesen Reitern wurde dennoch gespeichert: ",
                  L"The new order under these tabs was saved all the same: ") +
           labels + L".";
}

std::wstring OrderRowNumber(int row) {
    wchar_t text[16] = {};
    // Two digits are the minimum, not a limit: 5 becomes "05" and 123 stays "123". The 16
    // characters hold any 32-bit int, whose longest form has 11 with the minus sign.
    std::swprintf(text, 16, L"%02d", row);
    return text;
}
