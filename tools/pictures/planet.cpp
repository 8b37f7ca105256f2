#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/pictures.h"

namespace {

// Four shades of each band colour, darkest first, from index 0; then the storm and the moon.
constexpr int bands = 4, shades = 4;
enum : int { storm = bands * shades, stormShade, moonDark, moonMid, moonLight, crater, white = 255 };

std::vector<Rgb> palette() {
  std::vector<Rgb> colours(256, Rgb{0, 0, 0});
  const Rgb bandColours[bands] = {{238, 218, 176}, {214, 168, 112}, {178, 108, 64}, {132, 80, 52}};
  const double levels[shades] = {0.42, 0.62, 0.82, 1.0};
  for (int b = 0; b < bands; ++b)
    for (int s = 0; s < shades; ++s) {
      // Dark shades lean toward blue, as night sides do, rather than toward grey.
      const Rgb& c = bandColours[b];
      double l = levels[s], cool = (1 - l) * 40;
      colours[b * shades + s] = {static_cast<std::uint8_t>(std::min(254.0, c.red * l)),
                                 static_cast<std::uint8_t>(std::min(254.0, c.green * l)),
                                 static_cast<std::uint8_t>(std::min(254.0, c.blue * l + cool))};
    }
  colours[storm] = {200, 78, 48};
  colours[stormShade] = {150, 52, 36};
  colours[moonDark] = {70, 72, 84};
  colours[moonMid] = {128, 130, 140};
  colours[moonLight] = {188, 188, 194};
  colours[crater] = {98, 100, 112};
  colours[white] = {255, 255, 255};
  return colours;
}

}  // namespace

Canvas drawPlanet() {
  Canvas canvas(266, 291, palette());
  // The disc's centre is just off the top-left corner, so a quarter of it shows and its rim
  // faces the middle of the screen.
  const Point centre{-4, -4};
  const double radius = 268;
  // The light comes from the middle of the screen and a little from the viewer's side.
  const double lx = 0.45, ly = 0.5, lz = 0.74;
  // The planet's axis leans, so its bands cross the quarter at a slant.
  const double ax = 0.42, ay = -0.82, az = 0.39;
  const double axisLength = std::sqrt(ax * ax + ay * ay + az * az);

  canvas.paint(circle(centre, radius), [&](int x, int y) -> int {
    double nx = (x + 0.5 - centre.x) / radius, ny = (y + 0.5 - centre.y) / radius;
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    double latitude = std::asin((nx * ax + ny * ay + nz * az) / axisLength);
    double longitude = std::atan2(ny - 0.3 * nx, nz);
    // Band edges ripple a little along the longitude, as jets shear them.
    double l = latitude + 0.018 * std::sin(longitude * 9 + latitude * 20);
    static const int order[] = {0, 1, 0, 2, 1, 3, 1, 0, 2, 1, 0, 3, 2, 1};
    int stripe = static_cast<int>(std::floor((l + 1.6) / 0.075));
    int colour = order[((stripe % 14) + 14) % 14];
    double light = nx * lx + ny * ly + nz * lz;
    int shade = light > 0.9 ? 3 : light > 0.72 ? 2 : light > 0.45 ? 1 : 0;
    // The storm: an oval lying along the bands.
    double sx = x + 0.5 - 150, sy = y + 0.5 - 150;
    double su = (sx * 0.97 + sy * 0.25) / 27, sv = (-sx * 0.25 + sy * 0.97) / 13;
    double inStorm = su * su + sv * sv;
    if (inStorm <= 1) return inStorm > 0.5 ? stormShade : storm;
    return colour * shades + shade;
  });

  // A small cratered moon in the corner the disc leaves free.
  const Point moon{232, 258};
  const double moonRadius = 20;
  canvas.paint(circle(moon, moonRadius), [&](int x, int y) -> int {
    double nx = (x + 0.5 - moon.x) / moonRadius, ny = (y + 0.5 - moon.y) / moonRadius;
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    double light = -0.6 * nx - 0.55 * ny + 0.58 * nz;
    return light > 0.55 ? moonLight : light > 0.1 ? moonMid : moonDark;
  });
  for (auto [c, r] : {std::pair{Point{226, 252}, 4.5}, {Point{238, 264}, 3.0}, {Point{222, 266}, 2.5}}) {
    canvas.paint(circle(c, r), crater);
    canvas.paint(subtract(circle({c.x + 0.8, c.y + 0.8}, r), circle(c, r)), moonLight);
  }
  return canvas;
}
