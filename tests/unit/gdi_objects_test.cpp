// Objects of the software GDI: selection, deletion rules, stale handles and live counts.
#include <gtest/gtest.h>

#include "tests/unit/canvas.h"
#include "tests/unit/heap_count.h"

// Compares with the counts at the start, not with zero, so objects that were alive before do not
// matter. Canvas accounts for one context and one bitmap, and gives both back at the end of the
// inner block, before the last count.
TEST(GdiObjects, CountsReturnToZeroAfterEveryObjectIsDeleted) {
  const GdiObjectCounts before = countGdiObjects();
  {
    Canvas canvas(8, 8);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGPALETTE logical = {0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE palette = CreatePalette(&logical);
    GdiObjectCounts during = countGdiObjects();
    EXPECT_EQ(during.dcs, before.dcs + 1);
    EXPECT_EQ(during.bitmaps, before.bitmaps + 1);
    EXPECT_EQ(during.pens, before.pens + 1);
    EXPECT_EQ(during.brushes, before.brushes + 1);
    EXPECT_EQ(during.palettes, before.palettes + 1);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(palette));
  }
  EXPECT_EQ(countGdiObjects(), before);
}

TEST(GdiObjects, SelectReturnsThePreviousObjectOfEachKind) {
  Canvas canvas(4, 4);
  HPEN first = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HPEN second = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ original = SelectObject(canvas.dc, first);
  EXPECT_NE(original, nullptr);
  EXPECT_EQ(SelectObject(canvas.dc, second), first);
  // Puts the first pen back, so that neither new pen is held by the context when it is deleted.
  EXPECT_EQ(SelectObject(canvas.dc, original), second);
  // The bitmap slot is separate from the pen slot.
  EXPECT_EQ(SelectObject(canvas.dc, canvas.bitmap), canvas.bitmap);
  DeleteObject(first);
  DeleteObject(second);
}

TEST(GdiObjects, WhatAContextHoldsIsDeletedWhenTheContextLetsGo) {
  const GdiObjectCounts before = countGdiObjects();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  LOGPALETTE logical = {0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&logical);
  // Keeps the context's first pen: selecting it again later is what lets go of the deleted one.
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SelectObject(dc, bitmap);
  SelectPalette(dc, palette, FALSE);

  // Deleted while held: pens and bitmaps stay until let go; a palette goes at once.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(countGdiObjects().pens, before.pens + 1);
  EXPECT_EQ(countGdiObjects().bitmaps, before.bitmaps + 1);
  EXPECT_EQ(countGdiObjects().palettes, before.palettes);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "the context still draws into its bitmap";

  SelectObject(dc, oldPen);
  EXPECT_EQ(countGdiObjects().pens, before.pens);
  EXPECT_FALSE(DeleteObject(pen)) << "already gone";
  // The bitmap is still selected here, so its deletion is completed by the context's end.
  DeleteDC(dc);
  EXPECT_EQ(countGdiObjects(), before);
}

TEST(GdiObjects, ABitmapSitsInOneContextAtATime) {
  Canvas canvas(4, 4);
  HDC other = CreateCompatibleDC(canvas.dc);
  // The canvas's own context already holds the bitmap, so the second one refuses it and returns
  // null.
  EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
  DeleteDC(other);
}

TEST(GdiObjects, DeletingAContextReleasesItsBitmapForDeletion) {
  const GdiObjectCounts before = countGdiObjects();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 5);
  ReleaseDC(nullptr, screen);
  SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteDC(dc));  // with the bitmap still selected, as the masked sprite does
  // Still succeeds, so the context's end released the bitmap without destroying it.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(countGdiObjects(), before);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  ASSERT_TRUE(DeleteObject(pen));
  HPEN reused = CreatePen(PS_SOLID, 1, RGB(2, 2, 2));  // likely the same slot
  // Even if the new pen took over the slot, the old handle must not reach it, or a late
  // DeleteObject would delete a pen that belongs to other code.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(DeleteObject(screen));  // a context is not an object
  EXPECT_EQ(SelectObject(screen, screen), nullptr);
  ReleaseDC(nullptr, screen);
  // This handle is both stale and of the wrong kind; the getter answers with its error colour.
  EXPECT_EQ(GetBkColor(reinterpret_cast<HDC>(pen)), CLR_INVALID);
  DeleteObject(reused);
}

TEST(GdiObjects, BitmapsFollowTheFormatOfTheirContext) {
  HDC screen = GetDC(nullptr);
  HDC fresh = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, 3, 3);
  HBITMAP mono = CreateCompatibleBitmap(fresh, 3, 3);  // a new memory context holds 1 x 1 mono
  // The header asks for 4 bits per pixel, yet the bitmaps come out with 1 or 32: the size, 7 x 5,
  // is taken from it, the depth from the context, and a null context gives 1.
  BITMAPINFOHEADER header = {40, 7, 5, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP dibMono = CreateDIBitmap(nullptr, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  HBITMAP dibColour = CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  EXPECT_EQ(viewBitmap(colour).bitsPerPixel, 32);
  EXPECT_EQ(viewBitmap(mono).bitsPerPixel, 1);
  EXPECT_EQ(viewBitmap(dibMono).bitsPerPixel, 1);
  EXPECT_EQ(viewBitmap(dibColour).bitsPerPixel, 32);
  EXPECT_EQ(viewBitmap(dibMono).width, 7);
  EXPECT_EQ(viewBitmap(dibMono).height, 5);
  for (HBITMAP b : {colour, mono, dibMono, dibColour}) DeleteObject(b);
  DeleteDC(fresh);
  ReleaseDC(nullptr, screen);
}

TEST(GdiObjects, APerStepPenAndBrushNeverTouchTheHeap) {
  Canvas canvas(16, 16);
  withPenAndBrush(canvas.dc, 3, RGB(1, 2, 3), RGB(4, 5, 6), [] {});  // warm the table up
  int allocations;
  {
    HeapCount heap;
    // Red changes with i, so the steps ask for 100 different pens, not the same one again. The
    // ellipse, from -20 to 30 on a 16 x 16 canvas, also takes in drawing past the edges.
    for (int i = 0; i < 100; ++i) {
      withPenAndBrush(canvas.dc, 3, RGB(i, 2, 3), RGB(4, 5, 6), [&] {
        Ellipse(canvas.dc, -20, -20, 30, 30);
        Rectangle(canvas.dc, 2, 2, 9, 9);
        MoveToEx(canvas.dc, 0, 8, nullptr);
        LineTo(canvas.dc, 15, 8);
      });
    }
    // Copied out while the counter lives, so that the check below runs outside the counted block
    // and its own allocations do not matter.
    allocations = heap.allocations();
  }
  EXPECT_EQ(allocations, 0);
}
