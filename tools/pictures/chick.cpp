/*
 * Paints a chick in one of several poses by layering shapes from back to front: legs, tuft, body,
 * wing, beak, cheek and eye, where later layers hide the joins of earlier ones. Coordinates are
 * written on one design grid and multiplied by a scale, except at the smallest size, which comes
 * from a character map. Both routes share one palette, and pixels that no shape touches keep the
 * background index.
 */
#include <cmath>
#include <vector>

#include "tools/pictures/pictures.h"

namespace {

// These are positions in the palette below. White is pinned to 15, the last of 16 entries, because
// Canvas takes the last entry as its background.
enum : int {
  outline, yellowLight, yellow, yellowShade, orange, orangeDark, cyan, cyanDark,
  eye, eyeLight, cheek, white = 15
};

std::vector<Rgb> palette() {
  // Entries 11 to 14 have no name and stay black; they keep the table at 16 entries with white at
  // the end.
  std::vector<Rgb> colours(16, Rgb{0, 0, 0});
  colours[outline] = {90, 50, 10};
  colours[yellowLight] = {255, 246, 150};
  colours[yellow] = {252, 214, 48};
  colours[yellowShade] = {220, 158, 20};
  colours[orange] = {246, 140, 28};
  colours[orangeDark] = {176, 76, 8};
  colours[cyan] = {80, 228, 238};
  colours[cyanDark] = {0, 140, 170};
  colours[eye] = {24, 20, 32};
  // One step short of pure white: Canvas throws if any entry but the last is 255, 255, 255.
  colours[eyeLight] = {254, 254, 254};
  colours[cheek] = {255, 156, 136};
  colours[white] = {255, 255, 255};
  return colours;
}

// How much a point of a ball facing the viewer is lit from the upper left.
double ballLight(double x, double y, Point centre, double radiusX, double radiusY) {
  double nx = (x - centre.x) / radiusX, ny = (y - centre.y) / radiusY;
  // Outside the ball the root's argument turns negative, and the max holds it at zero. This
  // happens in normal use, since drawChick asks about both balls for every body pixel.
  double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
  return -0.5 * nx - 0.6 * ny + 0.62 * nz;
}

// At 16 pixels shapes turn to mush; this size is set pixel by pixel.
Canvas smallChick() {
  // One letter per pixel, 16 to a row; a dot falls to the default case and leaves the background.
  static const char* const rows[16] = {
      ".......C.C......",
      "......C.CC.C....",
      ".......CCC......",
      "......ooooo.....",
      ".....oLLyyyo....",
      "....oLLyyyeyo...",
      "....oLyyyyeyobb.",
      "....oyyyyyyybbbB",
      ".oo.oyyyyypyoBB.",
      ".osoooyyyyyyso..",
      ".osyyyyyyyyyso..",
      ".osyooooysyyso..",
      "..osyyssosyso...",
      "...oossssssoo...",
      ".....oBoooBo....",
      "....BB...BB.....",
  };
  Canvas canvas(16, 16, palette());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      switch (rows[y][x]) {
        case 'o': canvas.set(x, y, outline); break;
        case 'L': canvas.set(x, y, yellowLight); break;
        case 'y': canvas.set(x, y, yellow); break;
        case 's': canvas.set(x, y, yellowShade); break;
        case 'b': canvas.set(x, y, orange); break;
        case 'B': canvas.set(x, y, orangeDark); break;
        case 'C': canvas.set(x, y, cyanDark); break;
        case 'e': canvas.set(x, y, eye); break;
        case 'p': canvas.set(x, y, cheek); break;
        default: break;
      }
    }
  return canvas;
}

}  // namespace

Canvas drawChick(ChickPose pose, int size) {
  // The pose is ignored here, so at this size all poses give the same picture.
  if (size == 16) return smallChick();
  Canvas canvas(size, size, palette());
  // The chick is designed on a 48-pixel grid and scaled for the smaller icon images.
  const double s = size / 48.0;
  auto p = [s](double x, double y) { return Point{x * s, y * s}; };
  auto scaled = [s](const std::vector<Point>& points) {
    std::vector<Point> out;
    for (const Point& q : points) out.push_back({q.x * s, q.y * s});
    return out;
  };
  // The curled-tuft pose borrows the wing and eye of the stepping one and differs from it only in
  // the tuft.
  const bool stepping = pose == ChickPose::stepping || pose == ChickPose::tuftCurled;

  // Legs first, so the body hides where they join it.
  const double leg = std::max(0.7, 0.9 * s);
  canvas.paint(stroke(scaled({{19, 39}, {18, 45}}), leg), orangeDark);
  canvas.paint(stroke(scaled({{15, 45.5}, {21, 45.5}}), leg), orangeDark);
  canvas.paint(stroke(scaled({{26, 39}, {27, 45}}), leg), orangeDark);
  canvas.paint(stroke(scaled({{24, 45.5}, {30, 45.5}}), leg), orangeDark);

  // The tuft grows out from under the crown.
  std::vector<std::vector<Point>> tuft;
  if (pose == ChickPose::tuftCurled) {
    tuft = {{{28, 10}, {25.5, 6.5}, {25, 3}, {27.5, 1.5}, {29.5, 3.5}, {27.5, 5}},
            {{31, 10}, {33, 5.5}, {36.5, 4}, {38.5, 6.5}, {36, 8}}};
  } else {
    tuft = {{{28, 10}, {26.5, 5}, {23.5, 2.5}},
            {{30, 10}, {30.5, 4.5}, {32.5, 1.5}},
            {{32, 10}, {35, 6}, {38.5, 5.5}}};
  }
  // Each feather starts at grid row 10, inside the head circle, so the ball painted next covers
  // its root.
  for (const auto& feather : tuft)
    canvas.paint(stroke(smoothCurve(scaled(feather), false, 6), 1.5 * s), cyan,
                 cyanDark);

  const Point head = p(30, 18), body = p(21, 30);
  const double headRadius = 10 * s, bodyX = 14 * s, bodyY = 11 * s;
  Region tail = polygon(scaled({{4, 21}, {13, 24}, {11, 33}}));
  // Head, body and tail are painted as one region, so the outline follows the whole silhouette and
  // draws no line where they meet.
  Region ball = unite(unite(circle(head, headRadius), ellipse(body, bodyX, bodyY)), tail);
  canvas.paint(ball, [&](int x, int y) -> int {
    double cx = x + 0.5, cy = y + 0.5;
    // Each pixel takes the brighter of the two balls. The head's centre gets 0.62 and is plain
    // yellow. Near the tail's tip at (4, 21) the body gives about 0.61 + 0.49 = 1.10, as offsets
    // keep growing outside the ball, so it is yellowLight.
    double light = std::max(ballLight(cx, cy, head, headRadius, headRadius),
                            ballLight(cx, cy, body, bodyX, bodyY));
    return light > 0.88 ? yellowLight : light > 0.3 ? yellow : yellowShade;
  }, outline);

  // The wing rests along the side, or lifts in mid-step.
  const Point wingCentre = stepping ? p(18, 28) : p(19, 31);
  const double wingAngle = stepping ? 0.6 : 0.3;
  canvas.paint(ellipse(wingCentre, 8.5 * s, 5.5 * s, wingAngle), [&](int x, int y) -> int {
    double dx = x + 0.5 - wingCentre.x, dy = y + 0.5 - wingCentre.y;
    // Distance from the wing's long axis, using the same rotation as ellipse; it is positive on
    // the lower side, which gets the shade.
    double across = -dx * std::sin(wingAngle) + dy * std::cos(wingAngle);
    return across > 1.5 * s ? yellowShade : yellow;
  }, outline);

  Region beak = polygon(scaled({{37, 15.5}, {46.5, 19.5}, {37, 23.5}}));
  canvas.paint(beak, [&](int, int y) { return y + 0.5 > 19.8 * s ? orangeDark : orange; },
               outline);

  canvas.paint(ellipse(p(35, 21.5), 2.2 * s, 1.3 * s), cheek);
  if (pose == ChickPose::eyeClosed) {
    // The middle point has the larger y, so the closed lid sags downward.
    canvas.paint(stroke(smoothCurve(scaled({{31, 15.5}, {33.5, 17}, {36, 15.5}}), false, 6),
                        std::max(0.6, 0.7 * s)),
                 eye);
  } else {
    const Point centre = stepping ? p(34.5, 15) : p(33.5, 16);
    canvas.paint(ellipse(centre, std::max(0.8, 1.6 * s), std::max(1.0, 2.2 * s)), eye);
    // The glint is a single pixel at any scale: at size 48 the centre (33.5, 16) puts it at (33,
    // 15). It must follow the eye, which would cover it.
    canvas.set(static_cast<int>(centre.x - 0.5 * s), static_cast<int>(centre.y - 1 * s), eyeLight);
  }
  return canvas;
}
