#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/pictures.h"

namespace {

enum : int {
  outline, featherLight, featherMid, featherShade, featherDeep, robeLight, robeMid, robeShade,
  robeDeep, skinLight, skin, skinShade, hairLight, hair, hairShade, gold, goldLight, goldDark,
  cloudLight, cloudMid, cloudShade, eye, blush, white = 255
};

std::vector<Rgb> palette() {
  std::vector<Rgb> colours(256, Rgb{0, 0, 0});
  colours[outline] = {30, 30, 62};
  colours[featherLight] = {250, 248, 240};
  colours[featherMid] = {222, 222, 234};
  colours[featherShade] = {178, 184, 210};
  colours[featherDeep] = {132, 140, 180};
  colours[robeLight] = {236, 240, 252};
  colours[robeMid] = {196, 206, 236};
  colours[robeShade] = {148, 160, 208};
  colours[robeDeep] = {106, 114, 170};
  colours[skinLight] = {252, 222, 196};
  colours[skin] = {236, 188, 156};
  colours[skinShade] = {196, 138, 112};
  colours[hairLight] = {252, 222, 120};
  colours[hair] = {226, 174, 64};
  colours[hairShade] = {168, 116, 36};
  colours[gold] = {255, 210, 60};
  colours[goldLight] = {255, 244, 160};
  colours[goldDark] = {196, 140, 20};
  colours[cloudLight] = {214, 224, 244};
  colours[cloudMid] = {172, 186, 220};
  colours[cloudShade] = {128, 142, 190};
  colours[eye] = {60, 40, 50};
  colours[blush] = {244, 160, 150};
  colours[white] = {255, 255, 255};
  return colours;
}

constexpr double degrees = 3.14159265358979 / 180;

// One long feather pointing from `root` at `angle`, lit on its upper side.
void feather(Canvas& canvas, Point root, double angle, double length, double halfWidth,
             int light, int shade) {
  const double c = std::cos(angle), s = std::sin(angle);
  const Point centre{root.x + c * length / 2, root.y + s * length / 2};
  canvas.paint(ellipse(centre, length / 2, halfWidth, angle), [&](int x, int y) -> int {
    double v = -(x + 0.5 - centre.x) * s + (y + 0.5 - centre.y) * c;
    // The upper side is the one facing up the screen, whichever way the feather points.
    bool upper = (c >= 0) ? v < 0 : v > 0;
    return upper ? light : shade;
  }, outline);
}

// A wing as three rows of feathers fanned out from the shoulder, the longest at the back.
void wing(Canvas& canvas, Point root, double from, double to, double reach, int count) {
  struct Row {
    double length, width;
    int light, shade;
  };
  const Row rows[] = {{1.0, 0.12, featherMid, featherDeep},
                      {0.74, 0.13, featherLight, featherShade},
                      {0.46, 0.14, featherLight, featherMid}};
  auto lengthAt = [&](double t) { return reach * (0.62 + 0.38 * std::sin(t * 3.14159 * 0.85 + 0.3)); };
  // A solid web behind the feathers, so the fan reads as one wing rather than loose blades.
  std::vector<Point> web = {root};
  for (int i = 0; i <= 8; ++i) {
    double t = i / 8.0, angle = (from + (to - from) * t) * degrees;
    web.push_back({root.x + std::cos(angle) * lengthAt(t) * 0.7,
                   root.y + std::sin(angle) * lengthAt(t) * 0.7});
  }
  canvas.paint(polygon(web), featherShade, outline);
  for (const Row& row : rows)
    for (int i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / (count - 1);
      double angle = (from + (to - from) * t) * degrees;
      // The feathers are longest in the middle of the fan, where the wing reaches furthest.
      double length = row.length * lengthAt(t);
      feather(canvas, root, angle, length, reach * row.width, row.light, row.shade);
    }
}

}  // namespace

Canvas drawVisitor() {
  Canvas canvas(271, 347, palette());

  // Wings behind the figure: the far one spreads wide to the left, the near one is cut by the
  // picture's right edge as the figure turns a little toward the middle of the screen.
  wing(canvas, {158, 156}, 160, 258, 160, 9);
  wing(canvas, {196, 156}, -82, 22, 96, 7);

  // The robe, falling to the cloud, with its folds.
  Region robe = smoothShape({{152, 136}, {177, 130}, {202, 136}, {212, 200}, {228, 300},
                             {234, 330}, {177, 338}, {118, 330}, {124, 300}, {142, 200}});
  canvas.paint(robe, [&](int x, int y) -> int {
    double half = 25 + (y - 136) * 0.27;
    double u = (x + 0.5 - 177) / half;
    double value = 0.62 - 0.38 * u + 0.22 * std::sin(u * 8.5 + 0.6);
    return band(value, {robeDeep, robeShade, robeMid, robeLight});
  }, outline);
  // A golden sash at the waist.
  canvas.paint(intersect(robe, polygon({{120, 212}, {234, 208}, {234, 218}, {120, 222}})),
               [](int, int y) -> int { return y < 214 ? goldLight : gold; }, goldDark);

  // Hair falls behind the shoulders.
  canvas.paint(smoothShape({{152, 98}, {156, 74}, {177, 68}, {198, 74}, {203, 98}, {206, 132},
                            {194, 146}, {177, 136}, {160, 146}, {148, 132}}),
               [](int x, int) -> int { return x < 162 ? hairLight : x > 194 ? hairShade : hair; },
               outline);
  canvas.paint(polygon({{168, 118}, {186, 118}, {186, 136}, {168, 136}}), skinShade, outline);
  Point face{177, 102};
  canvas.paint(ellipse(face, 18, 21), [&](int x, int y) -> int {
    double dx = (x + 0.5 - face.x) / 18, dy = (y + 0.5 - face.y) / 21;
    return dx > 0.5 || dy > 0.72 ? skinShade : dx < -0.25 && dy < 0.0 ? skinLight : skin;
  }, outline);
  // The fringe over the forehead.
  canvas.paint(intersect(ellipse({177, 84}, 22, 14), ellipse({177, 96}, 26, 27)),
               [](int x, int) -> int { return x < 168 ? hairLight : x > 190 ? hairShade : hair; });
  // Eyes shut in calm, a small smile.
  for (double ex : {169.0, 185.0})
    canvas.paint(stroke(smoothCurve({{ex - 4, 104}, {ex, 106.5}, {ex + 4, 104}}, false, 6), 0.9),
                 eye);
  canvas.paint(ellipse({164, 112}, 3.2, 1.8), blush);
  canvas.paint(ellipse({190, 112}, 3.2, 1.8), blush);
  canvas.paint(stroke(smoothCurve({{173, 116}, {177, 118}, {181, 116}}, false, 6), 0.8),
               skinShade);

  // Wide sleeves meet over the chest, hands joined in prayer.
  canvas.paint(smoothShape({{156, 140}, {140, 168}, {146, 202}, {172, 200}, {174, 184}}),
               [](int x, int) -> int { return x < 152 ? robeLight : robeMid; }, outline);
  canvas.paint(smoothShape({{198, 140}, {214, 168}, {208, 202}, {182, 200}, {180, 184}}),
               [](int x, int) -> int { return x > 202 ? robeDeep : robeShade; }, outline);
  canvas.paint(smoothShape({{177, 164}, {183, 180}, {181, 196}, {173, 196}, {171, 180}}),
               [](int x, int) -> int { return x > 177 ? skinShade : skin; }, outline);

  // The halo floats above the head.
  Region ring = subtract(ellipse({177, 60}, 31, 10), ellipse({177, 60}, 24, 5.5));
  canvas.paint(ring, [](int, int y) -> int { return y < 58 ? goldLight : gold; }, goldDark);

  // The figure stands on a cloud that fills the picture's lower right corner.
  struct Puff {
    Point centre;
    double radius;
  };
  const Puff puffs[] = {{{96, 334}, 18}, {{124, 320}, 24}, {{160, 328}, 22}, {{196, 314}, 28},
                        {{234, 322}, 26}, {{262, 304}, 24}};
  Region cloud = polygon({{90, 336}, {271, 300}, {271, 347}, {82, 347}});
  for (const Puff& p : puffs) cloud = unite(cloud, circle(p.centre, p.radius));
  canvas.paint(cloud, [&](int x, int y) -> int {
    double best = 2;
    for (const Puff& p : puffs) {
      double d = (y + 0.5 - (p.centre.y - p.radius * 0.45)) / p.radius +
                 std::abs(x + 0.5 - p.centre.x) / p.radius * 0.3;
      best = std::min(best, d);
    }
    return best < 0.35 ? cloudLight : best < 0.95 ? cloudMid : cloudShade;
  }, outline);
  return canvas;
}
