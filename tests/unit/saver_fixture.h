// What the saver's tests share: a fresh configuration folder, a small screen, GDI object counts
// taken at the start, and ways to paint and read memory windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/soft/test_hooks.h"
#include "platform/win.h"
#include "tests/unit/config_folder.h"

// Small enough that hundreds of frames take no time, and not square, so width and height cannot
// be swapped unnoticed.
constexpr int screenWidth = 64;
constexpr int screenHeight = 48;

class SaverTest : public ConfigFolderTest {
 protected:
  void SetUp() override {
    ConfigFolderTest::SetUp();
    setScreenSize(screenWidth, screenHeight);
    startCounts = countGdiObjects();
  }

  void TearDown() override {
    setScreenSize(1024, 768);
    ConfigFolderTest::TearDown();
  }

  GdiObjectCounts startCounts;
};

// Fills a window's client area through its own drawing context.
inline void paint(HWND window, DWORD operation) {
  HDC dc = GetDC(window);
  const PixelView view = viewWindow(window);
  BitBlt(dc, 0, 0, view.width, view.height, nullptr, 0, 0, operation);
  ReleaseDC(window, dc);
}

inline int pixelsOtherThan(HWND window, std::uint32_t pixel) {
  const PixelView view = viewWindow(window);
  int count = 0;
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) count += view.at(x, y) != pixel;
  return count;
}

// A memory window for the length of one test.
class MemoryWindow {
 public:
  MemoryWindow(int width, int height) : handle(createMemoryWindow(width, height)) {}
  ~MemoryWindow() { destroyMemoryWindow(handle); }
  MemoryWindow(const MemoryWindow&) = delete;
  MemoryWindow& operator=(const MemoryWindow&) = delete;
  operator HWND() const { return handle; }

  const HWND handle;
};
