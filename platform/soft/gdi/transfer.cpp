#include "platform/soft/gdi/transfer.h"

#include <cstring>

namespace {

// How each operation combines a target pixel d with a source pixel s, and what it makes of a
// target that is black: 0 AND s is 0, 0 OR s is s.
enum class OnBlack { staysBlack, takesSource };

struct CopyOp {
  static Pixel apply(Pixel, Pixel s) { return s; }
  static constexpr bool readsTarget = false;
  static constexpr OnBlack onBlack = OnBlack::takesSource;
};
struct AndOp {
  static Pixel apply(Pixel d, Pixel s) { return d & s; }
  static constexpr bool readsTarget = true;
  static constexpr OnBlack onBlack = OnBlack::staysBlack;
};
struct OrOp {
  static Pixel apply(Pixel d, Pixel s) { return d | s; }
  static constexpr bool readsTarget = true;
  static constexpr OnBlack onBlack = OnBlack::takesSource;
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

// One row of two different surfaces: [left, right) of `d`'s row y from `s`, which starts at
// `left`. Runs of solid black cells in the target are not read: AND leaves them, OR and copy
// write the source there.
template <class Op, class Convert>
void combineRow(Surface& target, int y, int left, int right, const Pixel* s, Convert convert) {
  const auto overwrite = [&](int runLeft, int runRight) {
    Pixel* d = target.rowToOverwrite(y, runLeft, runRight);
    for (int x = runLeft; x < runRight; ++x) d[x] = convert(s[x - left]);
  };
  if (!Op::readsTarget) return overwrite(left, right);
  target.forEachRunByBlack(y, left, right, [&](int runLeft, int runRight, bool black) {
    if (black && Op::onBlack == OnBlack::staysBlack) return;
    if (black) return overwrite(runLeft, runRight);
    Pixel* d = target.rowToWrite(y, runLeft, runRight);
    for (int x = runLeft; x < runRight; ++x) d[x] = Op::apply(d[x], convert(s[x - left]));
  });
}

// The one routine that moves rows. Within one surface, rows and pixels run in the direction that
// reads every source pixel of an overlapping area before it is overwritten.
template <class Op, class Convert>
void combineRows(Surface& target, int x, int y, const Surface& source, int sourceX, int sourceY,
                 int cx, int cy, Convert convert) {
  if (&target != &source) {
    for (int j = 0; j < cy; ++j)
      combineRow<Op>(target, y + j, x, x + cx, source.row(sourceY + j) + sourceX, convert);
    return;
  }
  const bool upward = y > sourceY;
  const bool leftward = y == sourceY && x > sourceX;
  for (int j = 0; j < cy; ++j) {
    const int row = upward ? cy - 1 - j : j;
    const Pixel* s = source.row(sourceY + row) + sourceX;
    Pixel* d = target.rowToWrite(y + row, x, x + cx) + x;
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
          return target.copyFrom(*source);
        }
        // memmove keeps overlapping rows of one surface intact; only the row order matters. The
        // source row is read first, so that writing out its cells cannot overwrite the target.
        const bool upward = &target == source && y > sourceY;
        for (int j = 0; j < cy; ++j) {
          const int row = upward ? cy - 1 - j : j;
          const Pixel* s = source->row(sourceY + row) + sourceX;
          Pixel* d = &target == source ? target.rowToWrite(y + row, x, x + cx)
                                       : target.rowToOverwrite(y + row, x, x + cx);
          std::memmove(d + x, s, sizeof(Pixel) * cx);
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
  return area;
}
