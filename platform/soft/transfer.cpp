#include "platform/soft/transfer.h"

#include <cstring>

namespace {

struct CopyOp {
  static Pixel apply(Pixel, Pixel s) { return s; }
};
struct AndOp {
  static Pixel apply(Pixel d, Pixel s) { return d & s; }
};
struct OrOp {
  static Pixel apply(Pixel d, Pixel s) { return d | s; }
};

struct SameFormat {
  Pixel operator()(Pixel s) const { return s; }
};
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
  const bool upward = &target == &source && y > sourceY;
  const bool leftward = &target == &source && y == sourceY && x > sourceX;
  for (int j = 0; j < cy; ++j) {
    const int row = upward ? cy - 1 - j : j;
    Pixel* d = target.row(y + row) + x;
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

void transferArea(Surface& target, int x, int y, const Surface* source, int sourceX, int sourceY,
                  int cx, int cy, RasterOp op, const TransferColours& colours) {
  switch (op) {
    case RasterOp::black:
    case RasterOp::white: {
      const Pixel fill = op == RasterOp::black ? blackPixel : whitePixel;
      for (int j = 0; j < cy; ++j) fillSpan(target, y + j, x, x + cx, fill);
      return;
    }
    case RasterOp::copy:
      if (target.monochrome() == source->monochrome()) {
        // memmove keeps overlapping rows of one surface intact; only the row order matters.
        const bool upward = &target == source && y > sourceY;
        for (int j = 0; j < cy; ++j) {
          const int row = upward ? cy - 1 - j : j;
          std::memmove(target.row(y + row) + x, source->row(sourceY + row) + sourceX,
                       sizeof(Pixel) * cx);
        }
        return;
      }
      combine<CopyOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return;
    case RasterOp::andSource:
      combine<AndOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return;
    case RasterOp::orSource:
      combine<OrOp>(target, x, y, *source, sourceX, sourceY, cx, cy, colours);
      return;
  }
}
