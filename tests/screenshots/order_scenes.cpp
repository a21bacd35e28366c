/*
 * Fills an order window's state with sample plugins and puts it into one of several looks, without
 * opening a window. BuildOrderScene sets the theme, fills the three tabs, lays the window out and
 * only then applies the scene. That order matters: the layout needs theme and entries, and the
 * dragging scene reads the list rectangle and row height that the layout computed.
 */
#include "order_scenes.h"

#include "ui/order_window_paint.h"

#include <numeric>

namespace {

struct SamplePlugin {
    const wchar_t* name;
    const wchar_t* detect;
};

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

// N is taken from the array, so a table can grow without other changes. The tab is reset first,
// which drops whatever an earlier scene left in it.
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
    // order holds indexes into entries, one per row; 0, 1, 2 and so on means nothing has been
    // moved yet.
    tab.order.resize(N);
    std::iota(tab.order.begin(), tab.order.end(), 0);
}

void SetScene(OrderWindowState& state, OrderScene scene) {
    switch (scene) {
        case OrderScene::Lister:
            CurrentOrderTab(state).selected = 2;
            // Tab hit codes are the base plus the tab index, so + 1 is the content tab.
            state.hoverCode = OrderHitTab + 1;
            break;
        case OrderScene::Dragging: {
            CurrentOrderTab(state).selected = 1;
            state.pressed = state.dragging = true;
            // The dragged row is also the selected one. The mouse is placed a quarter of a row
            // below the top of row 4, in its upper half, and UpdateDropIndex works out the drop
            // line from that point.
            state.dragSource = 1;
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
            // Both lists are emptied together, as indexes left in order would point past the end
            // of entries.
            state.tabs[1].entries.clear();
            state.tabs[1].order.clear();
            state.currentTab = 1;
            break;
    }
}

}  // namespace

SIZE BuildOrderScene(OrderWindowState& state, int themeMode, int dpi, OrderScene scene) {
    BuildUiThemeForDpi(state.theme, nullptr, themeMode, dpi);
    FillTab(state.tabs[0], Lister, kListers);
    FillTab(state.tabs[1], Content, kContent);
    FillTab(state.tabs[2], FileSystem, kFileSystems);
    const SIZE client = LayoutOrderWindow(state, 1024, MeasureOrderNoteHeight(state.theme));
    SetScene(state, scene);
    return client;
}
