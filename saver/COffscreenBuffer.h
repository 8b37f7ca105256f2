// A memory surface that keeps its bitmap selected for its whole life; the stage's blank buffer.
#pragma once

#include "platform/win.h"

class COffscreenBuffer {
 public:
  COffscreenBuffer() = default;
  virtual ~COffscreenBuffer();
  COffscreenBuffer(const COffscreenBuffer&) = delete;
  COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

  // Makes a surface compatible with the desktop and fills it: `fill` 0 black, 1 white, any other
  // value a copy of the desktop's picture. True when both the memory context and the bitmap
  // were made.
  bool Create(int width, int height, int fill);
  void Release();

  HDC memoryDC = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
};
