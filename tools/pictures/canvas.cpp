/*
 * Draws pictures by asking shapes about points. The shape functions return closures that say
 * whether a point lies inside, and unite, intersect and subtract nest them into larger ones.
 * Canvas::paint samples such a closure at pixel centres, lets a shader or outline index choose the
 * colour, and stores it through set. The last palette entry doubles as the background, which the
 * constructor enforces and outlineAll relies on to tell picture from empty space.
 */
#include "tools/pictures/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

Canvas::Canvas(int width, int height, std::vector<Rgb> palette)
    : width(width), height(height), palette(std::move(palette)) {
  // The parameter of the same name has been moved from by now, so the checks must go through
  // this->palette. The palette must hold at least one entry, because back() is read first.
  const Rgb& last = this->palette.back();
  if (last.red != 255 || last.green != 255 || last.blue != 255)
    throw std::logic_error("the last palette entry must be white");
  // White anywhere else would be left out as if it were background.
  for (std::size_t i = 0; i + 1 < this->palette.size(); ++i) {
    const Rgb& c = this->palette[i];
    if (c.red == 255 && c.green == 255 && c.blue == 255)
      throw std::logic_error("only the last palette entry may be white");
  }
  pixels.assign(static_cast<std::size_t>(width) * height, static_cast<std::uint8_t>(background()));
}

// Drawing may spill over the border: such pixels are dropped before the index is even looked at.
// On the canvas, an index outside the palette throws.
void Canvas::set(int x, int y, int index) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  if (index < 0 || index >= static_cast<int>(palette.size()))
    throw std::logic_error("palette index out of range");
  pixels[y * width + x] = static_cast<std::uint8_t>(index);
}

void Canvas::paint(const Region& region, const Shader& shader, int outline, int outlineWidth) {
  // The region is sampled once per pixel into a mask, so the edge search below reads neighbours
  // from the mask and need not call the closure again.
  std::vector<char> inside(pixels.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) inside[y * width + x] = region(x + 0.5, y + 0.5);
  auto in = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return true;
    return inside[y * width + x] != 0;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!inside[y * width + x]) continue;
      bool edge = false;
      // Distance is counted in steps along rows and columns, so the tested neighbourhood is a
      // diamond: at width 2 the offsets (2, 0) and (1, 1) count, but (2, 1) does not. A negative
      // outline skips the search.
      for (int dy = -outlineWidth; dy <= outlineWidth && !edge && outline >= 0; ++dy)
        for (int dx = -outlineWidth; dx <= outlineWidth && !edge; ++dx)
          if (std::abs(dx) + std::abs(dy) <= outlineWidth && !in(x + dx, y + dy)) edge = true;
      int index = edge ? outline : shader(x, y);
      // A shader may return a negative index to leave the pixel as it was.
      if (index >= 0) set(x, y, index);
    }
}

void Canvas::paint(const Region& region, int index, int outline, int outlineWidth) {
  paint(region, [index](int, int) { return index; }, outline, outlineWidth);
}

void Canvas::outlineAll(int outline) {
  // Neighbours are judged from this copy. Reading the live pixels would make each new outline
  // pixel look opaque, and the outline would run on across the background in scan order.
  std::vector<std::uint8_t> before = pixels;
  const int back = background();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (before[y * width + x] != back) continue;
      const int near[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (auto& n : near) {
        int nx = x + n[0], ny = y + n[1];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        if (before[ny * width + nx] != back) {
          set(x, y, outline);
          break;
        }
      }
    }
}

// The offset is turned into the ellipse's own axes, u along radiusX and v along radiusY. With y
// pointing down, an angle of a quarter turn makes radiusX run vertically. Both radii must be
// non-zero, as they divide.
Region ellipse(Point centre, double radiusX, double radiusY, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return [=](double x, double y) {
    double dx = x - centre.x, dy = y - centre.y;
    double u = dx * c + dy * s, v = -dx * s + dy * c;
    return (u * u) / (radiusX * radiusX) + (v * v) / (radiusY * radiusY) <= 1.0;
  };
}

Region circle(Point centre, double radius) { return ellipse(centre, radius, radius); }

// Needs at least one point. The bounding box turns away far points before the edge loop runs.
Region polygon(std::vector<Point> points) {
  double top = points[0].y, bottom = points[0].y, left = points[0].x, right = points[0].x;
  for (const Point& p : points) {
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    left = std::min(left, p.x), right = std::max(right, p.x);
  }
  return [points = std::move(points), top, bottom, left, right](double x, double y) {
    if (y < top || y > bottom || x < left || x > right) return false;
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      // Even-odd rule: each edge crossed to the right of the point flips the answer. For the edge
      // (0, 0) to (10, 10) at y = 5 the crossing is x = 5, so x = 3 flips and x = 7 does not.
      // Horizontal edges fail the first test, so the division never meets zero.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
}

std::vector<Point> smoothCurve(const std::vector<Point>& points, bool closed, int steps) {
  std::vector<Point> out;
  const int n = static_cast<int>(points.size());
  auto at = [&](int i) {
    // The second modulo is needed because % keeps the sign: for i = -1 and n = 5 it turns -1 into
    // 4.
    if (closed) return points[((i % n) + n) % n];
    return points[std::clamp(i, 0, n - 1)];
  };
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // At t = 0 blend returns p1 exactly, so the curve passes through the given points. t stops
    // short of 1, since the next segment supplies that point; an open curve has no next one and
    // appends its last point afterwards. Three open points at 6 steps give 13.
    for (int k = 0; k < steps; ++k) {
      double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  if (!closed) out.push_back(points.back());
  return out;
}

Region smoothShape(const std::vector<Point>& points) { return polygon(smoothCurve(points, true)); }

Region stroke(std::vector<Point> points, double radius) {
  return [points = std::move(points), radius](double x, double y) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      // The last point is paired with itself, a segment of length zero that acts as a disc, so a
      // single point draws a dot.
      const Point& b = i + 1 < points.size() ? points[i + 1] : points[i];
      double vx = b.x - a.x, vy = b.y - a.y, wx = x - a.x, wy = y - a.y;
      double length = vx * vx + vy * vy;
      // Clamping t to the segment's ends is what makes the ends round.
      double t = length > 0 ? std::clamp((wx * vx + wy * vy) / length, 0.0, 1.0) : 0.0;
      double dx = wx - t * vx, dy = wy - t * vy;
      if (dx * dx + dy * dy <= radius * radius) return true;
    }
    return false;
  };
}

Region unite(Region a, Region b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Region intersect(Region a, Region b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && b(x, y); };
}

Region subtract(Region a, Region b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

int band(double value, const std::vector<int>& indices) {
  const int n = static_cast<int>(indices.size());
  // With four indices, 0.6 gives floor(2.4) = 2, while 1.0 gives 4, one past the end, which the
  // min below pulls back to 3. The list must not be empty.
  int i = static_cast<int>(std::floor(std::clamp(value, 0.0, 1.0) * n));
  return indices[std::min(i, n - 1)];
}
