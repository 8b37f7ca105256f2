// Shapes: rectangles, ellipses and lines with solid pens of any width, rasterized as horizontal
// spans. Boxes use GDI's convention: left, top, right, bottom, right and bottom exclusive. What
// they change, the rows remember.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/soft/gdi/pixel_rows.h"
#include "platform/soft/types.h"

struct ShapePaint {
  int penWidth = 1;
  Pixel pen = blackPixel;
  Pixel brush = whitePixel;
};

// One row of an ellipse: nothing when left >= right, pen on [left, right) unless framed, and
// when framed pen on [left, innerLeft), brush on [innerLeft, innerRight), pen on [innerRight,
// right).
struct EllipseRow {
  int left = 0;
  int innerLeft = 0;
  int innerRight = 0;
  int right = 0;
  bool framed = false;
};

// The rows of the large ellipses last drawn into one surface, by box, pen width and the rows
// they reach: a scene that draws the same ellipses every frame in new colours, as the shore
// does, has their rows worked out once. Large, because a small one costs little to work out and
// changes from frame to frame, as the circles do.
class EllipseMemory {
 public:
  static constexpr int fewestRows = 128;
  // Room for ellipses of up to `rows` rows, so that remembering one allocates nothing.
  void reserve(int rows);
  // The rows of the ellipse in `box` drawn with pen `penWidth` over the rows of `area`, one per
  // row from area.top: those remembered, or else those that work(rows) puts into the emptied
  // vector `rows`. For rasterEllipse, beside which it is defined.
  template <class Work>
  const std::vector<EllipseRow>& rowsOf(const RECT& box, int penWidth, const RECT& area,
                                        Work work);

 private:
  struct Shape {
    RECT box{};
    int penWidth = 0;
    RECT area{};
    std::vector<EllipseRow> rows;
  };
  // As many as a scene draws large ones, and one more; the oldest goes first.
  std::array<Shape, 4> shapes_{};
  std::size_t next_ = 0;
};

void rasterRectangle(PixelRows& rows, RECT box, const ShapePaint& paint);
// With `memory`, the rows of a large ellipse are remembered there.
void rasterEllipse(PixelRows& rows, RECT box, const ShapePaint& paint,
                   EllipseMemory* memory = nullptr);
// From `from` up to but not including `to`, as LineTo draws.
void rasterLine(PixelRows& rows, POINT from, POINT to, int penWidth, Pixel pen);
