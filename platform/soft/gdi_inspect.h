// What tests and the renderer may see of the software GDI: pixels, windows and live-object counts.
#pragma once

#include <cstdint>

#include "platform/soft/win_gdi.h"

// Objects created and not yet deleted. Stock objects and the desktop are not counted.
struct GdiObjectCounts {
  int dcs = 0;
  int bitmaps = 0;
  int pens = 0;
  int brushes = 0;
  int palettes = 0;
  bool operator==(const GdiObjectCounts&) const = default;
};
GdiObjectCounts countGdiObjects();

// A read-only view of a surface: rows top-down, `stride` pixels apart, each 0x00RRGGBB.
// A monochrome surface holds 0x000000 for a 0 bit and 0xFFFFFF for a 1 bit.
// An invalid handle gives an empty view (null pixels).
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int bitsPerPixel = 0;
  std::uint32_t at(int x, int y) const { return pixels[y * stride + x]; }
};
PixelView viewBitmap(HBITMAP bitmap);

// A window whose client area is a surface in memory, for the renderer and the tests.
HWND createMemoryWindow(int width, int height);
void destroyMemoryWindow(HWND window);
PixelView viewWindow(HWND window);

// The size of the screen that GetDesktopWindow stands for (1024 x 768 until set).
void setScreenSize(int width, int height);

// Calls that fail on purpose, so that tests can follow the saver's failure paths; all work
// until set.
struct GdiFaults {
  bool createPalette = false;
  bool setDIBitsToDevice = false;
};
void setGdiFaults(const GdiFaults& faults);
