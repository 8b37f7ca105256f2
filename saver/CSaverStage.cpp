#include "saver/CSaverStage.h"

#include <algorithm>

#include "draw/WindowDC.h"
#include "scenes/Twinkle.h"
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
      curtain(width, height),
      walker(width, height, window),
      earth(width, height, window),
      shore(width, height, window),
      space(width, height, window) {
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
  space.starCount = std::min(settings.StarNum, maxCount);
  space.stars.resize(std::max(space.starCount, 0));
  space.twinkleSpeed = twinkleSpeedFor(settings.StarSpeed);
  // FireSpeed 1 flickers every frame, not every 10.
  shore.bonfire.framePeriod = settings.FireSpeed == 1 ? 1 : settings.FireSpeed == 2 ? 10 : 20;
  earth.twinkleSpeed = twinkleSpeedFor(settings.GStarSpeed);
  earth.starCount = std::min(settings.GStarNum, maxCount);
  earth.stars.resize(std::max(earth.starCount, 0));
}

bool CSaverStage::RenderFrame() {
  // Closing waits for the frame under way, and the worst counts a file can hold make a frame
  // take a second under Wine. So the flag is read again between layers and between circles: a
  // frame that closing overtakes ends there, is never shown, and false ends the render loop
  // without its pause. A frame that completes is drawn exactly as it would be without them.
  if (!running) return false;
  BitBlt(backDC, 0, 0, width, height, blankBuffer.memoryDC, 0, 0, SRCCOPY);

  int shown = backType;
  if (backType < 1 || backType > 3) {
    if (pickCounter == 0) randomPick = random(3) + 1;
    shown = randomPick;
    pickCounter = pickCounter >= pickHold ? 0 : pickCounter + 1;
  }
  // Only the background drawn advances; the other two stand still until shown again.
  switch (shown) {
    case 1: shore.Draw(backDC); break;
    case 2: space.Draw(backDC); break;
    case 3: earth.Draw(backDC); break;
  }
  // Later layers cover earlier ones: circles in order, the chick, the curtain on top.
  for (CPulseCircle& circle : circles) {
    if (!running) return false;
    circle.Draw(backDC);
  }
  if (!running) return false;
  walker.Draw(backDC);
  if (!running) return false;
  curtain.Draw(backDC);
  if (!running) return false;

  WindowDC windowDC(window);
  BitBlt(windowDC, 0, 0, width, height, backDC, 0, 0, SRCCOPY);
  return true;
}
