/*
 * Paints the order window without showing it: sample plugins go into a window state, the state is
 * laid out and moved into a scene, and the result is painted into a canvas that is saved as a PNG.
 * RenderOrderWindowScreenshot drives the steps, and their order matters. The theme comes first,
 * because the note height is measured with it. The layout comes before the scene, because the
 * dragging scene works out its mouse point from the list rectangle and row height in the state.
 */
#include "support/order_screenshot.h"

#include "settings/manager_settings.h"
#include "support/dib_canvas.h"
#include "support/png_file.h"
#include "ui/order_window_paint.h"

#include <numeric>

namespace {

struct SamplePlugin {
    const wchar_t* name;
    const wchar_t* detect;
};

// Scenes pick rows by index, so the order here shapes the pictures: the lister scene selects row 2
// (SyntaxHighlighter), and the dragging scene drags row 1 (MarkdownView) to row 4 (FileInfo). Add
// new samples at the end to keep those rows.
const SamplePlugin kListers[] = {
    {L"ImageView", L"EXT=\"JPG\" | EXT=\"JPEG\" | EXT=\"PNG\" | EXT=\"GIF\" | EXT=\"BMP\" | EXT=\"WEBP\""},
    {L"MarkdownView", L"EXT=\"MD\" | EXT=\"MARKDOWN\""},
    {L"SyntaxHighlighter", L"EXT=\"C\" | EXT=\"CPP\" | EXT=\"H\" | EXT=\"PY\" | EXT=\"JS\" | EXT=\"TS\" | EXT=\"RS\""},
    {L"A plugin with a rather long name that ends in an ellipsis", L"EXT=\"LOG\""},
    {L"FileInfo", L"FORCE | MULTIMEDIA"},
    {L"PdfView", L"EXT=\"PDF\""},
    {L"AudioPlayer", L"MULTIMEDIA & (EXT=\"MP3\" | EXT=\"FLAC\" | EXT=\"OGG\")"},
    {L"HexView", L""},
    {L"OfficePreview", L"EXT=\"DOCX\" | EXT=\"XLSX\" | EXT=\"PPTX\""},
    {L"FontView", L"EXT=\"TTF\" | EXT=\"OTF\""},
    {L"ArchiveInfo", L"EXT=\"ZIP\" | EXT=\"7Z\""},
    {L"WebPreview", L"EXT=\"HTM\" | EXT=\"HTML\" | EXT=\"MHT\""},
    {L"IconView", L"EXT=\"ICO\" | EXT=\"ICL\""},
    {L"TextTools", L"EXT=\"TXT\" | EXT=\"INI\""},
};
const SamplePlugin kContent[] = {
    {L"ExifData", L"EXT=\"JPG\" | EXT=\"TIF\""},
    {L"FileVersion", L"EXT=\"EXE\" | EXT=\"DLL\""},
    {L"AudioTags", L"EXT=\"MP3\""},
};
const SamplePlugin kFileSystems[] = {
    {L"Registry", L""}, {L"Services", L""}, {L"Tovrel", L""}, {L"Uninstaller64", L""}, {L"FTP client", L""},
};

// N is deduced from the array, so a sample added to a table needs no count changed elsewhere.
template <size_t N>
void FillTab(OrderTab& tab, PluginType type, const SamplePlugin (&plugins)[N]) {
    tab = OrderTab();
    tab.type = type;
    for (size_t i = 0; i < N; ++i) {
        PluginEntry entry;
        entry.type = type;
        entry.name = plugins[i].name;
        entry.detect = plugins[i].detect;
        entry.position = static_cast<int32_t>(i);
        tab.entries.push_back(entry);
    }
    // `order` holds indices into `entries` and starts in the table's own order: three plugins give
    // 0, 1, 2.
    tab.order.resize(N);
    std::iota(tab.order.begin(), tab.order.end(), 0);
}

// The palette of the mode and fonts made for the DPI (the window's own theme takes the DPI of its
// parent; here it is chosen).
void BuildThemeAt(UiTheme& theme, bool dark, int dpi) {
    BuildUiTheme(theme, nullptr, dark ? ThemeDark : ThemeLight);
    // The release has to come before the fonts below are assigned; placed after them, it would act
    // on the new fonts.
    ReleaseThemeObjects(theme);
    theme.dpi = dpi;
    theme.uiFont = CreateUiFont(L"Segoe UI", 90, FW_NORMAL, dpi);
    theme.uiFontSemibold = CreateUiFont(L"Segoe UI", 90, FW_SEMIBOLD, dpi);
    theme.titleFont = CreateUiFont(L"Segoe UI", 110, FW_SEMIBOLD, dpi);
    // The icon fonts fall back to the older Segoe MDL2 Assets where Segoe Fluent Icons is not
    // installed.
    const wchar_t* iconFace = IsFontInstalled(L"Segoe Fluent Icons") ? L"Segoe Fluent Icons" : L"Segoe MDL2 Assets";
    theme.iconFont = CreateUiFont(iconFace, 105, FW_NORMAL, dpi);
    theme.smallIconFont = CreateUiFont(iconFace, 70, FW_NORMAL, dpi);
}

// Expects a state whose tabs are filled and whose layout is done; changes only what sets the scene
// apart.
void SetScene(OrderWindowState& state, OrderScene scene) {
    switch (scene) {
        case OrderScene::Lister:
            CurrentOrderTab(state).selected = 2;
            // Tab hit codes are the base code plus the tab's index, so this hovers tab 1, the
            // content tab.
            state.hoverCode = OrderHitTab + 1;
            break;
        case OrderScene::Dragging: {
            CurrentOrderTab(state).selected = 1;
            state.pressed = state.dragging = true;
            state.dragSource = 1;
            // Halfway across the list and a quarter of a row below the top of row 4: with a list
            // from 10 to 410 and rows 40 high, x is 210 and y is 10 below that row's top. The drop
            // index is updated afterwards, because it needs the new mouse point.
            state.mousePoint = {(state.listRect.left + state.listRect.right) / 2,
                                OrderRowTop(state, 4) + state.rowHeight / 4};
            UpdateDropIndex(state);
            break;
        }
        case OrderScene::FileSystem:
            state.currentTab = 2;
            state.hoverCode = OrderHitOk;
            break;
        case OrderScene::Empty:
            // Both lists are cleared together, since an index left in `order` would point at an
            // entry that is gone.
            state.tabs[1].entries.clear();
            state.tabs[1].order.clear();
            state.currentTab = 1;
            break;
    }
}

}  // namespace

const std::vector<OrderSceneName>& OrderScenes() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<OrderSceneName> scenes = {{OrderScene::Lister, L"lister"},
                                                       {OrderScene::Dragging, L"dragging"},
                                                       {OrderScene::FileSystem, L"filesystem"},
                                                       {OrderScene::Empty, L"empty"}};
    return scenes;
}

bool RenderOrderWindowScreenshot(const std::wstring& path, bool dark, int dpi, OrderScene scene, std::wstring& error) {
    OrderWindowState state;
    BuildThemeAt(state.theme, dark, dpi);
    // The slots are fixed: 0 lister, 1 content, 2 file system. SetScene relies on these numbers.
    FillTab(state.tabs[0], Lister, kListers);
    FillTab(state.tabs[1], Content, kContent);
    FillTab(state.tabs[2], FileSystem, kFileSystems);
    // The work area of a 1280 × 1024 screen.
    const SIZE client = LayoutOrderWindow(state, 1024, MeasureOrderNoteHeight(state.theme));
    SetScene(state, scene);

    // The canvas takes exactly the client size that the layout returned, so the picture has no
    // margin around the window.
    DibCanvas canvas(client.cx, client.cy);
    PaintOrderWindow(canvas.dc(), state, canvas.Rect());
    return WritePngFile(canvas, path, error);
}
