// Composes every frame of one saver window: owns its two picture-sized surfaces and every layer.
#pragma once

#include <atomic>
#include <vector>

#include "overlays/CLineCurtain.h"
#include "overlays/CPulseCircle.h"
#include "overlays/CWalker.h"
#include "platform/win.h"
#include "saver/COffscreenBuffer.h"
#include "scenes/CEarthScene.h"
#include "scenes/CShoreScene.h"
#include "scenes/CSpaceScene.h"

class CSaverSettings;

class CSaverStage {
 public:
  // The most lines, circles or stars a hand-edited settings file can ask for. Far beyond the
  // dialog's ranges a frame would take unbounded time, so larger counts are taken as this many.
  static constexpr int maxCount = 10000;

  // The picture's size, which stageSizeFor gives: the window's, or the primary screen's for a
  // preview. And the window the frames go to.
  CSaverStage(int width, int height, HWND window);
  virtual ~CSaverStage();
  CSaverStage(const CSaverStage&) = delete;
  CSaverStage& operator=(const CSaverStage&) = delete;

  // False when memory ran short for one of the two surfaces, which the GDI then did not make:
  // such a stage shows nothing.
  bool HasSurfaces() const { return blankBuffer.bitmap && backDC && backBitmap; }
  // Once, on the user-interface thread, before the render thread starts.
  void ApplySettings(const CSaverSettings& settings);
  // Composes one frame and shows it; only the render thread calls it. False, with nothing shown,
  // when `running` was cleared before the frame was complete.
  bool RenderFrame();

  // Declared first so that it is destroyed last, after every layer.
  COffscreenBuffer blankBuffer;
  int backType = 0;
  int randomPick = 0;
  int pickCounter;
  int width;
  int height;
  HWND window;
  HDC backDC;
  HBITMAP backBitmap = nullptr;
  HGDIOBJ backPrevious = nullptr;
  // The layers, in the order they are built, so that they are destroyed in reverse.
  CLineCurtain curtain;
  std::vector<CPulseCircle> circles;
  CWalker walker;
  CEarthScene earth;  // draws its horizon from the building thread's random source
  CShoreScene shore;
  CSpaceScene space;
  // The only field both threads use while both run: cleared by the user-interface thread, read
  // by the render thread before each frame and between the frame's layers and circles.
  std::atomic<bool> running;
  // Added to the calendar second that both of the window's threads seed their random sources
  // with: 0 for the primary monitor's window, so that its picture is the one a single screen
  // shows, and for another monitor's one that no other running stage has, so that monitors of
  // the same size started in the same second still show pictures of their own. Set before the
  // render thread starts.
  unsigned randomStart = 0;
};
