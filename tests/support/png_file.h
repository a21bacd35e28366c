#pragma once
// Writing what was painted into a DibCanvas as a PNG file, through the Windows imaging component.

#include "support/dib_canvas.h"

#include <string>

bool WritePngFile(const DibCanvas& canvas, const std::wstring& path, std::wstring& error);
