// The table behind every GDI handle. Slots are typed and carry a generation, so a stale or
// foreign handle is refused rather than followed; pens and brushes live inside their slots, so
// creating and deleting them per drawing step never touches the heap.
#pragma once

#include <memory>
#include <vector>

#include "platform/soft/gdi/gdi.h"
#include "platform/soft/gdi/surface.h"

class SoftWindow;

enum class GdiKind : unsigned char { none, dc, bitmap, pen, brush, palette };

struct Pen {
  int width = 1;
  COLORREF colour = 0;
};

struct Brush {
  COLORREF colour = 0;
};

struct Bitmap {
  Surface surface;
  HDC selectedInto = nullptr;  // a bitmap is selected into at most one context at a time
};

struct Palette {
  std::vector<PALETTEENTRY> entries;
};

struct DeviceContext {
  HWND window = nullptr;  // a window's context draws into the window's client area
  HBITMAP bitmap = nullptr;      // a memory context draws into its selected bitmap
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HPALETTE palette = nullptr;
  COLORREF backgroundColour = RGB(255, 255, 255);
  COLORREF textColour = RGB(0, 0, 0);
  POINT position = {0, 0};
};

// One object in the table. Only the member that matches `kind` is in use.
struct GdiSlot {
  unsigned generation = 0;
  GdiKind kind = GdiKind::none;
  bool stock = false;    // stock objects are never deleted and never counted
  int selections = 0;    // contexts that hold this object
  bool deletePending = false;  // deleted while held: it goes when the last context lets go
  Pen pen;
  Brush brush;
  std::unique_ptr<Bitmap> bitmap;
  DeviceContext dc;  // in the slot, so that a window's context per frame touches no heap
  std::unique_ptr<Palette> palette;
};

// Takes a free slot, lets `fill` set it up, and returns its handle; null when the table is full.
// Safe to call from any thread.
template <class Fill>
HGDIOBJ createGdiObject(GdiKind kind, bool stock, Fill fill);
HGDIOBJ allocateGdiSlot(GdiKind kind, bool stock, GdiSlot*& slot);

// The live slot of `handle` if it is of `kind` (any kind for GdiKind::none), otherwise null.
GdiSlot* findGdiSlot(HGDIOBJ handle, GdiKind kind = GdiKind::none);

// Empties the slot and makes its handle invalid.
void freeGdiSlot(HGDIOBJ handle);

template <class Fill>
HGDIOBJ createGdiObject(GdiKind kind, bool stock, Fill fill) {
  GdiSlot* slot = nullptr;
  HGDIOBJ handle = allocateGdiSlot(kind, stock, slot);
  if (handle) fill(*slot);
  return handle;
}

// Typed look-ups: null for a handle that is stale or of another kind.
inline DeviceContext* findDc(HDC dc) {
  GdiSlot* slot = findGdiSlot(dc, GdiKind::dc);
  return slot ? &slot->dc : nullptr;
}
inline Bitmap* findBitmap(HBITMAP bitmap) {
  GdiSlot* slot = findGdiSlot(bitmap, GdiKind::bitmap);
  return slot ? slot->bitmap.get() : nullptr;
}
inline Palette* findPalette(HPALETTE palette) {
  GdiSlot* slot = findGdiSlot(palette, GdiKind::palette);
  return slot ? slot->palette.get() : nullptr;
}
