#include "platform/soft/gdi/transfer.h"

namespace {

// How each operation combines a target pixel d with a source pixel s, whether it needs d at
// all, and whether it leaves a black target black: 0 AND s is 0.
struct CopyOp {
  static Pixel apply(Pixel, Pixel s) { return s; }
  static constexpr bool readsTarget = false;
  static constexpr bool keepsBlack = false;
};
struct AndOp {
  static Pixel apply(Pixel d, Pixel s) { return d & s; }
  static constexpr bool readsTarget = true;
  static constexpr bool keepsBlack = true;
};
struct OrOp {
  static Pixel apply(Pixel d, Pixel s) { return d | s; }
  static constexpr bool readsTarget = true;
  static constexpr bool keepsBlack = false;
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

// An operation on source pixels as they read on the target.
template <class Op, class Convert>
struct Converted {
  static constexpr bool readsTarget = Op::readsTarget;
  static constexpr bool keepsBlack = Op::keepsBlack;
  Convert convert;
  Pixel operator()(Pixel d, Pixel s) const { return Op::apply(d, convert(s)); }
};

template <class Op>
void combine(Surface& target, const RECT& area, const Surface& source, int sourceX, int sourceY,
             const TransferColours& colours) {
  PixelRows& rows = target.rows();
  if (target.monochrome() == source.monochrome()) {
    rows.combineRows(source.rows(), sourceX, sourceY, area, Converted<Op, SameFormat>{});
  } else if (target.monochrome()) {
    rows.combineRows(source.rows(), sourceX, sourceY, area,
                     Converted<Op, ColourToMono>{{colours.sourceBackground}});
  } else {
    rows.combineRows(source.rows(), sourceX, sourceY, area,
                     Converted<Op, MonoToColour>{{colours.targetBackground, colours.targetText}});
  }
}

}  // namespace

void transferArea(Surface& target, int x, int y, const Surface* source, int sourceX, int sourceY,
                  int cx, int cy, RasterOp op, const TransferColours& colours) {
  const RECT area = {x, y, x + cx, y + cy};
  switch (op) {
    case RasterOp::black:
    case RasterOp::white: {
      const Pixel fill = op == RasterOp::black ? blackPixel : whitePixel;
      for (int row = area.top; row < area.bottom; ++row) {
        target.rows().fill(row, area.left, area.right, fill);
      }
      return;
    }
    case RasterOp::copy:
      // Copies between surfaces of one format, the clear and the copy of each frame to the
      // window among them, take the pixels as they are, and whole rows take their cells.
      if (target.monochrome() == source->monochrome()) {
        return target.rows().copyRows(source->rows(), sourceX, sourceY, area);
      }
      return combine<CopyOp>(target, area, *source, sourceX, sourceY, colours);
    case RasterOp::andSource:
      return combine<AndOp>(target, area, *source, sourceX, sourceY, colours);
    case RasterOp::orSource:
      return combine<OrOp>(target, area, *source, sourceX, sourceY, colours);
  }
}
