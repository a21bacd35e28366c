#pragma once
// What the Info page of the settings dialog shows about this build.

// The same version as the DLL's version resource (the project version in CMakeLists.txt).
constexpr const wchar_t* kShownVersion = L"1.8.2";
constexpr const wchar_t* kMakerName = L"Tovrel";
// Opened by the website link; a placeholder address until the project has a site of its own.
constexpr const wchar_t* kMakerWebsite = L"https://example.org/tovrel";
