/*
 * Draws two discs round one random centre, a frame per call; a counter sets both radii, and at 0
 * the values that last the whole cycle are drawn.
 */
#include "overlays/CPulseCircle.h"

#include "draw/DrawingStep.h"

namespace {

// A dark colour with each component in 0 to 127; its light twin has 128 more in each.
COLORREF randomDarkColour() {
  // Separate statements fix the order of the draws, which within one expression would be
  // unspecified.
  const int red = random(128);
  const int green = random(128);
  const int blue = random(128);
  return RGB(red, green, blue);
}

// Needs components of at most 127: 127 becomes 255, but 128 would carry into the next component.
COLORREF lightTwin(COLORREF dark) { return dark + RGB(128, 128, 128); }

void drawDisc(HDC context, int x, int y, int radius, COLORREF outline, COLORREF fill) {
  PenAndBrush step(context, 3, outline, fill);
  Ellipse(context, x - radius, y - radius, x + radius, y + radius);
}

}  // namespace

CPulseCircle::CPulseCircle(int width, int height) : width(width), height(height) {}

void CPulseCircle::Draw(HDC context) {
  if (counter == 0) {
    const int parity = random(2);
    steps = random(5) + 5;
    radiusStep = random(3) + 1;
    centerX = random(width);
    centerY = random(height);
    const COLORREF secondDark = randomDarkColour();
    const COLORREF firstDark = randomDarkColour();
    // Parity 1: a light outline round a dark fill; parity 0 the other way round.
    firstOutline = parity == 1 ? lightTwin(firstDark) : firstDark;
    firstFill = parity == 1 ? firstDark : lightTwin(firstDark);
    secondOutline = parity == 1 ? lightTwin(secondDark) : secondDark;
    secondFill = parity == 1 ? secondDark : lightTwin(secondDark);
  }
  // With 5 steps the first disc grows until frame 5, holds to frame 9 and is left out from 10,
  // when the second has reached its size.
  if (counter < 2 * steps) {
    const int radius = radiusStep * (counter < steps ? counter : steps);
    drawDisc(context, centerX, centerY, radius, firstOutline, firstFill);
  }
  if (counter > steps) {
    // With 5 steps: 1 at frame 6, 5 at 10, 0 at 15, times radiusStep.
    const int radius = radiusStep * (counter < 2 * steps ? counter - steps : 3 * steps - counter);
    drawDisc(context, centerX, centerY, radius, secondOutline, secondFill);
  }
  counter = counter < 3 * steps ? counter + 1 : 0;
}
