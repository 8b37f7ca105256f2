/*
 * Draws a plank fence with a person standing in front of it, as a 135 by 200 palette picture.
 * Control runs from drawWall through the planks, the two rails and the figure, and that order
 * matters because each step paints over what earlier ones left on the shared canvas. Shapes are
 * given in pixel coordinates, and small functions choose a palette index from a pixel's position.
 * The light falls from the upper left, so lighter indices go to left and top edges and darker ones
 * to the right and below.
 */
#include <cmath>
#include <vector>

#include "tools/pictures/pictures.h"

namespace {

// These are palette indices, running from outline at 0 to eye at 25, and palette() fills the same
// slots. White sits apart at 255, the last slot of an 8-bit colour table, because it marks the
// background.
enum : int {
  outline, woodLight, woodMid, woodDark, grain, knot, railLight, railMid, railDark,
  nailLight, nailDark, skinLight, skin, skinShade, hair, hatMid, hatDark, coatLight, coat,
  coatDark, scarf, scarfDark, trousers, trousersDark, shoe, eye, white = 255
};

std::vector<Rgb> palette() {
  // Slots 26 to 254 stay black. No other slot may be pure white, since pictures_test.cpp accepts
  // white in the last one alone.
  std::vector<Rgb> colours(256, Rgb{0, 0, 0});
  colours[outline] = {40, 24, 14};
  colours[woodLight] = {186, 134, 80};
  colours[woodMid] = {150, 102, 58};
  colours[woodDark] = {112, 74, 42};
  colours[grain] = {96, 60, 32};
  colours[knot] = {74, 46, 24};
  colours[railLight] = {170, 118, 68};
  colours[railMid] = {132, 88, 48};
  colours[railDark] = {96, 62, 34};
  colours[nailLight] = {200, 200, 208};
  colours[nailDark] = {96, 96, 106};
  colours[skinLight] = {250, 208, 170};
  colours[skin] = {226, 168, 126};
  colours[skinShade] = {182, 122, 88};
  colours[hair] = {70, 44, 30};
  colours[hatMid] = {64, 64, 78};
  colours[hatDark] = {40, 40, 50};
  colours[coatLight] = {92, 136, 204};
  colours[coat] = {58, 96, 168};
  colours[coatDark] = {38, 64, 122};
  colours[scarf] = {214, 46, 40};
  colours[scarfDark] = {150, 24, 24};
  colours[trousers] = {76, 70, 64};
  colours[trousersDark] = {50, 46, 42};
  colours[shoe] = {34, 28, 26};
  colours[eye] = {26, 20, 20};
  colours[white] = {255, 255, 255};
  return colours;
}

// A small deterministic wobble, so that no two planks look machine-cut alike.
double wobble(int seed, double t) { return std::sin(t * (0.9 + 0.13 * seed) + seed * 1.7); }

// Six planks of 21 pixels fill x 6 to 132 without gaps.
void drawPlanks(Canvas& canvas) {
  const int planks = 6, left = 6, width = 21, bottom = 188;
  const int tops[planks] = {24, 14, 20, 10, 18, 28};
  for (int i = 0; i < planks; ++i) {
    double x0 = left + i * width, x1 = x0 + width;
    double top = tops[i];
    // Pointed tops, cut a little off centre, like a hand-made fence.
    double peak = x0 + width * (0.4 + 0.05 * (i % 3));
    // Plank 0 gets its left shoulder at (6, 32), its tip at (14.4, 24) and its right shoulder at
    // (27, 30).
    Region plank = polygon({{x0, top + 8}, {peak, top}, {x1, top + 6 + 3 * (i % 2)}, {x1, bottom},
                            {x0, bottom}});
    canvas.paint(plank, [&](int x, int y) -> int {
      double u = x + 0.5 - x0;
      // Two grain lines run down each plank and swerve round a knot.
      for (int line = 0; line < 2; ++line) {
        // The centre stays within 1.6 of 6.3 or 14.7, so the grain never reaches the light and
        // dark edges tested below.
        double gx = width * (0.3 + 0.4 * line) + 1.6 * wobble(i * 2 + line, y * 0.07);
        // The remainder cuts each line into dashes of 26 rows with gaps of 11: on plank 0 the
        // first line shows for y 37 to 62 and is missing for 63 to 73.
        if (std::abs(u - gx) < 0.6 && (y + 7 * i + 13 * line) % 37 < 26) return grain;
      }
      if (u < 3) return woodLight;
      if (u > width - 4) return woodDark;
      return woodMid;
    }, outline);
    // The knots sit at heights 70, 93, 116, 139, 70 and 93, which keeps them between the rails at
    // 52 and 160.
    Point knotAt{x0 + width * 0.55, 70.0 + 23 * ((i * 5) % 4)};
    canvas.paint(ellipse(knotAt, 2.5, 4), knot, grain);
  }
}

// The rail rises two pixels from left to right, while its shading is measured from y - 7, the mean
// height of its top edge.
void drawRail(Canvas& canvas, double y) {
  Region rail = polygon({{2, y - 6}, {133, y - 8}, {133, y + 5}, {2, y + 7}});
  canvas.paint(rail, [&](int, int py) -> int {
    double v = py + 0.5 - (y - 7);
    return v < 3 ? railLight : v > 10 ? railDark : railMid;
  }, outline);
  for (int i = 0; i < 6; ++i) {
    // 16.5 + 21 * i is the middle of plank i, so this must change together with the left edge and
    // width in drawPlanks.
    Point nail{16.5 + 21 * i, y - 0.2 * i};
    canvas.paint(circle(nail, 2.2), nailDark);
    canvas.set(static_cast<int>(nail.x) - 1, static_cast<int>(nail.y) - 1, nailLight);
  }
}

void drawFigure(Canvas& canvas) {
  // Shoes and legs first; the coat hangs over the tops of the legs.
  canvas.paint(ellipse({52, 193}, 8.5, 4.5), shoe, outline);
  canvas.paint(ellipse({74, 193}, 8.5, 4.5), shoe, outline);
  canvas.paint(polygon({{49, 150}, {60, 150}, {58, 191}, {49, 191}}), [](int x, int) -> int {
    return x > 55 ? trousersDark : trousers;
  }, outline);
  canvas.paint(polygon({{66, 150}, {77, 150}, {77, 191}, {68, 191}}), [](int x, int) -> int {
    return x > 73 ? trousersDark : trousers;
  }, outline);

  // The coat, long and a little flared, with its arms down at its sides.
  auto coatShade = [](double shadeFrom, double lightTo) {
    // The captures are copies because the returned function is used after coatShade's parameters
    // are gone. With (42, 38), columns up to 37 are light and those from 42 on are dark.
    return [=](int x, int) -> int {
      return x + 0.5 < lightTo ? coatLight : x + 0.5 > shadeFrom ? coatDark : coat;
    };
  };
  canvas.paint(stroke({{45, 95}, {40, 122}, {40, 143}}, 5), coatShade(42, 38), outline);
  canvas.paint(stroke({{81, 95}, {86, 122}, {86, 143}}, 5), coatShade(87, 84), outline);
  Region body = smoothShape({{50, 87}, {63, 85}, {76, 87}, {80, 112}, {83, 157}, {63, 160},
                             {43, 157}, {46, 112}});
  // Painted after the arms, so the body covers their inner edges.
  canvas.paint(body, coatShade(74, 51), outline);
  // Its buttoned front.
  canvas.paint(stroke({{63, 96}, {63, 160}}, 0.6), coatDark);
  for (int y : {106, 122, 138}) canvas.paint(circle({66, y + 0.5}, 1.4), outline);
  canvas.paint(circle({40, 147}, 4), skin, outline);
  canvas.paint(circle({86, 147}, 4), skinShade, outline);

  // Neck, scarf and head.
  canvas.paint(polygon({{58, 78}, {68, 78}, {68, 90}, {58, 90}}), skinShade, outline);
  canvas.paint(smoothShape({{47, 86}, {63, 82}, {79, 86}, {75, 93}, {63, 95}, {51, 93}}),
               [](int, int y) -> int { return y > 90 ? scarfDark : scarf; }, outline);
  canvas.paint(polygon({{68, 90}, {76, 91}, {79, 112}, {70, 110}}), scarfDark, outline);
  Point head{63, 67};
  canvas.paint(ellipse(head, 11.5, 13.5), [&](int x, int y) -> int {
    double dx = (x + 0.5 - head.x) / 11.5, dy = (y + 0.5 - head.y) / 13.5;
    // Shade is tested first, so the chin is dark on the lit side too.
    return dx > 0.45 || dy > 0.7 ? skinShade : dx < -0.3 && dy < 0.1 ? skinLight : skin;
  }, outline);
  canvas.paint(ellipse({51.5, 68}, 2.2, 3.2), skin, outline);
  canvas.paint(ellipse({74.5, 68}, 2.2, 3.2), skinShade, outline);
  canvas.paint(polygon({{52, 55}, {74, 55}, {75, 62}, {51, 62}}), hair);
  canvas.paint(ellipse({58.5, 67.5}, 1.3, 1.8), eye);
  canvas.paint(ellipse({67.5, 67.5}, 1.3, 1.8), eye);
  canvas.paint(stroke({{62.5, 69.5}, {63.5, 73}}, 0.6), skinShade);
  canvas.paint(stroke(smoothCurve({{59, 76}, {63, 77.5}, {67, 76}}, false, 6), 0.75), skinShade);

  // A hat with a wide brim.
  canvas.paint(smoothShape({{52, 58}, {52, 45}, {63, 41}, {74, 45}, {74, 58}}),
               [](int x, int) -> int { return x > 68 ? hatDark : hatMid; }, outline);
  // The brim is centred on the crown's lower edge at y 58 and hides it, so it has to come after
  // the crown.
  canvas.paint(ellipse({63, 58}, 20, 4), [](int, int y) -> int {
    return y > 58 ? hatDark : hatMid;
  }, outline);
  canvas.paint(polygon({{52.5, 52}, {73.5, 52}, {73.5, 55}, {52.5, 55}}), scarfDark);
}

}  // namespace

Canvas drawWall() {
  Canvas canvas(135, 200, palette());
  drawPlanks(canvas);
  drawRail(canvas, 52);
  drawRail(canvas, 160);
  drawFigure(canvas);
  return canvas;
}
