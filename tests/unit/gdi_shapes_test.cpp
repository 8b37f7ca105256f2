// Shapes on the software GDI, checked over whole buffers: what is inside has the fill, what is
// outside is untouched, and a shape cut by the edge shows exactly its visible part.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/canvas.h"

namespace {

// The three colours differ from one another, so the colour of a pixel tells whether the pen, the
// brush or neither painted it.
constexpr COLORREF background = RGB(10, 20, 30);
constexpr COLORREF penColour = RGB(200, 0, 0);
constexpr COLORREF brushColour = RGB(0, 0, 200);

}  // namespace

TEST(GdiShapes, RectangleWithThinPenOutlinesAndFillsItsBoxOnly) {
  struct Case {
    const char* name;
    RECT box;
  };
  const Case cases[] = {
      {"inside", {3, 2, 11, 9}},
      {"one pixel wide", {5, 1, 6, 7}},
      {"reversed corners", {11, 9, 3, 2}},
      {"past the left and top", {-4, -3, 6, 5}},
      {"past the right and bottom", {8, 6, 30, 30}},
  };
  for (const Case& c : cases) {
    Canvas canvas(16, 12, background);
    withPenAndBrush(canvas.dc, 1, penColour, brushColour,
                    [&] { Rectangle(canvas.dc, c.box.left, c.box.top, c.box.right, c.box.bottom); });
    // Rectangle takes its corners in either order, so the expected box is sorted first: {11, 9, 3,
    // 2} gives l = 3, r = 11, t = 2, b = 9, the same box as the "inside" case.
    const int l = std::min(c.box.left, c.box.right), r = std::max(c.box.left, c.box.right);
    const int t = std::min(c.box.top, c.box.bottom), b = std::max(c.box.top, c.box.bottom);
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        const bool inside = x >= l && x < r && y >= t && y < b;
        // Right and bottom are exclusive, so the last painted column is r - 1. In the box one
        // pixel wide, l and r - 1 are both 5 and no brush pixel is expected. A side beyond the
        // surface matches no x or y, so a cut box must show no outline along the cut.
        const bool edge = x == l || x == r - 1 || y == t || y == b - 1;
        const COLORREF expected = !inside ? background : edge ? penColour : brushColour;
        ASSERT_EQ(canvas.at(x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(GdiShapes, ThinLinesStopBeforeTheirEndAndChain) {
  Canvas canvas(10, 10, background);
  POINT previous;
  withPenAndBrush(canvas.dc, 1, penColour, brushColour, [&] {
    MoveToEx(canvas.dc, 1, 1, nullptr);
    LineTo(canvas.dc, 6, 1);
    LineTo(canvas.dc, 6, 7);
    LineTo(canvas.dc, 2, 7);
    // The position handed back is the end point of the last LineTo, (2, 7), although that pixel
    // itself is not painted.
    MoveToEx(canvas.dc, 0, 0, &previous);
  });
  EXPECT_EQ(previous.x, 2);
  EXPECT_EQ(previous.y, 7);
  // The first line paints x 1 to 5 of row 1 and leaves (6, 1) to the second, which paints rows 1
  // to 6 and leaves (6, 7) to the third. That one runs left to x 3, so only (2, 7), the end of the
  // chain, stays background.
  std::string expected =
      "..........\n"
      ".######...\n"
      "......#...\n"
      "......#...\n"
      "......#...\n"
      "......#...\n"
      "......#...\n"
      "...####...\n"
      "..........\n"
      "..........\n";
  EXPECT_EQ(canvas.picture(background), expected);
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndIsSymmetric) {
  for (int size : {4, 5, 10, 11, 27, 54}) {
    for (int penWidth : {1, 3}) {
      Canvas canvas(64, 64, background);
      // The height is about half the width, and the sizes give both odd and even boxes: 4 gives 4
      // by 3, 27 gives 27 by 14. The largest, 54 by 28, ends at x 56 and y 31, clear of the
      // surface's edges even with the wider pen.
      const int l = 2, t = 3, r = l + size, b = t + size / 2 + 1;
      withPenAndBrush(canvas.dc, penWidth, penColour, brushColour,
                      [&] { Ellipse(canvas.dc, l, t, r, b); });
      // The pen is centred on the outline, so a width of 3 may reach one pixel beyond the box on
      // each side; for a width of 1 the division gives 0.
      const int margin = penWidth / 2;
      bool filled = false;
      for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
          const COLORREF c = canvas.at(x, y);
          filled = filled || c == brushColour;
          if (x < l - margin || x >= r + margin || y < t - margin || y >= b + margin) {
            ASSERT_EQ(c, background) << size << "/" << penWidth << " at " << x << "," << y;
          } else {
            // The mirror of x is l + r - 1 - x because r is exclusive: with l = 2 and r = 6,
            // column 2 pairs with 5, and the margin column 1 with 6.
            ASSERT_EQ(c, canvas.at(l + r - 1 - x, y)) << size << " mirrored at " << x << "," << y;
            ASSERT_EQ(c, canvas.at(x, t + b - 1 - y)) << size << " flipped at " << x << "," << y;
          }
        }
      }
      // In the smaller boxes the outline may leave no room for the brush, so a fill is demanded
      // only from size 10 upwards.
      if (size >= 10) {
        EXPECT_TRUE(filled) << size << "/" << penWidth;
      }
    }
  }
}

// Every shape drawn across the edges of a small surface must show exactly the part of the same
// shape drawn whole on a large surface.
TEST(GdiShapes, ShapesCutByTheEdgesShowExactlyTheirVisiblePart) {
  struct Case {
    const char* name;
    int penWidth;
    std::function<void(HDC, int)> draw;  // drawn shifted right and down by the offset
  };
  const Case cases[] = {
      {"rectangle, pen 3", 3, [](HDC dc, int o) { Rectangle(dc, o - 5, o - 4, o + 20, o + 9); }},
      {"ellipse, pen 1", 1, [](HDC dc, int o) { Ellipse(dc, o - 7, o - 9, o + 13, o + 11); }},
      {"ellipse, pen 3", 3, [](HDC dc, int o) { Ellipse(dc, o + 10, o + 4, o + 40, o + 30); }},
      {"ellipse far larger than the surface", 3,
       [](HDC dc, int o) { Ellipse(dc, o - 32, o - 24, o + 32, o + 21); }},
      {"diagonal line, pen 1", 1,
       [](HDC dc, int o) {
         MoveToEx(dc, o - 5, o - 3, nullptr);
         LineTo(dc, o + 40, o + 20);
       }},
      {"horizontal chain, pens 5", 5,
       [](HDC dc, int o) {
         MoveToEx(dc, o - 6, o + 1, nullptr);
         LineTo(dc, o + 12, o + 1);
         LineTo(dc, o + 40, o + 1);
       }},
      {"steep line, pen 4", 4,
       [](HDC dc, int o) {
         MoveToEx(dc, o + 30, o - 10, nullptr);
         LineTo(dc, o + 26, o + 40);
       }},
  };
  const int w = 32, h = 24, offset = 50;
  for (const Case& c : cases) {
    Canvas small(w, h, background);
    // With 50 pixels of room on every side the large surface measures 132 by 124, and none of the
    // shapes above reaches its edges, so nothing is cut there.
    Canvas large(w + 2 * offset, h + 2 * offset, background);
    withPenAndBrush(small.dc, c.penWidth, penColour, brushColour, [&] { c.draw(small.dc, 0); });
    withPenAndBrush(large.dc, c.penWidth, penColour, brushColour,
                    [&] { c.draw(large.dc, offset); });
    int drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(small.at(x, y), large.at(x + offset, y + offset)) << c.name << " at " << x << "," << y;
        // Counts the painted pixels, since two blank surfaces would also compare equal.
        drawn += small.at(x, y) != background;
      }
    }
    EXPECT_GT(drawn, 0) << c.name;
  }
}

// Circles whose products need more than 64 bits, seen where their edge crosses the diagonal:
// a circle's pixels are the same with x and y swapped, which a row's end off by one breaks.
TEST(GdiShapes, CirclesBeyondAnyScreenAreExactWhereTheirEdgeCurves) {
  struct Case {
    const char* name;
    int left;
    long long diameter;
  };
  // Each box puts the edge's point at 45 degrees near (128, 128).
  const Case cases[] = {
      {"60,000 pixels across", -8659, 60000},
      {"2,500,000,000 pixels across", -366116423, 2500000000},
  };
  for (const Case& c : cases) {
    const int right = static_cast<int>(c.left + c.diameter);
    for (int penWidth : {1, 3}) {
      Canvas canvas(256, 256, background);
      withPenAndBrush(canvas.dc, penWidth, penColour, brushColour,
                      [&] { Ellipse(canvas.dc, c.left, c.left, right, right); });
      int pen = 0, brush = 0, outside = 0;
      for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
          const COLORREF colour = canvas.at(x, y);
          ASSERT_EQ(colour, canvas.at(y, x)) << c.name << ", pen " << penWidth << " at " << x << "," << y;
          pen += colour == penColour;
          brush += colour == brushColour;
          outside += colour == background;
        }
      }
      EXPECT_GT(pen, 0) << c.name;
      EXPECT_GT(brush, 0) << c.name;
      EXPECT_GT(outside, 0) << c.name;
    }
  }
}

TEST(GdiShapes, WideHorizontalLineIsABandOfPenWidthRows) {
  for (int penWidth : {3, 4, 5, 6, 7}) {
    Canvas canvas(40, 20, background);
    withPenAndBrush(canvas.dc, penWidth, penColour, brushColour, [&] {
      MoveToEx(canvas.dc, 10, 10, nullptr);
      LineTo(canvas.dc, 30, 10);
    });
    int rows = 0;
    // Column 20 lies midway between the ends at 10 and 30, so the shape of the line's ends does
    // not affect the count.
    for (int y = 0; y < canvas.height; ++y) rows += canvas.at(20, y) == penColour;
    EXPECT_EQ(rows, penWidth) << "pen " << penWidth;
  }
}

// A surface remembers the rows of the large ellipses drawn into it last. Each ellipse of a
// sequence that repeats some, differs from others only in its pen, its box by a pixel or in how
// the surface cuts it, and draws more than the surface remembers, must show exactly what it
// shows on a surface that has drawn nothing before.
TEST(GdiShapes, LargeEllipsesDrawnAgainShowWhatTheyShowTheFirstTime) {
  struct Shape {
    int penWidth;
    RECT box;
  };
  const Shape shapes[] = {
      {3, {-40, -30, 200, 170}}, {1, {-40, -30, 200, 170}}, {3, {-40, -30, 200, 171}},
      {3, {-41, -30, 200, 170}}, {3, {-40, -30, 200, 170}}, {5, {10, -200, 150, 400}},
      {3, {-40, -300, 200, 170}}, {1, {-40, -30, 200, 170}}, {3, {-40, -30, 200, 170}},
  };
  const int w = 160, h = 150;
  Canvas drawnAgain(w, h, background);
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
      const Shape& s = shapes[i];
      Canvas fresh(w, h, background);
      for (Canvas* canvas : {&drawnAgain, &fresh}) {
        canvas->fill(background);
        withPenAndBrush(canvas->dc, s.penWidth, penColour, brushColour, [&] {
          Ellipse(canvas->dc, s.box.left, s.box.top, s.box.right, s.box.bottom);
        });
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(drawnAgain.at(x, y), fresh.at(x, y))
              << "round " << round << ", shape " << i << " at " << x << "," << y;
        }
      }
    }
  }
}
