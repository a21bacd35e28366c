#pragma once
// Writes the pixels of a 32-bpp DIB canvas as a PNG file (through the Windows imaging component).

#include "support/dib_canvas.h"

#include <string>

bool SavePng(const DibCanvas& canvas, const std::wstring& path);
