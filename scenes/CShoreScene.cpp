#include "scenes/CShoreScene.h"

#include "draw/DrawingStep.h"

namespace {

constexpr COLORREF land = 0x0032463C;  // R, G, B 60, 70, 50
constexpr COLORREF black = 0x00000000;

// A triangle over one run of the phase, 0 up to exactly 255 at 255 and down to 0 at 510;
// a phase that has not yet started is dark.
int levelOf(int phase) { return phase < 0 ? 0 : phase < 255 ? phase : 510 - phase; }

int advanced(int phase, int step) {
  phase += step;
  return phase >= 512 ? 0 : phase;
}

}  // namespace

CShoreScene::CShoreScene(int width, int height, HWND window)
    : bonfire(width, height, window), width(width), height(height) {}

void CShoreScene::Draw(HDC context) {
  {
    PenAndBrush step(context, 1, land, land);
    Rectangle(context, 0, 0, width, height);
  }
  // Largest first, so that each smaller ellipse lies over the one before.
  const int levels[3] = {levelOf(outerPhase), levelOf(middlePhase), levelOf(innerPhase)};
  for (int i = 0; i < 3; ++i) {
    PenAndBrush step(context, 3, black, static_cast<COLORREF>((levels[i] & 0xFF) * 0x10000));
    Ellipse(context, i * (width / 3) - width, i * (height / 3) - height, width - i * (width / 3),
            height - height / 8 - i * (height / 3));
  }
  innerPhase = advanced(innerPhase, phaseStep);
  middlePhase = advanced(middlePhase, phaseStep);
  outerPhase = advanced(outerPhase, phaseStep);
  bonfire.Draw(context);
}
