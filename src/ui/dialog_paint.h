#pragma once
// Draws a whole dialog record, fixed or paged layout, from its rectangles and states with its theme.
// Computes no layout of its own; the two EDIT controls paint themselves on top of their frames.

#include "ui/custom_dialog.h"

void PaintCustomDialog(const CustomDialog& dialog, HDC dc, const RECT& clientRect);
