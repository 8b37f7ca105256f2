/*
 * Makes a bitmap-backed memory context, filled on creation, and undoes it in reverse when
 * recreated or destroyed.
 */
#include "saver/COffscreenBuffer.h"

#include "draw/WindowDC.h"

COffscreenBuffer::~COffscreenBuffer() { Release(); }

bool COffscreenBuffer::Create(int width, int height, int fill) {
  Release();
  {
    WindowDC desktop(GetDesktopWindow());
    memoryDC = CreateCompatibleDC(desktop);
    bitmap = CreateCompatibleBitmap(desktop, width, height);
    previousBitmap = SelectObject(memoryDC, bitmap);
    // Only SRCCOPY, for a fill such as 2, reads the desktop's pixels.
    const DWORD operation = fill == 0 ? BLACKNESS : fill == 1 ? WHITENESS : SRCCOPY;
    BitBlt(memoryDC, 0, 0, width, height, desktop, 0, 0, operation);
  }
  return memoryDC && bitmap;
}

void COffscreenBuffer::Release() {
  if (!memoryDC) return;
  // GDI won't delete a bitmap while a context holds it, so the earlier one goes back first.
  SelectObject(memoryDC, previousBitmap);
  DeleteDC(memoryDC);
  DeleteObject(bitmap);
  // Create releases first and the destructor releases again: each surface is freed once.
  memoryDC = nullptr;
  bitmap = nullptr;
  previousBitmap = nullptr;
}
