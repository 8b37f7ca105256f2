#include "platform/soft/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Callers clip rows; `paintSpan` clips columns; everything below works on visible spans only.

namespace {

constexpr RECT nothing = {0, 0, 0, 0};

void paintSpan(Surface& surface, int y, int left, int right, Pixel pixel) {
  left = std::max(left, 0);
  right = std::min(right, surface.width());
  if (left < right) fillSpan(surface, y, left, right, pixel);
}

RECT clippedArea(const Surface& surface, RECT area) {
  return surface.clip(area) ? area : nothing;
}

// One row of a shape: [left, right), empty when left >= right.
struct Span {
  int left = 0;
  int right = 0;
  bool empty() const { return left >= right; }
};

// The single point generator for ellipses, shared by fill and outline so that the two cannot
// disagree at the edge: the pixels of row y whose centres lie inside the ellipse inscribed in
// `box`.
Span ellipseSpan(const RECT& box, int y) {
  const double rx = (box.right - box.left) / 2.0;
  const double ry = (box.bottom - box.top) / 2.0;
  if (rx <= 0 || ry <= 0 || y < box.top || y >= box.bottom) return {};
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double dy = (y + 0.5 - cy) / ry;
  const double reach = 1.0 - dy * dy;
  if (reach < 0) return {};
  const double half = rx * std::sqrt(reach);
  // Pixel x is inside when |x + 0.5 - cx| <= half.
  Span s{static_cast<int>(std::ceil(cx - half - 0.5)),
         static_cast<int>(std::floor(cx + half - 0.5)) + 1};
  return s;
}

RECT inflate(RECT box, int by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

}  // namespace

RECT rasterRectangle(Surface& surface, RECT box, const ShapePaint& paint) {
  const int half = paint.penWidth / 2;
  const RECT outer = inflate(box, half);
  const RECT inner = inflate(box, half - paint.penWidth);
  const RECT area = clippedArea(surface, outer);
  for (int y = area.top; y < area.bottom; ++y) {
    if (y < inner.top || y >= inner.bottom || inner.left >= inner.right) {
      paintSpan(surface, y, outer.left, outer.right, paint.pen);
      continue;
    }
    paintSpan(surface, y, outer.left, inner.left, paint.pen);
    paintSpan(surface, y, inner.left, inner.right, paint.brush);
    paintSpan(surface, y, inner.right, outer.right, paint.pen);
  }
  return area;
}

RECT rasterEllipse(Surface& surface, RECT box, const ShapePaint& paint) {
  const int half = paint.penWidth / 2;
  const RECT outer = inflate(box, half);
  const RECT area = clippedArea(surface, outer);
  if (paint.penWidth <= 1) {
    // A thin outline: in each row the edge pixels, widened to meet the edges of the rows above
    // and below so that the outline stays connected where the curve is flat.
    for (int y = area.top; y < area.bottom; ++y) {
      const Span s = ellipseSpan(outer, y);
      if (s.empty()) continue;
      const Span above = ellipseSpan(outer, y - 1);
      const Span below = ellipseSpan(outer, y + 1);
      if (above.empty() || below.empty()) {
        paintSpan(surface, y, s.left, s.right, paint.pen);
        continue;
      }
      const int innerLeft = std::min(std::max({above.left, below.left, s.left + 1}), s.right);
      const int innerRight = std::max(std::min({above.right, below.right, s.right - 1}), innerLeft);
      paintSpan(surface, y, s.left, innerLeft, paint.pen);
      paintSpan(surface, y, innerLeft, innerRight, paint.brush);
      paintSpan(surface, y, innerRight, s.right, paint.pen);
    }
    return area;
  }
  const RECT inner = inflate(box, half - paint.penWidth);
  for (int y = area.top; y < area.bottom; ++y) {
    const Span s = ellipseSpan(outer, y);
    if (s.empty()) continue;
    const Span in = ellipseSpan(inner, y);
    if (in.empty()) {
      paintSpan(surface, y, s.left, s.right, paint.pen);
      continue;
    }
    paintSpan(surface, y, s.left, in.left, paint.pen);
    paintSpan(surface, y, in.left, in.right, paint.brush);
    paintSpan(surface, y, in.right, s.right, paint.pen);
  }
  return area;
}

namespace {

// A one-pixel line by Bresenham's rule, without its end point.
RECT thinLine(Surface& surface, POINT from, POINT to, Pixel pen) {
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  if (dy == 0) {
    const RECT area = clippedArea(surface, {std::min(from.x, to.x + 1), from.y,
                                            std::max(from.x + 1, to.x), from.y + 1});
    if (area.left < area.right && from.x != to.x) {
      const int left = stepX > 0 ? from.x : to.x + 1;
      const int right = stepX > 0 ? to.x : from.x + 1;
      paintSpan(surface, from.y, left, right, pen);
    }
    return area;
  }
  RECT area = clippedArea(surface, {std::min(from.x, to.x), std::min(from.y, to.y),
                                    std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1});
  int x = from.x;
  int y = from.y;
  const int steps = std::max(dx, dy);
  int error = (dx > dy ? dx : -dy) / 2;
  for (int i = 0; i < steps; ++i) {
    if (x >= 0 && y >= 0 && x < surface.width() && y < surface.height()) surface.row(y)[x] = pen;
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
  return area;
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

RECT wideLine(Surface& surface, POINT from, POINT to, int penWidth, Pixel pen) {
  const double radius = penWidth / 2.0;
  const int reach = static_cast<int>(std::ceil(radius));
  const RECT area = clippedArea(
      surface, {std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                std::max(from.x, to.x) + reach + 1, std::max(from.y, to.y) + reach + 1});
  for (int y = area.top; y < area.bottom; ++y) {
    double left, right;
    if (!capsuleRow(from, to, radius, y, left, right)) continue;
    const double first = std::ceil(std::max(left, -1.0));
    const double last = std::floor(std::min(right, static_cast<double>(surface.width())));
    paintSpan(surface, y, static_cast<int>(first), static_cast<int>(last) + 1, pen);
  }
  return area;
}

}  // namespace

RECT rasterLine(Surface& surface, POINT from, POINT to, int penWidth, Pixel pen) {
  return penWidth <= 1 ? thinLine(surface, from, to, pen)
                       : wideLine(surface, from, to, penWidth, pen);
}
