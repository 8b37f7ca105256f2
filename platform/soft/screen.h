// What the Linux programs need of the software GDI beyond the Win32 API: the pixels that windows
// and bitmaps hold, windows in memory, and the size of the screen they stand on.
#pragma once

#include <cstdint>

#include "platform/soft/gdi/gdi.h"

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

// A window whose client area is a surface in memory, for the renderer and the tests; `style`
// is what GetWindowLongPtrA(GWL_STYLE) gives, WS_CHILD for one that stands for a preview.
HWND createMemoryWindow(int width, int height, DWORD style = 0);
void destroyMemoryWindow(HWND window);
PixelView viewWindow(HWND window);

// The size of the screen that GetDesktopWindow stands for (1024 x 768 until set).
void setScreenSize(int width, int height);
