// A memory context with a colour bitmap of its own, for drawing tests on the software GDI.
#pragma once

#include <cstdint>
#include <string>

#include "draw/DrawingStep.h"
#include "platform/soft/test_hooks.h"
#include "platform/win.h"

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(10, 20, 30)) : width(width), height(height) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    previous = SelectObject(dc, bitmap);
    fill(background);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void fill(COLORREF colour) {
    PenAndBrush step(dc, 1, colour, colour);
    Rectangle(dc, 0, 0, width, height);
  }

  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }

  // The picture as text, one character per pixel, for failure messages.
  std::string picture(COLORREF background) const {
    std::string s;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) s += at(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }

  const int width;
  const int height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

// Draws with a pen and brush made for one step, as the saver's layers do.
template <class Draw>
void withPenAndBrush(HDC dc, int penWidth, COLORREF pen, COLORREF brush, Draw draw) {
  PenAndBrush step(dc, penWidth, pen, brush);
  draw();
}
