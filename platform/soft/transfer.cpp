/*
 * Moves a rectangle of pixels between surfaces, or fills one, by raster operation. transferArea
 * fills without touching the source, copies rows directly between surfaces of one format, and
 * sends the rest through combine, which picks the conversion between monochrome and colour for
 * combineRows. Nothing here clips, so the caller must pass areas that lie within the surfaces.
 */
#include "platform/soft/transfer.h"

#include <cstring>

namespace {

struct CopyOp {
  static Pixel apply(Pixel, Pixel s) { return s; }
};
// A source pixel of 0xFFFFFF keeps the target pixel and 0x000000 clears it, so a black and white
// source works as a mask.
struct AndOp {
  static Pixel apply(Pixel d, Pixel s) { return d & s; }
};
struct OrOp {
  static Pixel apply(Pixel d, Pixel s) { return d | s; }
};

struct SameFormat {
  Pixel operator()(Pixel s) const { return s; }
};
// Only an exact match with the background becomes white: with 0xFFFFFF as background, 0xFFFFFE
// turns black.
struct ColourToMono {
  Pixel background;
  Pixel operator()(Pixel s) const { return s == background ? whitePixel : blackPixel; }
};
struct MonoToColour {
  Pixel background, text;
  Pixel operator()(Pixel s) const { return s ? background : text; }
};

// The one routine that moves rows. Rows and pixels run in the direction that reads every source
// pixel of an overlapping area before it is overwritten.
template <class Op, class Convert>
void combineRows(Surface& target, int x, int y, const Surface& source, int sourceX, int sourceY,
                 int cx, int cy, Convert convert) {
  // Moving rows 3 to 5 down to 4 to 6 must start with row 5, or row 4 would be overwritten before
  // it is read.
  const bool upward = &target == &source && y > sourceY;
  // Column order matters only when a row moves within itself; between different rows the row order
  // is enough.
  const bool leftward = &target == &source && y == sourceY && x > sourceX;
  for (int j = 0; j < cy; ++j) {
    const int row = upward ? cy - 1 - j : j;
    Pixel* d = target.rowToWrite(y + row, x, x + cx) + x;
    const Pixel* s = source.row(sourceY + row) + sourceX;
    if (leftward) {
      for (int i = cx - 1; i >= 0; --i) d[i] = Op::apply(d[i], convert(s[i]));
    } else {
      for (int i = 0; i < cx; ++i) d[i] = Op::apply(d[i], convert(s[i]));
    }
  }
}

template <class Op>
void combine(Surface& target, int x, int y, const Surface& source, int sourceX, int sourceY,
             int cx, int cy, const TransferColours& colours) {
  // A surface has the same format as itself, so a move within one surface takes this branch and
  // never converts.
  if (target.monochrome() == source.monochrome()) {
    combineRows<Op>(target, x, y, source, sourceX, sourceY, cx, cy, SameFormat{});
  } else if (target.monochrome()) {
    combineRows<Op>(target, x, y, source, sourceX, sourceY, cx, cy,
                    ColourToMono{colours.sourceBackground});
  } else {
    combineRows<Op>(target, x, y, source, sourceX, sourceY, cx, cy,
                    MonoToColour{colours.targetBackground, colours.targetText});
  }
}

}  // namespace

RECT transferArea(Surface& target, int x, int y, const Surface* source, int sourceX, int sourceY,
                  int cx, int cy, RasterOp op, const TransferColours& colours) {
  const RECT area = {x, y, x + cx, y + cy};
  const bool whole = x == 0 && y == 0 && cx == target.width() && cy == target.height();
  switch (op) {
    case RasterOp::black:
    case RasterOp::white: {
      const Pixel fill = op == RasterOp::black ? blackPixel : whitePixel;
      if (whole) {
        target.fill(fill);
        return area;
      }
      for (int j = 0; j < cy; ++j) fillSpan(target, y + j, x, x + cx, fill);
      return area;
    }
    case RasterOp::copy:
      if (target.monochrome() == source->monochrome()) {
        // The clear and the copy of each frame to the window: whole surfaces of one size.
        if (whole && source != &target && sourceX == 0 && sourceY == 0 &&
            source->width() == cx && source->height() == cy) {
          // This path returns the area that copyFrom reports, not the requested one.
          return target.copyFrom(*source);
        }
        // memmove keeps overlapping rows of one surface intact; only the row order matters.
        const bool upward = &target == source && y > sourceY;
        for (int j = 0; j < cy; ++j) {
          const int row = upward ? cy - 1 - j : j;
          // cx must not be negative here, since the byte count is computed as an unsigned size.
          std::memmove(target.rowToWrite(y + row, x, x + cx) + x,
                       source->row(sourceY + row) + sourceX, sizeof(Pixel) * cx);
        }
        return area;
      }
      combine<CopyOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return area;
    case RasterOp::andSource:
      combine<AndOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return area;
    case RasterOp::orSource:
      combine<OrOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return area;
  }
  // Reached only when op matches none of the cases above; nothing has been drawn.
  return area;
}
