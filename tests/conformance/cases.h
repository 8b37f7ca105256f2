// The table of drawings that our software GDI and the reference GDI both make, to compare pixels.
#pragma once

#include <span>

#include "platform/win.h"

struct ConformanceCase {
  // Unique, and usable as a file name and a test name.
  const char* name;
  int width, height;
  COLORREF background;
  // Exact cases must agree pixel for pixel. The others may differ only where the reference
  // picture changes colour, since curves and wide pens are rasterized by rules of each GDI's own.
  bool exact;
  // Draws into a memory context that holds a width x height 32-bit surface already filled with
  // `background`. It deletes every object it creates and leaves the surface selected.
  void (*draw)(HDC dc);
};

std::span<const ConformanceCase> conformanceCases();

// The one way both sides fill a case's surface before its draw runs.
void fillBackground(HDC dc, const ConformanceCase& conformanceCase);
