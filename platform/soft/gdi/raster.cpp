#include "platform/soft/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/soft/gdi/unsigned128.h"

// Callers clip rows; `paintSpan` clips columns; everything below works on visible spans only.

namespace {

constexpr RECT nothing = {0, 0, 0, 0};

void paintSpan(PixelRows& rows, int y, int left, int right, Pixel pixel) {
  left = std::max(left, 0);
  right = std::min(right, rows.width());
  if (left < right) rows.fill(y, left, right, pixel);
}

// A row of a framed shape: pen on [left, innerLeft), brush on [innerLeft, innerRight), pen on
// [innerRight, right), the three side by side. When pen and brush are one colour the row is one
// span, which leaves the cells that it covers whole solid.
void paintFramedSpan(PixelRows& rows, int y, int left, int innerLeft, int innerRight, int right,
                     const ShapePaint& paint) {
  if (paint.pen == paint.brush) {
    paintSpan(rows, y, std::min(left, innerLeft), std::max(right, innerRight), paint.pen);
    return;
  }
  paintSpan(rows, y, left, innerLeft, paint.pen);
  paintSpan(rows, y, innerLeft, innerRight, paint.brush);
  paintSpan(rows, y, innerRight, right, paint.pen);
}

RECT clippedArea(const PixelRows& rows, RECT area) {
  return rows.clip(area) ? area : nothing;
}

// One row of a shape: [left, right), empty when left >= right.
struct Span {
  int left = 0;
  int right = 0;
  bool empty() const { return left >= right; }
};

// Where the roots of one ellipse's last row were found. A row's roots lie close to its
// neighbour's, so a shape drawn row by row starts each search there instead of at a square root.
struct RootHints {
  long long row = -1;
  long long rowBelowCentre = -1;
};

// Largest k >= 0 with d * k * k <= n, for n >= 0 and d > 0, also left in `hint`. From a hint a
// few steps find it; otherwise the estimate is within one of the answer, and the corrections make
// it exact. Wide is Unsigned128 for any box, long long for the boxes of any screen (see
// ellipseSpan), where the 128-bit arithmetic and the long double conversions would cost more
// than the rest of a row.
template <class Wide>
long long floorRootOfQuotient(Wide n, Wide d, long long& hint) {
  long long k = hint;
  for (int step = 0; k >= 0 && step < 4; ++step) {
    if (d * k * k > n) {
      --k;
    } else if (d * (k + 1) * (k + 1) <= n) {
      ++k;
    } else {
      return hint = k;
    }
  }
  using Real = std::conditional_t<std::is_same_v<Wide, long long>, double, long double>;
  k = static_cast<long long>(std::sqrt(static_cast<Real>(n) / static_cast<Real>(d)));
  while (k > 0 && d * k * k > n) --k;
  while (d * (k + 1) * (k + 1) <= n) ++k;
  return hint = k;
}

// The half-width, in doubled coordinates, of the row at doubled distance yy from the centre;
// negative when the row holds no pixel.
template <class Wide>
long long ellipseReach(long long a, long long b, long long yy, RootHints& hints) {
  const Wide a2 = static_cast<Wide>(a) * a;
  const Wide b2 = static_cast<Wide>(b) * b;
  long long reach = -1;
  if (yy <= b) {
    reach = floorRootOfQuotient<Wide>(a2 * (b2 - static_cast<Wide>(yy) * yy), b2, hints.row) + 1;
  }
  const long long y1 = yy - 1;
  if (y1 <= b) {
    reach = std::max(reach, floorRootOfQuotient<Wide>(a2 * (b2 - static_cast<Wide>(y1) * y1), b2,
                                                      hints.rowBelowCentre));
  }
  return reach;
}

// Below this, (A + 2)² (B + 2)², and with it every product ellipseReach forms, fits in 64 bits.
constexpr long long smallEllipseProduct = 1LL << 30;

// The single point generator for ellipses, shared by fill and outline so that the two cannot
// disagree at the edge. In doubled coordinates about the centre of the box's pixels, with
// A = width - 1 and B = height - 1, F(X, Y) = B²X² + A²Y² - A²B² is negative inside the curve
// through the outermost pixel centres. Pixel (X, Y) belongs to the ellipse when the midpoint
// towards the centre, beside it or below it, is not outside: F(X - 1, Y) <= 0 or F(X, Y - 1) <= 0.
Span ellipseSpan(const RECT& box, int y, RootHints& hints) {
  const long long width = static_cast<long long>(box.right) - box.left;
  const long long height = static_cast<long long>(box.bottom) - box.top;
  if (width <= 0 || height <= 0 || y < box.top || y >= box.bottom) return {};
  if (width == 1 && height == 1) return {};
  if (width == 1 || height == 1) return {box.left, box.right};
  const long long a = width - 1;
  const long long b = height - 1;
  const long long yy = std::llabs(2LL * (y - box.top) - b);
  const bool small = a < smallEllipseProduct && b < smallEllipseProduct &&
                     (a + 2) * (b + 2) < smallEllipseProduct;
  long long reach = small ? ellipseReach<long long>(a, b, yy, hints)
                          : ellipseReach<Unsigned128>(a, b, yy, hints);
  reach = std::min(reach, a);
  if ((reach - a) % 2 != 0) --reach;  // X has the parity of A
  if (reach < 0) return {};
  return {static_cast<int>(box.left + (a - reach) / 2), static_cast<int>(box.left + (a + reach) / 2 + 1)};
}

Span ellipseSpan(const RECT& box, int y) {
  RootHints none;
  return ellipseSpan(box, y, none);
}

RECT inflate(RECT box, int by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// A one-pixel line by Bresenham's rule, without its end point.
void thinLine(PixelRows& rows, POINT from, POINT to, Pixel pen) {
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  const RECT area = clippedArea(rows, {std::min(from.x, to.x), std::min(from.y, to.y),
                                       std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1});
  if (area.left >= area.right) return;
  if (dy == 0) {
    // The common case, every curtain line: one span.
    const int left = stepX > 0 ? from.x : to.x + 1;
    const int right = stepX > 0 ? to.x : from.x + 1;
    paintSpan(rows, from.y, left, right, pen);
    return;
  }
  int x = from.x;
  int y = from.y;
  const int steps = std::max(dx, dy);
  int error = (dx > dy ? dx : -dy) / 2;
  for (int i = 0; i < steps; ++i) {
    if (x >= 0 && y >= 0 && x < rows.width() && y < rows.height()) rows.fill(y, x, x + 1, pen);
    const int e = error;
    if (e > -dx) {
      error -= dy;
      x += stepX;
    }
    if (e < dy) {
      error += dx;
      y += stepY;
    }
  }
}

// A wide pen lays down, at every point of its path, the disc that Ellipse gives for a
// penWidth x penWidth box around the point (for an even width the extra row and column lie
// above and left). Its row k covers [x + left, x + right) on row y + k - penWidth / 2.
Span penDiscRow(int penWidth, int k) {
  const int half = penWidth / 2;
  return ellipseSpan({-half, -half, penWidth - half, penWidth - half}, k - half);
}

// The x extent, both ends included, of the path from `from` to `to` on row y of a line, or
// false when the path does not reach the row.
bool pathRun(POINT from, POINT to, int y, int& first, int& last) {
  if (y < std::min(from.y, to.y) || y > std::max(from.y, to.y)) return false;
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  if (dy == 0) {
    first = std::min(from.x, to.x);
    last = std::max(from.x, to.x);
    return true;
  }
  const double slope = static_cast<double>(dx) / dy;  // x per row
  const double centre = from.x + (y - from.y) * slope;
  if (std::abs(dx) <= std::abs(dy)) {
    first = last = static_cast<int>(std::lround(centre));
    return true;
  }
  const double reach = std::abs(slope) / 2;
  first = std::max(static_cast<int>(std::ceil(centre - reach)), std::min(from.x, to.x));
  last = std::min(static_cast<int>(std::ceil(centre + reach)) - 1, std::max(from.x, to.x));
  return first <= last;
}

// The interval of x on row y within `radius` of the segment from p to q: the union of the two
// round caps and the band along the segment, which is one interval since the shape is convex.
bool capsuleRow(POINT p, POINT q, double radius, int y, double& left, double& right) {
  left = 1e18;
  right = -1e18;
  auto addDisc = [&](POINT c) {
    const double d = y - c.y;
    const double reach = radius * radius - d * d;
    if (reach < 0) return;
    const double h = std::sqrt(reach);
    left = std::min(left, c.x - h);
    right = std::max(right, c.x + h);
  };
  addDisc(p);
  addDisc(q);
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double length = std::hypot(dx, dy);
  if (length > 0) {
    // along(x) = ((x - p.x) dx + (y - p.y) dy) / length in [0, length];
    // across(x) = ((x - p.x)(-dy) + (y - p.y) dx) / length in [-radius, radius].
    double lo = -1e18, hi = 1e18;
    auto limit = [&](double slope, double offset, double min, double max) {
      // min <= slope * x + offset <= max
      if (slope == 0) {
        if (offset < min || offset > max) hi = lo - 1;
        return;
      }
      double a = (min - offset) / slope, b = (max - offset) / slope;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    const double ry = y - p.y;
    limit(dx / length, (-p.x * dx + ry * dy) / length, 0, length);
    limit(-dy / length, (p.x * dy + ry * dx) / length, -radius, radius);
    if (lo <= hi) {
      left = std::min(left, lo);
      right = std::max(right, hi);
    }
  }
  return left <= right;
}

// A slanted wide line is the band within half the pen's width of the segment, with round ends.
void slantedWideLine(PixelRows& rows, POINT from, POINT to, int penWidth, Pixel pen) {
  const double radius = penWidth / 2.0;
  const int reach = static_cast<int>(std::ceil(radius));
  const RECT area = clippedArea(
      rows, {std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
             std::max(from.x, to.x) + reach + 1, std::max(from.y, to.y) + reach + 1});
  for (int y = area.top; y < area.bottom; ++y) {
    double left, right;
    if (!capsuleRow(from, to, radius, y, left, right)) continue;
    const double first = std::ceil(std::max(left, -1.0));
    const double last = std::floor(std::min(right, static_cast<double>(rows.width())));
    paintSpan(rows, y, static_cast<int>(first), static_cast<int>(last) + 1, pen);
  }
}

// The pen swept along the path, both end points included.
void wideLine(PixelRows& rows, POINT from, POINT to, int penWidth, Pixel pen) {
  if (from.x != to.x && from.y != to.y) return slantedWideLine(rows, from, to, penWidth, pen);
  const int half = penWidth / 2;
  const RECT area = clippedArea(
      rows, {std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
             std::max(from.x, to.x) + penWidth - half, std::max(from.y, to.y) + penWidth - half});
  for (int y = area.top; y < area.bottom; ++y) {
    int left = area.right;
    int right = area.left;
    for (int k = 0; k < penWidth; ++k) {
      int first, last;
      if (!pathRun(from, to, y - (k - half), first, last)) continue;
      const Span disc = penDiscRow(penWidth, k);
      if (disc.empty()) continue;
      left = std::min(left, first + disc.left);
      right = std::max(right, last + disc.right);
    }
    paintSpan(rows, y, left, right, pen);
  }
}

// A wide outline is the pen swept along the frame through the box's outermost pixels.
void wideRectangle(PixelRows& rows, RECT box, const ShapePaint& paint) {
  const int half = paint.penWidth / 2;
  const int inset = paint.penWidth - half;
  const RECT inner = clippedArea(rows, {box.left + inset, box.top + inset,
                                        box.right - 1 - half, box.bottom - 1 - half});
  for (int y = inner.top; y < inner.bottom; ++y) {
    paintSpan(rows, y, inner.left, inner.right, paint.brush);
  }
  const POINT corners[] = {{box.left, box.top}, {box.right - 1, box.top},
                           {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
  for (int i = 0; i < 4; ++i) {
    wideLine(rows, corners[i], corners[(i + 1) % 4], paint.penWidth, paint.pen);
  }
}

}  // namespace

void rasterRectangle(PixelRows& rows, RECT box, const ShapePaint& paint) {
  if (paint.penWidth > 1) return wideRectangle(rows, box, paint);
  const RECT area = clippedArea(rows, box);
  for (int y = area.top; y < area.bottom; ++y) {
    if (y == box.top || y == box.bottom - 1) {
      paintSpan(rows, y, box.left, box.right, paint.pen);
      continue;
    }
    paintFramedSpan(rows, y, box.left, box.left + 1, std::max(box.right - 1, box.left + 1),
                    box.right, paint);
  }
}

namespace {

// Calls each(y, row) for every row of `area` that the ellipse in `box` with pen `penWidth`
// reaches, top first.
template <class Each>
void forEachEllipseRow(RECT box, int penWidth, const RECT& area, Each each) {
  const int half = penWidth / 2;
  const RECT outer = inflate(box, half);
  if (penWidth <= 1) {
    // A thin outline: in each row the edge pixels, widened to meet the edges of the rows above
    // and below so that the outline stays connected where the curve is flat. Each row's span is
    // computed once and handed on.
    RootHints hints;
    Span above = ellipseSpan(outer, area.top - 1, hints);
    Span row = ellipseSpan(outer, area.top, hints);
    for (int y = area.top; y < area.bottom; ++y) {
      const Span below = ellipseSpan(outer, y + 1, hints);
      if (!row.empty() && (above.empty() || below.empty())) {
        each(y, EllipseRow{row.left, row.right, row.right, row.right, false});
      } else if (!row.empty()) {
        const int innerLeft = std::min(std::max({above.left, below.left, row.left + 1}), row.right);
        const int innerRight =
            std::max(std::min({above.right, below.right, row.right - 1}), innerLeft);
        each(y, EllipseRow{row.left, innerLeft, innerRight, row.right, true});
      }
      above = row;
      row = below;
    }
    return;
  }
  const RECT inner = inflate(box, half - penWidth);
  RootHints outerHints;
  RootHints innerHints;
  for (int y = area.top; y < area.bottom; ++y) {
    const Span s = ellipseSpan(outer, y, outerHints);
    if (s.empty()) continue;
    const Span in = ellipseSpan(inner, y, innerHints);
    if (in.empty()) {
      each(y, EllipseRow{s.left, s.right, s.right, s.right, false});
    } else {
      each(y, EllipseRow{s.left, in.left, in.right, s.right, true});
    }
  }
}

void paintEllipseRow(PixelRows& rows, int y, const EllipseRow& row, const ShapePaint& paint) {
  if (row.left >= row.right) return;
  if (row.framed) {
    paintFramedSpan(rows, y, row.left, row.innerLeft, row.innerRight, row.right, paint);
  } else {
    paintSpan(rows, y, row.left, row.right, paint.pen);
  }
}

}  // namespace

template <class Work>
const std::vector<EllipseRow>& EllipseMemory::rowsOf(const RECT& box, int penWidth,
                                                     const RECT& area, Work work) {
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (const Shape& shape : shapes_) {
    if (shape.penWidth == penWidth && same(shape.box, box) && same(shape.area, area)) {
      return shape.rows;
    }
  }
  Shape& shape = shapes_[next_];
  next_ = (next_ + 1) % shapes_.size();
  shape.box = box;
  shape.penWidth = penWidth;
  shape.area = area;
  shape.rows.clear();
  work(shape.rows);
  return shape.rows;
}

void EllipseMemory::reserve(int rows) {
  if (rows < fewestRows) return;
  for (Shape& shape : shapes_) shape.rows.reserve(static_cast<std::size_t>(rows));
}

void rasterEllipse(PixelRows& rows, RECT box, const ShapePaint& paint, EllipseMemory* memory) {
  // An empty box draws nothing, whatever the pen.
  if (box.left >= box.right || box.top >= box.bottom) return;
  const RECT area = clippedArea(rows, inflate(box, paint.penWidth / 2));
  if (!memory || area.bottom - area.top < EllipseMemory::fewestRows) {
    forEachEllipseRow(box, paint.penWidth, area, [&](int y, const EllipseRow& row) {
      paintEllipseRow(rows, y, row, paint);
    });
    return;
  }
  // Rows the ellipse does not reach are kept as nothing, so that each row has its place.
  const std::vector<EllipseRow>& remembered =
      memory->rowsOf(box, paint.penWidth, area, [&](std::vector<EllipseRow>& into) {
        into.resize(static_cast<std::size_t>(area.bottom - area.top));
        forEachEllipseRow(box, paint.penWidth, area,
                          [&](int y, const EllipseRow& row) { into[y - area.top] = row; });
      });
  for (int y = area.top; y < area.bottom; ++y) {
    paintEllipseRow(rows, y, remembered[y - area.top], paint);
  }
}

void rasterLine(PixelRows& rows, POINT from, POINT to, int penWidth, Pixel pen) {
  if (penWidth <= 1) return thinLine(rows, from, to, pen);
  wideLine(rows, from, to, penWidth, pen);
}
