// Renders every look of the order window into PNG files: order-<scene>-<light|dark>-<dpi>.png in the
// folder given (default: the current one); with --german after it, in German, named ...-de.png.

#include "settings/language.h"
#include "settings/language_state.h"
#include "support/order_screenshot.h"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    const std::wstring folder = argc > 1 ? argv[1] : L".";
    const bool german = argc > 2 && std::wstring(argv[2]) == L"--german";
    if (german) {
        EnsureLanguageLoaded();
        SelectLanguage(L"auto", L"de");  // as on a German Windows
    }
    int failures = 0;
    for (const OrderSceneName& scene : OrderScenes()) {
        for (bool dark : {false, true}) {
            for (int dpi : {96, 144}) {
                const std::wstring path = folder + L"\\order-" + scene.name + (dark ? L"-dark-" : L"-light-") +
                                          std::to_wstring(dpi) + (german ? L"-de" : L"") + L".png";
                std::wstring error;
                if (RenderOrderWindowScreenshot(path, dark, dpi, scene.scene, error)) {
                    std::wprintf(L"%ls\n", path.c_str());
                } else {
                    std::fwprintf(stderr, L"%ls: %ls\n", path.c_str(), error.c_str());
                    ++failures;
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
