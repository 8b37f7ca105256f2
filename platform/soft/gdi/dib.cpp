/*
 * Turns a bitmap header into a checked DibLayout, then copies the rows it describes into a
 * surface. readDibLayout must succeed first, because paintDib relies on its limits and does not
 * check the layout again. paintDib works out the visible columns once, then walks down the target
 * rows and finds the stored row that supplies each. Palette indexes and direct colours both end up
 * as pixels in the target's own format.
 */
#include "platform/soft/gdi/dib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool readDibLayout(const BITMAPINFO* info, UINT colourUse, DibLayout& layout) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const bool depthKnown = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 ||
                          h.biBitCount == 24 || h.biBitCount == 32;
  // The 65536 limits keep the row arithmetic below within int: 65536 pixels of 32 bits are 2097152
  // bits.
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biPlanes != 1 ||
      !depthKnown || colourUse != DIB_RGB_COLORS || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > 65536 || h.biHeight > 65536 || h.biHeight < -65536) {
    std::fprintf(stderr, "soft GDI: unsupported DIB (size %u, %d bits, compression %u)\n",
                 h.biSize, h.biBitCount, h.biCompression);
    return false;
  }
  layout.width = h.biWidth;
  layout.bottomUp = h.biHeight > 0;
  layout.height = layout.bottomUp ? h.biHeight : -h.biHeight;
  layout.bitCount = h.biBitCount;
  const int fullTable = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
  layout.colourCount = h.biClrUsed ? std::min<int>(h.biClrUsed, fullTable) : fullTable;
  if (h.biBitCount > 8) layout.colourCount = 0;
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, hence 4 words or 16 bytes.
  layout.rowBytes = ((layout.width * layout.bitCount + 31) / 32) * 4;
  layout.colours = info->bmiColors;
  return true;
}

namespace {

// The leftmost pixel sits in the high bits: at 1 bit per pixel, x = 10 reads byte 1 shifted right
// by 5.
int indexAt(const unsigned char* row, int x, int bitCount) {
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default: return row[x];
  }
}

}  // namespace

int paintDib(Surface& target, int x, int y, int cx, int cy, int sourceX, int sourceY,
             unsigned startScan, unsigned scanLines, const void* bits, const DibLayout& layout) {
  if (!bits || cx <= 0 || cy <= 0) return 0;

  // The colour table as target pixels, looked up once rather than per pixel.
  Pixel table[256];
  // An index beyond the image's colour table paints black instead of reading past the table.
  for (int i = 0; i < 256; ++i) table[i] = blackPixel;
  for (int i = 0; i < layout.colourCount; ++i) {
    const RGBQUAD& q = layout.colours[i];
    table[i] = target.pixelFor(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  }

  const auto* data = static_cast<const unsigned char*>(bits);
  const long long firstScan = startScan;
  const long long lastScan = std::min<long long>(firstScan + scanLines, layout.height);
  // With x = -3, sourceX = 2, cx = 20 and an image 10 wide, left is 0 and right at most 5, so
  // columns 0 to 4 show source columns 5 to 9.
  const int left = std::max({x, 0, x - sourceX});
  const int right = std::min({x + cx, target.width(), x - sourceX + layout.width});
  if (left >= right) return static_cast<int>(scanLines);

  for (int j = 0; j < cy; ++j) {
    const int ty = y + j;
    // The top row of the target area is the highest DIB row of the source area.
    const long long scan = static_cast<long long>(sourceY) + cy - 1 - j;
    if (ty < 0 || ty >= target.height() || scan < firstScan || scan >= lastScan) continue;
    // A bottom-up buffer begins with row startScan; a top-down one is indexed from the image's top
    // row.
    const long long stored = layout.bottomUp ? scan - firstScan : layout.height - 1 - scan;
    const unsigned char* row = data + stored * layout.rowBytes;
    target.rows().write(ty, left, right, [&](int tx) {
      const int sx = tx - x + sourceX;
      if (layout.bitCount <= 8) return table[indexAt(row, sx, layout.bitCount)];
      const unsigned char* p = row + sx * (layout.bitCount / 8);
      return target.pixelFor(RGB(p[2], p[1], p[0]));
    });
  }
  return static_cast<int>(scanLines);
}
