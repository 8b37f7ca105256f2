/*
 * Checks which pixels COffscreenBuffer::Create leaves for each fill value, and that its device
 * context and bitmap are given back on every path tried. The first test marks a corner of the
 * desktop, creates a surface per fill value and reads it back pixel by pixel. The second counts
 * GDI objects through Create, Release and destruction. Buffers live in inner scopes so that their
 * destructors run before the final count.
 */
#include "saver/COffscreenBuffer.h"

#include <gtest/gtest.h>

#include "tests/unit/canvas.h"
#include "tests/unit/saver_fixture.h"

namespace {

using OffscreenBuffer = SaverTest;

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr COLORREF marker = RGB(200, 100, 50);
// The same colour as marker in the 0xRRGGBB order of the pixel view, whereas a COLORREF keeps red
// in its low byte.
constexpr std::uint32_t markerPixel = 0xC86432;

TEST_F(OffscreenBuffer, CreateFillsTheWholeSurfaceAsAsked) {
  // The desktop carries a mark in one corner, so that a copy of it can be told from black.
  HDC desktop = GetDC(GetDesktopWindow());
  // Rectangle excludes its right and bottom edges, so the mark covers x 0 to 9 and y 0 to 4.
  withPenAndBrush(desktop, 1, marker, marker, [&] { Rectangle(desktop, 0, 0, 10, 5); });
  ReleaseDC(GetDesktopWindow(), desktop);

  struct Case {
    const char* name;
    int fill;
    bool copiesDesktop;
    std::uint32_t pixel;  // everywhere, or outside the mark for a desktop copy
  };
  const Case cases[] = {
      {"0 is black", 0, false, black},
      {"1 is white", 1, false, white},
      {"2 copies the desktop", 2, true, black},
      {"a negative value copies the desktop", -7, true, black},
  };
  for (const Case& c : cases) {
    COffscreenBuffer buffer;
    EXPECT_TRUE(buffer.Create(40, 30, c.fill)) << c.name;
    const PixelView view = viewBitmap(buffer.bitmap);
    ASSERT_EQ(view.width, 40) << c.name;
    ASSERT_EQ(view.height, 30) << c.name;
    EXPECT_EQ(view.bitsPerPixel, 32) << c.name;
    int wrong = 0;
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) {
        const bool marked = c.copiesDesktop && x < 10 && y < 5;
        wrong += view.at(x, y) != (marked ? markerPixel : c.pixel);
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  EXPECT_EQ(countGdiObjects(), startCounts);
}

TEST_F(OffscreenBuffer, EverySurfaceIsFreedOnceWhetherReleasedRecreatedOrDestroyed) {
  {
    COffscreenBuffer buffer;
    buffer.Create(8, 8, 0);
    const GdiObjectCounts withOne = countGdiObjects();
    EXPECT_EQ(withOne.dcs, startCounts.dcs + 1);
    EXPECT_EQ(withOne.bitmaps, startCounts.bitmaps + 1);
    buffer.Create(16, 4, 1);
    EXPECT_EQ(countGdiObjects(), withOne) << "a second Create replaces the first surface";
    buffer.Release();
    EXPECT_EQ(countGdiObjects(), startCounts);
    EXPECT_EQ(buffer.memoryDC, nullptr);
    // A second Release with nothing held must free nothing twice, and Create must still work
    // afterwards.
    buffer.Release();
    buffer.Create(8, 8, 0);
  }
  EXPECT_EQ(countGdiObjects(), startCounts) << "the destructor releases";
}

}  // namespace
