#include "saver/CSaverStage.h"

#include <algorithm>

#include "draw/WindowDC.h"
#include "settings/CSaverSettings.h"

namespace {

// Frames a random pick holds for after the frame that made it.
constexpr int pickHold = 500;

}  // namespace

CSaverStage::CSaverStage(int width, int height, HWND window)
    : pickCounter(0),
      width(width),
      height(height),
      window(window),
      backDC(nullptr),
      curtain(width, height) {
  running = true;
  blankBuffer.Create(width, height, 0);

  WindowDC windowDC(window);
  backDC = CreateCompatibleDC(windowDC);
  backBitmap = CreateCompatibleBitmap(windowDC, width, height);
  // Left unpainted: every frame starts by clearing it.
  backPrevious = SelectObject(backDC, backBitmap);
}

CSaverStage::~CSaverStage() {
  if (backDC) {
    SelectObject(backDC, backPrevious);
    DeleteDC(backDC);
    DeleteObject(backBitmap);
  }
}

void CSaverStage::ApplySettings(const CSaverSettings& settings) {
  curtain.lineCount = std::min(settings.LineNum, maxCount);
  curtain.lineSpacing = settings.LineDist;
  const CPulseCircle circle(width, height);
  for (int i = 0; i < std::min(settings.CircleNum, maxCount); ++i) circles.push_back(circle);
  backType = settings.BackType;
  // The scenes take StarNum, StarSpeed, FireSpeed, GStarSpeed and GStarNum here.
}

bool CSaverStage::RenderFrame() {
  BitBlt(backDC, 0, 0, width, height, blankBuffer.memoryDC, 0, 0, SRCCOPY);

  if (backType < 1 || backType > 3) {
    if (pickCounter == 0) randomPick = random(3) + 1;
    pickCounter = pickCounter >= pickHold ? 0 : pickCounter + 1;
  }
  for (CPulseCircle& circle : circles) circle.Draw(backDC);
  curtain.Draw(backDC);

  WindowDC windowDC(window);
  BitBlt(windowDC, 0, 0, width, height, backDC, 0, 0, SRCCOPY);
  return true;
}
