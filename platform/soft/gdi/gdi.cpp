// GDI's entry points on the software back end: contexts, objects and their selection, shapes,
// transfers, device-independent bitmaps and palettes.
#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "platform/soft/gdi/dib.h"
#include "platform/soft/gdi/handles.h"
#include "platform/soft/gdi/raster.h"
#include "platform/soft/gdi/transfer.h"
#include "platform/soft/screen.h"
#include "platform/soft/test_hooks.h"
#include "platform/soft/user/window.h"

namespace {

// Carries out GDI calls in software: handles lead to slots that hold pens, brushes, bitmaps,
// palettes and contexts, and drawing goes to the surface of a window or of the selected bitmap. A
// drawing call looks up its context, resolves it to a Target, turns the selected pen, brush or
// colours into pixels, has a raster, transfer or DIB routine change the surface, and last calls
// show() so that a window learns what changed. New contexts start with shared stock objects;
// selecting others counts holds on them, and these counts decide when a deleted object is really
// freed.
struct StockObjects {
  HPEN blackPen;
  HBRUSH whiteBrush;
  HBITMAP defaultBitmap;  // the 1 x 1 monochrome bitmap of every new memory context
  HPALETTE defaultPalette;
};

// Built by the first call and kept for the program's life; the language lets one thread run the
// initialiser while others wait, so contexts may be created on several threads.
const StockObjects& stock() {
  static const StockObjects objects = [] {
    StockObjects o;
    o.blackPen = static_cast<HPEN>(createGdiObject(GdiKind::pen, true, [](GdiSlot& s) {
      s.pen = Pen{1, RGB(0, 0, 0)};
    }));
    o.whiteBrush = static_cast<HBRUSH>(createGdiObject(GdiKind::brush, true, [](GdiSlot& s) {
      s.brush = Brush{RGB(255, 255, 255)};
    }));
    o.defaultBitmap = static_cast<HBITMAP>(createGdiObject(GdiKind::bitmap, true, [](GdiSlot& s) {
      s.bitmap = std::make_unique<Bitmap>();
      s.bitmap->surface.allocate(1, 1, 1);
    }));
    o.defaultPalette = static_cast<HPALETTE>(createGdiObject(GdiKind::palette, true, [](GdiSlot& s) {
      s.palette = std::make_unique<Palette>();
      s.palette->entries = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    }));
    return o;
  }();
  return objects;
}

// One set of injected failures for the whole process. newBitmap, SetDIBitsToDevice and
// CreatePalette look at it before anything else and then fail as if resources had run out.
GdiFaults& faults() {
  static GdiFaults injected;
  return injected;
}

// Larger bitmaps than this are refused, as a real display driver refuses them, rather than
// letting one absurd size exhaust memory.
constexpr long long maxBitmapPixels = 1LL << 28;

HBITMAP newBitmap(int width, int height, int bitsPerPixel) {
  if (faults().createBitmap) return nullptr;
  // The product is taken in 64 bits, since two large ints would overflow before the comparison.
  // 16384 x 16384 is exactly 2^28 and still passes; one more row is refused.
  if (width < 0 || height < 0 || static_cast<long long>(width) * height > maxBitmapPixels) {
    return nullptr;
  }
  // An empty size gives a 1 x 1 monochrome bitmap instead of a failure, whatever depth was asked
  // for, so callers get a valid handle.
  if (width == 0 || height == 0) width = height = 1, bitsPerPixel = 1;
  auto bitmap = std::make_unique<Bitmap>();
  try {
    bitmap->surface.allocate(width, height, bitsPerPixel);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return static_cast<HBITMAP>(createGdiObject(GdiKind::bitmap, false, [&](GdiSlot& s) {
    s.bitmap = std::move(bitmap);
  }));
}

// `window` is null for a memory context, and that alone tells the two kinds apart later. The stock
// handles go in without hold(), which matches letGo() passing over stock objects when the context
// is deleted.
HDC newDc(HWND window) {
  // Fetched before the slot is made, so that the first call's creation of the stock objects does
  // not run inside the creation of the context.
  const StockObjects& objects = stock();
  return static_cast<HDC>(createGdiObject(GdiKind::dc, false, [&](GdiSlot& s) {
    s.dc = DeviceContext{};
    s.dc.window = window;
    s.dc.bitmap = objects.defaultBitmap;
    s.dc.pen = objects.blackPen;
    s.dc.brush = objects.whiteBrush;
    s.dc.palette = objects.defaultPalette;
  }));
}

// What a context draws into; `window` is set for a window's context, whose pixels are shown
// once they have changed.
struct Target {
  Surface* surface = nullptr;
  SoftWindow* window = nullptr;
  explicit operator bool() const { return surface != nullptr; }
  // Shows a window what the last drawing call changed of it, which its rows know.
  void show() const {
    // Only a window takes the record of changed rows here; drawing into a memory bitmap leaves
    // that record on its surface.
    if (!window) return;
    const ShownChanges& changes = surface->rows().takeChanged();
    if (!changes.empty()) window->drawn(changes);
  }
};

// Resolved afresh for each call and not kept, because the window or bitmap behind a handle can go
// between calls. An empty Target means there is nothing to draw into, and drawing callers then
// report failure.
Target targetOf(const DeviceContext& dc) {
  if (dc.window) {
    SoftWindow* window = SoftWindow::find(dc.window);
    return window ? Target{&window->surface, window} : Target{};
  }
  Bitmap* bitmap = findBitmap(dc.bitmap);
  return bitmap ? Target{&bitmap->surface, nullptr} : Target{};
}

// Stock objects are never deleted, and every thread's contexts hold them at once, so their holds
// are not counted: a count that render threads changed together would be a data race.
void hold(GdiSlot& slot) {
  if (!slot.stock) slot.selections++;
}
void hold(HGDIOBJ object) {
  if (GdiSlot* slot = findGdiSlot(object)) hold(*slot);
}

// Drops one context's hold; an object deleted while held goes with the last hold, as on Windows.
void letGo(HGDIOBJ object) {
  GdiSlot* slot = findGdiSlot(object);
  if (!slot || slot->stock) return;
  if (slot->selections > 0) slot->selections--;
  // A pen held by two contexts and then deleted has a count of 2 and is pending: the first
  // deselection leaves 1 and keeps it, the second leaves 0 and frees it.
  if (slot->selections == 0 && slot->deletePending) freeGdiSlot(object);
}

// Colours become pixels through the surface because the result depends on what is drawn into. A
// handle that finds no pen or brush leaves the defaults of ShapePaint in place.
ShapePaint paintOf(const DeviceContext& dc, const Surface& surface) {
  ShapePaint paint;
  if (GdiSlot* pen = findGdiSlot(dc.pen, GdiKind::pen)) {
    paint.penWidth = pen->pen.width;
    paint.pen = surface.pixelFor(pen->pen.colour);
  }
  if (GdiSlot* brush = findGdiSlot(dc.brush, GdiKind::brush)) {
    paint.brush = surface.pixelFor(brush->brush.colour);
  }
  return paint;
}

// Corners may come in either order: (10, 20) to (4, 5) becomes left 4, top 5, right 10, bottom 20,
// so the raster code can rely on left <= right and top <= bottom.
RECT normalised(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

// The common course of Rectangle and Ellipse: `shape` gets the surface, the ordered box and the
// paint, and runs only when both context and target exist. Showing comes after it, since show()
// passes on the changes that the rows have recorded.
template <class Shape>
BOOL drawShape(HDC handle, int left, int top, int right, int bottom, Shape shape) {
  DeviceContext* dc = findDc(handle);
  if (!dc) return FALSE;
  const Target target = targetOf(*dc);
  if (!target) return FALSE;
  const ShapePaint paint = paintOf(*dc, *target.surface);
  shape(*target.surface, normalised(left, top, right, bottom), paint);
  target.show();
  return TRUE;
}

}  // namespace

HDC GetDC(HWND window) {
  // A null window means the whole screen, served by the desktop window. Each call makes a new
  // context, which the caller must give back with ReleaseDC.
  SoftWindow* w = window ? SoftWindow::find(window) : &desktopWindow();
  return w ? newDc(w->handle()) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
  DeviceContext* context = findDc(dc);
  // The window argument is ignored, as the context knows its own. A memory context is refused with
  // 0 and has to go through DeleteDC.
  if (!context || !context->window) return 0;
  return DeleteDC(dc);
}

HDC CreateCompatibleDC(HDC dc) {
  // The given context is only checked, and null is allowed; nothing is copied from it. The new
  // context draws into the 1 x 1 stock bitmap until another is selected.
  if (dc && !findDc(dc)) return nullptr;
  return newDc(nullptr);
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = findDc(dc);
  if (!context) return FALSE;
  // The mark must be cleared before letGo, which may free the bitmap. Left set, it would make
  // SelectObject refuse this bitmap for every other context.
  if (Bitmap* bitmap = findBitmap(context->bitmap); bitmap && bitmap->selectedInto == dc) {
    bitmap->selectedInto = nullptr;
  }
  letGo(context->bitmap);
  letGo(context->pen);
  letGo(context->brush);
  letGo(context->palette);
  // The slot goes last, because the calls above still read the handles from the context.
  freeGdiSlot(dc);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  DeviceContext* context = findDc(dc);
  if (!context) return nullptr;
  const Target target = targetOf(*context);
  // The depth follows what the context draws into now, so a fresh memory context, still on its
  // monochrome stock bitmap, yields a monochrome bitmap. Select a colour bitmap first or pass a
  // window's context to get colour.
  return newBitmap(width, height, target ? target.surface->bitsPerPixel() : 32);
}

// `header` sets only the size of the bitmap and `info` describes the supplied pixels, which are
// read only with CBM_INIT. The depth comes from the context, not from either header.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return nullptr;
  int bitsPerPixel = 1;  // without a context the bitmap is monochrome
  if (dc) {
    DeviceContext* context = findDc(dc);
    if (!context) return nullptr;
    const Target target = targetOf(*context);
    bitsPerPixel = target ? target.surface->bitsPerPixel() : 32;
  }
  // A negative biHeight marks rows stored from the top down; the bitmap itself needs only the
  // magnitude.
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = newBitmap(header->biWidth, height, bitsPerPixel);
  if (bitmap && (init & CBM_INIT)) {
    DibLayout layout;
    if (!readDibLayout(info, usage, layout)) {
      // No context holds the new bitmap yet, so this frees it at once and the failure leaves
      // nothing behind.
      DeleteObject(bitmap);
      return nullptr;
    }
    paintDib(findBitmap(bitmap)->surface, 0, 0, layout.width, layout.height, 0, 0, 0,
             layout.height, bits, layout);
  }
  return bitmap;
}

// Returns the object it replaces, which callers need in order to put it back later. On any failure
// it returns null and the context keeps what it had.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = findDc(dc);
  GdiSlot* slot = findGdiSlot(object);
  if (!context || !slot) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (slot->kind) {
    case GdiKind::pen:
      previous = context->pen;
      context->pen = static_cast<HPEN>(object);
      break;
    case GdiKind::brush:
      previous = context->brush;
      context->brush = static_cast<HBRUSH>(object);
      break;
    case GdiKind::bitmap: {
      // Only memory contexts take bitmaps, and a bitmap sits in one context at a time.
      Bitmap* bitmap = slot->bitmap.get();
      // Selecting a bitmap again into the context that already holds it is allowed. The stock
      // bitmap is exempt because many contexts hold it at once, and so it never gets an owner
      // mark.
      if (context->window || (!slot->stock && bitmap->selectedInto && bitmap->selectedInto != dc)) {
        return nullptr;
      }
      // Clearing the old mark comes before setting the new one: when both are the same bitmap, the
      // reverse order would leave it selected but unmarked.
      if (Bitmap* old = findBitmap(context->bitmap); old && old->selectedInto == dc) {
        old->selectedInto = nullptr;
      }
      if (!slot->stock) bitmap->selectedInto = dc;
      previous = context->bitmap;
      context->bitmap = static_cast<HBITMAP>(object);
      break;
    }
    default:  // palettes go through SelectPalette; contexts cannot be selected
      return nullptr;
  }
  // Hold first, then let go. If the same object is selected again while its deletion is pending,
  // its count goes 1, 2, 1; the other way round it would reach 0 and be freed while still in use.
  hold(*slot);
  letGo(previous);
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiSlot* slot = findGdiSlot(object);
  // Contexts are refused here, since only DeleteDC also releases the objects they hold.
  if (!slot || slot->kind == GdiKind::dc) return FALSE;
  // Deleting a stock object counts as success but does nothing, so callers may delete whatever
  // SelectObject returned.
  if (slot->stock) return TRUE;
  // As on Windows, a pen, brush or bitmap that a context still holds stays until it is
  // deselected, so the context never draws with a dangling handle; a palette goes at once.
  if (slot->selections > 0 && slot->kind != GdiKind::palette) {
    slot->deletePending = true;
    return TRUE;
  }
  freeGdiSlot(object);
  return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID) {
    std::fprintf(stderr, "soft GDI: CreatePen style %d is not implemented\n", style);
    return nullptr;
  }
  return static_cast<HPEN>(createGdiObject(GdiKind::pen, false, [&](GdiSlot& s) {
    // Widths of 0 or less become 1. The mask keeps the three colour bytes and drops the top one,
    // so 0x02112233 is stored as 0x112233.
    s.pen = Pen{std::max(width, 1), colour & 0xFFFFFF};
  }));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return static_cast<HBRUSH>(createGdiObject(GdiKind::brush, false, [&](GdiSlot& s) {
    s.brush = Brush{colour & 0xFFFFFF};
  }));
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  DeviceContext* context = findDc(dc);
  if (!context) return CLR_INVALID;
  // Returns the previous colour. As the stored one is masked to 24 bits, it can never equal
  // CLR_INVALID, whose top byte is set. BitBlt reads this colour from both its target and its
  // source context.
  return std::exchange(context->backgroundColour, colour & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
  DeviceContext* context = findDc(dc);
  return context ? context->backgroundColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  DeviceContext* context = findDc(dc);
  if (!context) return CLR_INVALID;
  return std::exchange(context->textColour, colour & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
  DeviceContext* context = findDc(dc);
  return context ? context->textColour : CLR_INVALID;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceContext* context = findDc(dc);
  if (!context) return CLR_INVALID;
  const Target target = targetOf(*context);
  // The bounds must be checked first, because the row below is indexed directly by x.
  if (!target || x < 0 || y < 0 || x >= target.surface->width() || y >= target.surface->height()) {
    return CLR_INVALID;
  }
  return colourFromPixel(target.surface->rows().read(y)[x]);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return drawShape(dc, left, top, right, bottom,
                   [](Surface& surface, RECT box, const ShapePaint& paint) {
                     rasterRectangle(surface.rows(), box, paint);
                   });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return drawShape(dc, left, top, right, bottom,
                   [](Surface& surface, RECT box, const ShapePaint& paint) {
                     rasterEllipse(surface.rows(), box, paint, &surface.ellipses());
                   });
}

// Changes only the context's position, so it needs no target. The old position is copied out
// before it is overwritten.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext* context = findDc(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->position;
  context->position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = findDc(dc);
  if (!context) return FALSE;
  const Target target = targetOf(*context);
  if (!target) return FALSE;
  const ShapePaint paint = paintOf(*context, *target.surface);
  // The position moves to the end point only once a target is known, so a failed call leaves it
  // alone, and successive calls draw a connected line.
  const POINT from = std::exchange(context->position, POINT{x, y});
  rasterLine(target.surface->rows(), from, {x, y}, paint.penWidth, paint.pen);
  target.show();
  return TRUE;
}

BOOL BitBlt(HDC targetDc, int x, int y, int cx, int cy, HDC sourceDc, int sourceX, int sourceY,
            DWORD rop) {
  RasterOp op;
  switch (rop) {
    case SRCCOPY: op = RasterOp::copy; break;
    case SRCAND: op = RasterOp::andSource; break;
    case SRCPAINT: op = RasterOp::orSource; break;
    case BLACKNESS: op = RasterOp::black; break;
    case WHITENESS: op = RasterOp::white; break;
    default:
      std::fprintf(stderr, "soft GDI: raster operation 0x%08X is not implemented\n", rop);
      return FALSE;
  }
  DeviceContext* context = findDc(targetDc);
  if (!context) return FALSE;
  const Target target = targetOf(*context);
  if (!target) return FALSE;
  // Solid black and white read no source, so sourceDc may then be null and is not looked up.
  const bool usesSource = op != RasterOp::black && op != RasterOp::white;
  DeviceContext* sourceContext = usesSource ? findDc(sourceDc) : nullptr;
  const Target source = sourceContext ? targetOf(*sourceContext) : Target{};
  if (usesSource && !source) return FALSE;
  if (cx <= 0 || cy <= 0) return TRUE;

  // Clip the target area to the target, then to what the source can supply.
  RECT area = {x, y, x + cx, y + cy};
  if (usesSource) {
    // A source column is its target column plus shiftX. With x 10, cx 20, sourceX -5 and a source
    // 8 wide, shiftX is -15: the left edge moves from 10 to 15, the right from 30 to 23, and those
    // 8 columns read the source from 0.
    const int shiftX = sourceX - x;
    const int shiftY = sourceY - y;
    area.left = std::max<LONG>(area.left, -shiftX);
    area.top = std::max<LONG>(area.top, -shiftY);
    area.right = std::min<LONG>(area.right, source.surface->width() - shiftX);
    area.bottom = std::min<LONG>(area.bottom, source.surface->height() - shiftY);
  }
  // An area wholly outside is no error: there is nothing to draw, and the call succeeds.
  if (!target.surface->clip(area)) return TRUE;
  // GDI uses these when only one side is monochrome: the target's text and background colours tint
  // a monochrome source, and the source's background decides which pixels of a colour source count
  // as background.
  TransferColours colours;
  colours.targetBackground = pixelFromColour(context->backgroundColour);
  colours.targetText = pixelFromColour(context->textColour);
  if (sourceContext) colours.sourceBackground = pixelFromColour(sourceContext->backgroundColour);
  // The source start is worked out from the clipped corner, so what was cut off the target's left
  // or top is skipped in the source too. For black and white source.surface is null.
  transferArea(*target.surface, area.left, area.top, source.surface, area.left + sourceX - x,
               area.top + sourceY - y, area.right - area.left, area.bottom - area.top, op, colours);
  target.show();
  return TRUE;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD cx, DWORD cy, int sourceX, int sourceY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT colourUse) {
  if (faults().setDIBitsToDevice) return 0;
  DeviceContext* context = findDc(dc);
  if (!context) return 0;
  const Target target = targetOf(*context);
  DibLayout layout;
  if (!target || !readDibLayout(info, colourUse, layout)) return 0;
  // Compared as unsigned, so a huge cx such as 0xFFFFFFFF comes down to the image's width before
  // it is cast to int.
  const int width = static_cast<int>(std::min<DWORD>(cx, layout.width));
  const int height = static_cast<int>(std::min<DWORD>(cy, layout.height));
  const int lines = paintDib(*target.surface, x, y, width, height, sourceX, sourceY, startScan,
                             scanLines, bits, layout);
  // Shown before returning, though `lines` counts the rows supplied and not the ones that changed.
  target.show();
  return lines;
}

// Replaces the whole set, so a fault left out of `injected` takes the value that GdiFaults gives
// it.
void setGdiFaults(const GdiFaults& injected) { faults() = injected; }

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (faults().createPalette) return nullptr;
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  return static_cast<HPALETTE>(createGdiObject(GdiKind::palette, false, [&](GdiSlot& s) {
    s.palette = std::make_unique<Palette>();
    // The entries are copied, so the caller may release its LOGPALETTE afterwards. Its
    // palNumEntries must match the array that really follows the header.
    s.palette->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  }));
}

// The last argument is ignored. As in SelectObject, the new palette is held before the old one is
// let go, so selecting the same one twice keeps its count right.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* context = findDc(dc);
  if (!context || !findPalette(palette)) return nullptr;
  HPALETTE previous = std::exchange(context->palette, palette);
  hold(palette);
  letGo(previous);
  return previous;
}

UINT RealizePalette(HDC dc) {
  // Every surface holds true colour, so realising maps nothing: the colours of a DIB are used as
  // they are, which is what a palette achieves on a palette display.
  return findDc(dc) ? 0 : GDI_ERROR;
}

// The view points into the bitmap's own pixels and copies nothing, so it must not be used after
// the bitmap is freed. A handle that is no bitmap gives an empty view.
PixelView viewBitmap(HBITMAP bitmap) {
  Bitmap* b = findBitmap(bitmap);
  if (!b) return {};
  const Surface& s = b->surface;
  return {s.pixels(), s.width(), s.height(), s.stride(), s.bitsPerPixel()};
}
