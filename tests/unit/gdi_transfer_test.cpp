// Block transfers, device-independent bitmaps and windows on the software GDI.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/unit/canvas.h"

namespace {

// A monochrome bitmap in its own context.
struct MonoCanvas {
  explicit MonoCanvas(int width, int height) {
    // 40 is the size of the header itself; the two ones after the height are the planes and the
    // bits per pixel.
    BITMAPINFOHEADER header = {40, width, height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBitmap(nullptr, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    previous = SelectObject(dc, bitmap);
  }
  ~MonoCanvas() {
    // GDI does not delete a bitmap that is still selected into a context, so the previous object
    // goes back first and the bitmap is deleted last.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Reads the stored bit straight from the bitmap. A BitBlt to a colour surface would turn it into
  // a text or background colour instead.
  bool bit(int x, int y) const { return viewBitmap(bitmap).at(x, y) != 0; }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

// Writes the colours of `row` from x = 0 onwards, each as a rectangle of one pixel. Pen and brush
// share the colour, so it makes no difference which of them covers the pixel.
void setPixels(Canvas& canvas, const std::vector<COLORREF>& row, int y) {
  for (int x = 0; x < static_cast<int>(row.size()); ++x) {
    withPenAndBrush(canvas.dc, 1, row[x], row[x], [&] { Rectangle(canvas.dc, x, y, x + 1, y + 1); });
  }
}

}  // namespace

TEST(GdiTransfer, RasterOperationsCombineTargetAndSource) {
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  };
  const COLORREF target = RGB(0xF0, 0x0F, 0x55);
  const COLORREF source = RGB(0x3C, 0xFF, 0x0F);
  // The operations work bit by bit on each channel. For SRCAND, F0 & 3C = 30, 0F & FF = 0F and 55
  // & 0F = 05; for SRCPAINT the same pairs give FC, FF and 5F. BLACKNESS and WHITENESS use neither
  // colour.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, source},
      {"SRCAND", SRCAND, RGB(0x30, 0x0F, 0x05)},
      {"SRCPAINT", SRCPAINT, RGB(0xFC, 0xFF, 0x5F)},
      {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
      {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    Canvas to(6, 4, target);
    Canvas from(6, 4, source);
    EXPECT_TRUE(BitBlt(to.dc, 1, 1, 3, 2, from.dc, 0, 0, c.rop)) << c.name;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        ASSERT_EQ(to.at(x, y), inside ? c.expected : target) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(GdiTransfer, ColourToMonochromeMarksTheSourceBackgroundColour) {
  Canvas colour(4, 1);
  setPixels(colour, {RGB(1, 2, 3), RGB(255, 255, 255), RGB(1, 2, 3), RGB(1, 2, 4)}, 0);
  // The source context's background colour decides the bits: a pixel equal to it becomes 1 and
  // every other pixel 0. It must be set before the transfer.
  SetBkColor(colour.dc, RGB(1, 2, 3));
  MonoCanvas mono(4, 1);
  SetBkColor(mono.dc, RGB(9, 9, 9));  // the target's colours play no part
  BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_TRUE(mono.bit(0, 0));
  EXPECT_FALSE(mono.bit(1, 0));
  EXPECT_TRUE(mono.bit(2, 0));
  EXPECT_FALSE(mono.bit(3, 0));  // one step off is not the background
}

TEST(GdiTransfer, MonochromeToColourUsesTheTargetsBackgroundAndTextColours) {
  Canvas colour(4, 1);
  setPixels(colour, {RGB(5, 5, 5), RGB(7, 7, 7), RGB(5, 5, 5), RGB(7, 7, 7)}, 0);
  SetBkColor(colour.dc, RGB(5, 5, 5));
  MonoCanvas mono(4, 1);
  BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);  // 1 0 1 0

  Canvas target(4, 1);
  SetBkColor(target.dc, RGB(200, 100, 50));
  SetTextColor(target.dc, RGB(20, 40, 60));
  SetBkColor(mono.dc, RGB(1, 1, 1));  // the source's colours play no part
  BitBlt(target.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
  // A 1 bit takes the target's background colour and a 0 bit its text colour. The greys the mask
  // was made from are gone by now, since it holds only bits.
  EXPECT_EQ(target.at(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(target.at(1, 0), RGB(20, 40, 60));
}

TEST(GdiTransfer, MaskAndImageLeaveTheTransparentColourOut) {
  const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), scene = RGB(0, 90, 0);
  Canvas image(3, 1);
  setPixels(image, {white, red, RGB(255, 255, 254)}, 0);
  MonoCanvas mask(3, 1);
  // With white as the background, the mask becomes 1 0 0: only the exact white is transparent, and
  // the near-white third pixel counts as picture.
  SetBkColor(image.dc, white);
  BitBlt(mask.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCCOPY);
  // These colours turn mask bit 1 into black and bit 0 into white, so the SRCAND blackens the
  // transparent pixel of the image and keeps the others. Without that, the final SRCPAINT would
  // add white to the scene.
  SetBkColor(image.dc, RGB(0, 0, 0));
  SetTextColor(image.dc, white);
  BitBlt(image.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);

  Canvas target(5, 1, scene);
  // The text colour stays at the default black. Mask bit 1 then becomes white and keeps the scene,
  // while bit 0 becomes black and clears a hole for the image. At x = 2 the scene is cleared to 0,
  // then 0 | red gives red; at x = 1 the scene is kept and ORed with black.
  SetBkColor(target.dc, white);
  BitBlt(target.dc, 1, 0, 3, 1, mask.dc, 0, 0, SRCAND);
  BitBlt(target.dc, 1, 0, 3, 1, image.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(target.at(0, 0), scene);
  EXPECT_EQ(target.at(1, 0), scene);
  EXPECT_EQ(target.at(2, 0), red);
  EXPECT_EQ(target.at(3, 0), RGB(255, 255, 254));
  EXPECT_EQ(target.at(4, 0), scene);
}

TEST(GdiTransfer, TransfersAreClippedToTargetAndSource) {
  const COLORREF target = RGB(1, 1, 1), source = RGB(2, 2, 2);
  Canvas to(8, 8, target);
  Canvas from(4, 4, source);
  // The 4 by 4 source would land on x -2 to 1 and y 5 to 8. The surface cuts that to x 0 to 1 and
  // y 5 to 7, and the rest of the 10 by 10 area asked for has no source.
  BitBlt(to.dc, -2, 5, 10, 10, from.dc, 0, 0, SRCCOPY);  // source offers x 0..3, y 0..3
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool copied = x < 2 && y >= 5;
      ASSERT_EQ(to.at(x, y), copied ? source : target) << x << "," << y;
    }
  }
  Canvas again(8, 8, target);
  // Target (x, y) reads source (x - 5, y - 4). So (4, 3) would read (-1, -1) and stays as it was,
  // (5, 4) reads (0, 0), and (6, 6) reads (1, 2).
  BitBlt(again.dc, 3, 3, 4, 4, from.dc, -2, -1, SRCCOPY);  // source origin outside
  EXPECT_EQ(again.at(4, 3), target);
  EXPECT_EQ(again.at(5, 4), source);
  EXPECT_EQ(again.at(6, 6), source);
}

TEST(GdiTransfer, OverlappingCopyWithinOneSurfaceReadsTheSourceFirst) {
  Canvas canvas(6, 3);
  setPixels(canvas, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0), RGB(6, 0, 0)}, 0);
  // Row 1 becomes a copy of row 0, so the next transfer both reads it and writes to it.
  BitBlt(canvas.dc, 0, 1, 6, 1, canvas.dc, 0, 0, SRCCOPY);
  // Target (x, y) is ORed with (x - 1, y - 1). Pixel (3, 2) still has the canvas's red of 10 and
  // reads (2, 1), whose red is 3, which gives 10 | 3 = 11.
  BitBlt(canvas.dc, 1, 1, 5, 2, canvas.dc, 0, 0, SRCPAINT);  // down and right, rows and columns overlap
  EXPECT_EQ(canvas.at(1, 1), RGB(2, 0, 0) | RGB(1, 0, 0));
  EXPECT_EQ(canvas.at(5, 1), RGB(6, 0, 0) | RGB(5, 0, 0));
  EXPECT_EQ(canvas.at(3, 2), RGB(10 | 3, 20, 30));  // from row 1 as it was before the transfer
}

namespace {

// A bottom-up DIB whose pixel (x, row from the top) has colour-table index `indexAt`.
struct TestDib {
  TestDib(int width, int height, int bitCount, int (*indexAt)(int, int)) {
    // The table has one entry for each possible index, 2, 16 or 256; a 24-bit picture stores its
    // colours directly and has none.
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    // DIB rows are padded to a multiple of 4 bytes. At width 13, 24 bits need 39 bytes and get
    // (312 + 31) / 32 * 4 = 40, while 1 bit needs 2 and gets 4.
    const int rowBytes = ((width * bitCount + 31) / 32) * 4;
    // The zero fill matters beyond the padding: pixels of 4 bits and 1 bit are ORed into their
    // bytes below.
    data.assign(sizeof(BITMAPINFOHEADER) + 4 * colours + rowBytes * height, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data.data());
    *header = {40, width, height, 1, static_cast<WORD>(bitCount), BI_RGB, 0, 0, 0, 0, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(data.data() + 40);
    for (int i = 0; i < colours; ++i) table[i] = colourOf(i);
    unsigned char* bits = data.data() + 40 + 4 * colours;
    for (int top = 0; top < height; ++top) {
      unsigned char* row = bits + (height - 1 - top) * rowBytes;  // bottom-up
      for (int x = 0; x < width; ++x) {
        const int i = indexAt(x, top);
        if (bitCount == 24) {
          const RGBQUAD q = colourOf(i);
          row[3 * x] = q.rgbBlue, row[3 * x + 1] = q.rgbGreen, row[3 * x + 2] = q.rgbRed;
        } else if (bitCount == 8) {
          row[x] = static_cast<unsigned char>(i);
        } else if (bitCount == 4) {
          // The left pixel of a pair is in the high half of the byte: x = 0 shifts its index by 4,
          // x = 1 fills the low half.
          row[x / 2] |= static_cast<unsigned char>(x % 2 ? i : i << 4);
        } else {
          // The leftmost pixel is the highest bit: x = 0 goes to bit 7 of byte 0, x = 9 to bit 6
          // of byte 1.
          row[x / 8] |= static_cast<unsigned char>(i << (7 - x % 8));
        }
      }
    }
    offset = 40 + 4 * colours;
  }
  // The casts wrap modulo 256, so index 100 gives blue 44, green 155 and red 189. Green alone
  // tells all 256 indices apart, and red never equals blue, so swapped channels show up.
  static RGBQUAD colourOf(int i) {
    return {static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7 + 1), 0};
  }
  static COLORREF expected(int i) {
    const RGBQUAD q = colourOf(i);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  // This and bits() point into `data`, so they hold only while the vector is neither resized nor
  // destroyed.
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(data.data()); }
  const void* bits() const { return data.data() + offset; }
  std::vector<unsigned char> data;
  int offset;
};

// Each pattern stays within the indices of its depth, and changes along both rows and columns, so
// a shifted picture does not match.
int pattern(int x, int top) { return (x + 3 * top) % 2; }
int pattern16(int x, int top) { return (x * 5 + top * 3) % 16; }
int pattern256(int x, int top) { return (x * 37 + top * 11) % 256; }

}  // namespace

TEST(GdiTransfer, DibRowsArePaintedTopRowFirstFromEveryDepth) {
  struct Case {
    const char* name;
    int bitCount;
    int (*indexAt)(int, int);
  };
  const Case cases[] = {{"1 bit", 1, pattern}, {"4 bits", 4, pattern16},
                        {"8 bits", 8, pattern256}, {"24 bits", 24, pattern16}};
  for (const Case& c : cases) {
    // A width of 13 leaves padding in the rows of every depth, and with 1 and 4 bits also a last
    // byte that is only partly used.
    const int w = 13, h = 9;
    TestDib dib(w, h, c.bitCount, c.indexAt);
    Canvas canvas(20, 12);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 2, 1, w, h, 0, 0, 0, h, dib.bits(), dib.info(),
                                DIB_RGB_COLORS), h) << c.name;
    for (int top = 0; top < h; ++top) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(canvas.at(2 + x, 1 + top), TestDib::expected(c.indexAt(x, top)))
            << c.name << " at " << x << "," << top;
      }
    }
    EXPECT_EQ(canvas.at(1, 1), RGB(10, 20, 30)) << c.name;
  }
}

TEST(GdiTransfer, DibSourceAreaCountsRowsFromTheBottom) {
  // Source y is 8 - 3 = 5 counted from the bottom, so rows 5 to 7 from the bottom are the
  // picture's rows 0 to 2. Target x is -1, which cuts off the first column: x 0 to 4 show source
  // columns 1 to 5.
  const int w = 10, h = 8, cx = 6, cy = 3;
  TestDib dib(w, h, 8, pattern256);
  Canvas canvas(12, 10);
  // Source y = height - cy selects the top cy rows.
  SetDIBitsToDevice(canvas.dc, -1, 2, cx, cy, 0, h - cy, 0, h, dib.bits(), dib.info(), DIB_RGB_COLORS);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x < cx - 1 && y >= 2 && y < 2 + cy;
      const COLORREF expected = inside ? TestDib::expected(pattern256(x + 1, y - 2)) : RGB(10, 20, 30);
      ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST(GdiTransfer, UnsupportedDibsAreRefused) {
  TestDib dib(4, 4, 8, pattern256);
  Canvas canvas(4, 4);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data.data());
  // Changes the header in place, so dib.info() below already shows it. A refusal means 0 rows
  // reported and an untouched canvas.
  header->biCompression = 1;  // run-length encoded
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 4, 4, 0, 0, 0, 4, dib.bits(), dib.info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(canvas.at(0, 0), RGB(10, 20, 30));
}

TEST(GdiTransfer, AWindowShowsTheTopLeftOfALargerPicture) {
  HWND window = createMemoryWindow(40, 30);
  Canvas picture(100, 80, RGB(0, 0, 0));
  // The rectangle starts at (35, 25), so a window of 40 by 30 shows only its first 5 by 5 pixels:
  // (34, 24) is just outside it, and (39, 29) is the window's last pixel.
  withPenAndBrush(picture.dc, 1, RGB(9, 8, 7), RGB(9, 8, 7), [&] { Rectangle(picture.dc, 35, 25, 100, 80); });
  HDC dc = GetDC(window);
  EXPECT_TRUE(BitBlt(dc, 0, 0, 100, 80, picture.dc, 0, 0, SRCCOPY));
  ReleaseDC(window, dc);
  const PixelView view = viewWindow(window);
  EXPECT_EQ(view.at(34, 24), 0x000000u);
  // The view keeps red in the high byte, whereas the COLORREF RGB(9, 8, 7) is 0x00070809.
  EXPECT_EQ(view.at(39, 29), 0x090807u);  // 0x00RRGGBB
  destroyMemoryWindow(window);
  EXPECT_EQ(GetDC(window), nullptr);
}
