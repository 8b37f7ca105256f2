// A palette-indexed picture and the few shape operations the saver's pictures are drawn with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
  std::uint8_t red, green, blue;
};

struct Point {
  double x, y;
};

// A set of pixels, asked about by pixel centre (x + 0.5, y + 0.5).
using Region = std::function<bool(double x, double y)>;
// The palette index of one pixel inside a region.
using Shader = std::function<int(int x, int y)>;

class Canvas {
 public:
  // The last palette entry is the transparent background; every pixel starts as it.
  Canvas(int width, int height, std::vector<Rgb> palette);

  int background() const { return static_cast<int>(palette.size()) - 1; }
  std::uint8_t at(int x, int y) const { return pixels[y * width + x]; }
  void set(int x, int y, int index);

  // Fills the region; with an outline index, the region's inner edge of the given width takes
  // that index instead. The canvas border does not count as an edge, so a shape cut off by the
  // border shows no outline there.
  void paint(const Region& region, const Shader& shader, int outline = -1, int outlineWidth = 1);
  void paint(const Region& region, int index, int outline = -1, int outlineWidth = 1);
  // Outlines every opaque pixel that touches the background from outside, growing the picture.
  void outlineAll(int outline);

  int width, height;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;  // top row first
};

Region ellipse(Point centre, double radiusX, double radiusY, double angle = 0);
Region circle(Point centre, double radius);
Region polygon(std::vector<Point> points);
// A closed curve through the given points (Catmull-Rom), filled.
Region smoothShape(const std::vector<Point>& points);
// A line of round ends through the points.
Region stroke(std::vector<Point> points, double radius);
Region unite(Region a, Region b);
Region intersect(Region a, Region b);
Region subtract(Region a, Region b);

// The points of a Catmull-Rom curve through `points`, closed or open.
std::vector<Point> smoothCurve(const std::vector<Point>& points, bool closed, int steps = 10);
// Maps `value` in [0, 1] to one of `indices`, evenly banded: the flat shading of pixel art.
int band(double value, const std::vector<int>& indices);
