// Surfaces keep solid cells unwritten until they are read or drawn over in part. Whatever the
// order of fills, writes, overwrites and copies, every row read and every pixel of a window's
// memory must be what plain writes into a plain array would give.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/soft/gdi/surface.h"

namespace {

// A surface beside the plain array it must equal.
struct Checked {
  Surface surface;
  std::vector<Pixel> expected;
  std::vector<Pixel> memory;  // a window's own memory, attached
  int width = 0;

  Pixel& at(int x, int y) { return expected[static_cast<std::size_t>(y) * width + x]; }
};

// Reading a row writes its cells out, so rows are read only now and then: state left unwritten
// must survive the steps between.
testing::AssertionResult rowHoldsExpected(Checked& c, int y) {
  const Pixel* row = c.surface.row(y);
  for (int x = 0; x < c.width; ++x) {
    if (row[x] != c.at(x, y)) return testing::AssertionFailure() << "differs at " << x << "," << y;
  }
  return testing::AssertionSuccess();
}

}  // namespace

TEST(Surface, EveryMixOfFillsWritesAndCopiesReadsAsPlainWrites) {
  // Under 32 pixels no cells; then cells of 16, 32 and 128 pixels, the last one cut short.
  for (const int width : {31, 32, 100, 1100, 4100}) {
    const int height = 3;
    std::mt19937 random(static_cast<unsigned>(width));
    Checked surfaces[3];
    for (int i = 0; i < 3; ++i) {
      Checked& c = surfaces[i];
      c.width = width;
      c.expected.assign(static_cast<std::size_t>(width) * height, blackPixel);
      if (i < 2) {  // bitmaps
        c.surface.allocate(width, height, 32);
      } else {  // a window
        c.memory.assign(c.expected.size(), blackPixel);
        c.surface.attach(c.memory.data(), width, height, width);
      }
    }
    // Few colours, so that fills often meet cells that already have theirs.
    const Pixel colours[] = {blackPixel, 0x123456, whitePixel};
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
      Checked& c = surfaces[pick(3)];
      const int y = pick(height);
      // Spans short and long, aligned to cells or not.
      int left = pick(width);
      int right = pick(4) == 0 ? width : std::min(width, left + 1 + pick(pick(2) ? 40 : width));
      if (pick(3) == 0) left = left / 16 * 16;
      const Pixel colour = colours[pick(3)];
      const char* what = "";
      switch (pick(8)) {
        case 0:
        case 1:
          what = "fillRow";
          c.surface.fillRow(y, left, right, colour);
          for (int x = left; x < right; ++x) c.at(x, y) = colour;
          break;
        case 2: {
          what = "rowToWrite";
          Pixel* row = c.surface.rowToWrite(y, left, right);
          for (int x = left; x < right; ++x) row[x] = c.at(x, y) = colour ^ static_cast<Pixel>(x);
          break;
        }
        case 6: {
          what = "rowToOverwrite";
          Pixel* row = c.surface.rowToOverwrite(y, left, right);
          for (int x = left; x < right; ++x) row[x] = c.at(x, y) = colour + static_cast<Pixel>(x);
          break;
        }
        case 7: {
          what = "forEachRunByBlack";
          int next = left;
          c.surface.forEachRunByBlack(y, left, right, [&](int runLeft, int runRight, bool black) {
            ASSERT_EQ(runLeft, next) << "runs in order, without a gap";
            ASSERT_LT(runLeft, runRight);
            for (int x = runLeft; x < runRight && black; ++x) {
              ASSERT_EQ(c.at(x, y), blackPixel) << "a black run holds only black, at " << x;
            }
            next = runRight;
          });
          ASSERT_EQ(next, right) << "the runs cover the span";
          break;
        }
        case 3:
          what = "fill";
          c.surface.fill(colour);
          std::fill(c.expected.begin(), c.expected.end(), colour);
          break;
        case 4: {
          what = "copyFrom";
          Checked& from = surfaces[(&c - surfaces + 1 + pick(2)) % 3];
          const std::vector<Pixel> before = c.expected;
          const RECT changed = c.surface.copyFrom(from.surface);
          c.expected = from.expected;
          for (int j = 0; j < height; ++j) {
            for (int x = 0; x < width; ++x) {
              const bool inside = x >= changed.left && x < changed.right && j >= changed.top &&
                                  j < changed.bottom;
              if (!inside) {
                ASSERT_EQ(before[j * width + x], c.at(x, j)) << "changed outside the area reported";
              }
            }
          }
          break;
        }
        default:
          what = "row";
          ASSERT_TRUE(rowHoldsExpected(c, y)) << "width " << width << ", step " << step;
          break;
      }
      // A window's memory, which the screen reads, is right at every step.
      ASSERT_EQ(surfaces[2].memory, surfaces[2].expected)
          << "window, width " << width << ", step " << step << ", after " << what << " on "
          << &c - surfaces;
    }
    for (Checked& c : surfaces) {
      for (int y = 0; y < height; ++y) ASSERT_TRUE(rowHoldsExpected(c, y)) << "width " << width;
    }
  }
}
