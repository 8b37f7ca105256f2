#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/pictures.h"

namespace {

enum : int {
  outline, flame, flameOrange, flameYellow, flameCore, logDark, logMid, logLight, endGrain,
  endRing, ember, stoneDark, stoneMid, stoneLight, charcoal, white = 15
};

std::vector<Rgb> palette(FlameShade shade) {
  std::vector<Rgb> colours(16);
  colours[outline] = {44, 18, 6};
  // The flicker is this one entry: the three frames are otherwise the same picture.
  colours[flame] = shade == FlameShade::bright   ? Rgb{255, 0, 0}
                   : shade == FlameShade::medium ? Rgb{187, 0, 0}
                                                 : Rgb{136, 0, 0};
  colours[flameOrange] = {255, 128, 0};
  colours[flameYellow] = {255, 214, 40};
  colours[flameCore] = {254, 248, 180};
  colours[logDark] = {74, 42, 20};
  colours[logMid] = {122, 74, 36};
  colours[logLight] = {168, 110, 56};
  colours[endGrain] = {214, 172, 112};
  colours[endRing] = {156, 108, 60};
  colours[ember] = {206, 64, 8};
  colours[stoneDark] = {72, 72, 78};
  colours[stoneMid] = {120, 120, 128};
  colours[stoneLight] = {172, 172, 176};
  colours[charcoal] = {30, 24, 24};
  colours[white] = {255, 255, 255};
  return colours;
}

// One tongue of fire: round at its base, narrowing to a point that sways sideways.
Region tongue(Point base, double halfWidth, double height, double sway) {
  return [=](double x, double y) {
    double t = (base.y - y) / height;
    if (t < 0) {
      double dx = (x - base.x) / halfWidth, dy = (y - base.y) / (halfWidth * 0.6);
      return dx * dx + dy * dy <= 1;
    }
    if (t > 1) return false;
    double centre = base.x + sway * std::sin(t * 3.14159 * 0.9) * t;
    double half = halfWidth * std::pow(1 - t, 1.15) * (1 + 0.25 * std::sin(t * 3.14159));
    return std::abs(x - centre) <= half;
  };
}

struct Tongue {
  Point base;
  double halfWidth, height, sway;
};

// The whole fire at one scale: the inner colours are the same tongues, shrunk toward the base.
Region fire(const std::vector<Tongue>& tongues, double scale, double baseLift) {
  Region all = [](double, double) { return false; };
  for (const Tongue& t : tongues)
    all = unite(all, tongue({t.base.x, t.base.y - baseLift}, t.halfWidth * scale,
                            t.height * scale, t.sway * scale));
  return all;
}

// A log seen from the side, its front end cut and showing its rings.
void drawLog(Canvas& canvas, Point back, Point front, double radius) {
  double dx = front.x - back.x, dy = front.y - back.y, length = std::hypot(dx, dy);
  double nx = -dy / length, ny = dx / length;
  canvas.paint(stroke({back, front}, radius), [&](int x, int y) -> int {
    // Across the log: bark lit from above, shaded below, with a grain line along it.
    double across = ((x + 0.5 - back.x) * nx + (y + 0.5 - back.y) * ny) / radius;
    if (ny > 0) across = -across;
    double along = ((x + 0.5 - back.x) * dx + (y + 0.5 - back.y) * dy) / length;
    int groove = static_cast<int>(std::floor(along / 11)) % 3;
    if (std::abs(across - 0.15 - 0.1 * groove) < 0.08) return logDark;
    return band((across + 1) / 2, {logLight, logMid, logMid, logDark});
  }, outline, 2);
  double angle = std::atan2(dy, dx);
  canvas.paint(ellipse(front, radius * 0.55, radius, angle), [&](int x, int y) -> int {
    double d = std::hypot(x + 0.5 - front.x, (y + 0.5 - front.y) * 0.8) / radius;
    int ring = static_cast<int>(d * 5);
    return ring == 0 ? endRing : ring % 2 ? endGrain : endRing;
  }, outline, 2);
}

}  // namespace

Canvas drawBonfire(FlameShade shade) {
  Canvas canvas(185, 320, palette(shade));

  // Embers glow in the bed of the fire behind the logs.
  canvas.paint(ellipse({92, 286}, 66, 16), charcoal, outline, 2);
  for (Point glow : {Point{50, 284}, Point{78, 290}, Point{112, 288}, Point{138, 283}})
    canvas.paint(ellipse(glow, 9, 4), ember);

  const std::vector<Tongue> tongues = {
      {{92, 274}, 48, 250, 10},  {{62, 276}, 34, 185, -26}, {{124, 276}, 34, 200, 24},
      {{40, 282}, 22, 110, -20}, {{146, 282}, 22, 120, 20}, {{80, 270}, 26, 215, -18},
      {{106, 270}, 26, 225, 20},
  };
  canvas.paint(fire(tongues, 1.0, 0), flame, outline, 2);
  canvas.paint(fire(tongues, 0.78, 4), flameOrange);
  canvas.paint(fire(tongues, 0.55, 8), flameYellow);
  canvas.paint(fire(tongues, 0.32, 10), flameCore);

  // Flames that have torn loose above the fire.
  const std::vector<Tongue> wisps = {{{46, 118}, 7, 30, -6}, {{140, 96}, 6, 28, 6},
                                     {{104, 40}, 5, 22, 4}};
  for (const Tongue& w : wisps) {
    canvas.paint(tongue(w.base, w.halfWidth, w.height, w.sway), flame, outline, 2);
    canvas.paint(tongue({w.base.x, w.base.y - 2}, w.halfWidth * 0.45, w.height * 0.6, w.sway),
                 flameYellow);
  }

  drawLog(canvas, {166, 250}, {34, 292}, 15);
  drawLog(canvas, {19, 250}, {151, 292}, 15);

  // A ring of stones in front holds the fire.
  const std::vector<Point> stones = {{16, 306}, {48, 310}, {82, 311}, {116, 310}, {150, 307},
                                     {176, 303}};
  for (std::size_t i = 0; i < stones.size(); ++i) {
    Point c = stones[i];
    double rx = 18 + 3.0 * (i % 2), ry = 10;
    canvas.paint(ellipse(c, rx, ry), [&](int x, int y) -> int {
      double nx = (x + 0.5 - c.x) / rx, ny = (y + 0.5 - c.y) / ry;
      double light = -0.45 * nx - 0.75 * ny + 0.5 * std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      return light > 0.55 ? stoneLight : light > 0.05 ? stoneMid : stoneDark;
    }, outline, 2);
  }
  return canvas;
}
