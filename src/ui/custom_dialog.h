#pragma once
// The record of every dialog of the manager (plugin properties, settings, packer parameters): a dialog
// function fills it (texts, rows, and every rectangle for the theme's DPI), RunCustomDialog shows it
// and runs it to its end, and the dialog function reads the results back out of it.
//
// Two layouts share the record. The fixed layout (plugin properties) has info rows, a position row,
// two switches, extension chips, a text edit and five buttons. The paged layout (settings, packer
// parameters) has pages of rows behind tabs, and OK and Cancel.

#include "config/plugin_records.h"
#include "ui/ui_theme.h"

#include <windows.h>

#include <string>
#include <vector>

enum DialogItemKind : int {
    ItemToggle = 1,    // on/off switch; the whole row is clickable
    ItemChoice = 2,    // segmented control: one option, or with multiSelect a bit set
    ItemButton = 3,    // push button
    ItemText = 4,      // read-only text
    ItemLink = 5,      // clickable link text
    ItemFilePath = 6,  // a path and a push button that opens it
    ItemCycle = 7,     // push button showing the current option; each click takes the next
};

enum DialogHitCode : int {
    HitNone = 0,
    HitWebsiteLink = 1,
    HitOk = 2,
    HitCancel = 3,
    HitEnabledToggle = 4,
    HitAllChips = 5,
    HitNoChips = 6,
    HitCommanderPathToggle = 7,
    HitUninstall = 8,
    HitOpenPluginFolder = 9,
    HitPositionMinus = 10,
    HitPositionPlus = 11,
    HitOpenPluginIni = 12,
    HitMoreChipsAbove = 13,  // the marks that more chip rows follow: a click scrolls a row that way
    HitMoreChipsBelow = 14,
    HitPageItem = 20,
    HitPageTab = 30,  // 30 + page index, up to 37
};

constexpr int kMaxPageTabs = 8;
constexpr int kTextEditId = 100;
constexpr int kPositionEditId = 101;
// A Button item with this id opens the order window.
constexpr int kOrderWindowButtonId = 2;

struct DialogItem {
    int id = 0;  // by dialog; in packer-parameters mode the flag bit of a Toggle
    int kind = ItemToggle;
    std::wstring label;
    int value = 0;  // Toggle 0/1; Choice the option (multiSelect: bit i = option i); Cycle the option
    // Choice, Cycle: the option texts; Button: [text]; Text, Link: [text shown]; FilePath: [path, button text]
    std::vector<std::wstring> options;
    bool multiSelect = false;
    RECT rowRect = {};
    RECT controlRect = {};
    RECT buttonRect = {};  // the FilePath button
};

struct DialogSection {
    std::wstring title;        // the tab text
    std::wstring description;  // drawn word-wrapped above the card; may be empty
    RECT cardRect = {};
    RECT descriptionRect = {};
    std::vector<DialogItem> items;
};

struct InfoRow {
    std::wstring label;
    std::wstring value;
    bool isPath = false;  // drawn keeping its file name when it does not fit
};

struct CustomDialog {
    UiTheme theme;  // built by the dialog function before the run; owns the fonts

    HWND hwnd = nullptr;
    HWND textEdit = nullptr;   // EDIT id 100
    HWND focusedControl = nullptr;  // the child that had the focus when the dialog was last active
    HBRUSH editBrush = nullptr;  // answered to WM_CTLCOLOREDIT; made and deleted by the dialog function

    bool done = false;
    bool accepted = false;

    const PluginEntry* plugin = nullptr;  // the plugin shown (packer parameters)
    bool enabled = true;                  // the Enabled switch
    int hoverCode = HitNone;

    bool useCommanderPath = false;         // the COMMANDER_PATH switch
    bool showCommanderPathToggle = false;  // ... can be changed

    // Fixed layout.
    int commanderPathRowTop = 0;
    RECT commanderPathToggleRect = {};
    int infoTop = 0;
    int infoRowCount = 0;
    int infoRowHeight = 0;    // pixels: 40 at 96 DPI, less in the compact layout
    int enabledRowTop = 0;
    int switchRowHeight = 0;  // the Enabled and COMMANDER_PATH rows, the same way
    int editLabelTop = 0;
    int editHintTop = 0;
    int editHintBottom = 0;  // the hint may wrap onto more lines
    bool compact = false;    // laid out tighter to fit a small work area
    RECT uninstallRect = {};
    RECT openFolderRect = {};
    RECT openIniRect = {};

    std::wstring pluginIniPath;  // the Open plugin ini button exists only with a path
    bool uninstallRequested = false;
    bool openFolderRequested = false;

    RECT okRect = {};
    RECT cancelRect = {};
    RECT enabledToggleRect = {};
    RECT textEditRect = {};

    std::wstring editLabel;  // above the text edit
    std::wstring editHint;   // below it
    std::wstring title;      // header title; the window title when caption is empty
    std::wstring caption;    // window caption
    std::wstring subtitle;   // header subtitle
    std::wstring editText;   // the text edit's content, initial and final

    std::vector<InfoRow> infoRows;

    bool showTextEdit = false;
    bool packerChips = false;  // the chips are packer extensions: no Enabled row
    bool showChips = false;
    bool detectByExtensions = false;

    // Chip grid.
    std::vector<std::wstring> chipLabels;
    std::vector<unsigned char> chipChecked;
    std::vector<unsigned char> chipLocked;  // drawn dimmed, never hit, keeps its state
    int chipsPerRow = 5;
    int visibleChipRows = 0;
    int chipScrollRow = 0;  // first visible row
    int chipRowHeight = 0;
    int hoveredChip = -1;
    std::vector<int> chipPackerFlags;  // -1: no flags stored
    std::vector<unsigned char> chipFlagsChanged;

    bool packerParametersMode = false;
    int pluginPackerCaps = -1;  // the flags the packer reports itself; -1 unknown

    RECT chipGridRect = {};
    RECT allRect = {};
    RECT noneRect = {};
    int chipHeaderTop = 0;
    std::wstring chipHeader;

    // Position row.
    bool showPosition = false;
    HWND positionEdit = nullptr;  // EDIT id 101
    RECT positionEditRect = {};
    RECT positionMinusRect = {};
    RECT positionPlusRect = {};
    int positionCount = 0;
    int position = 0;

    // Paged layout.
    bool paged = false;
    std::vector<DialogSection> sections;
    int hoveredSection = -1;
    int hoveredItem = -1;
    int hoveredOption = -1;
    int hoverKey = -2;
    int currentPage = 0;
    RECT pageTabRects[kMaxPageTabs] = {};

    CustomDialog() = default;
    CustomDialog(const CustomDialog&) = delete;
    CustomDialog& operator=(const CustomDialog&) = delete;
};

DialogItem MakeToggleItem(const wchar_t* germanLabel, const wchar_t* englishLabel, bool on);
// A segmented control; a dialog makes a Button or a Cycle of it by changing `kind`.
DialogItem MakeChoiceItem(const wchar_t* germanLabel, const wchar_t* englishLabel, int value,
                          std::vector<std::wstring> options);
// Text, Link or FilePath showing `text`.
DialogItem MakeInfoItem(const wchar_t* germanLabel, const wchar_t* englishLabel, const std::wstring& text, int kind);

// The rows 4 and 5 of the first settings page depend on row 3 (View): while it is 0 they are dimmed
// and take no clicks.
bool IsDimmedRow(const CustomDialog& dialog, int page, int item);
