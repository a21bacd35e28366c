#pragma once
// What the Info page of the settings dialog shows about this build.

#include "maker.h"  // generated from src/ui/maker.h.in

#include <string>

// The same version as the DLL's version resource (the project version in CMakeLists.txt).
constexpr const wchar_t* kShownVersion = L"1.8.2";

// Who made the build and where they are on the web; a build without a website shows no link.
struct MakerInfo {
    std::wstring name;
    std::wstring website;
};

inline MakerInfo ThisBuildsMaker() { return {TOVREL_MAKER_NAME_TEXT, TOVREL_MAKER_WEBSITE_TEXT}; }
