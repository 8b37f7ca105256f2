// A rectangle of pixels that the software GDI draws into: 32-bit 0x00RRGGBB (the screen format),
// or monochrome, held one pixel per 32-bit word as 0x000000 (bit 0) or 0xFFFFFF (bit 1) so that
// every raster operation works on both kinds alike.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/soft/types.h"

using Pixel = std::uint32_t;

constexpr Pixel blackPixel = 0x000000;
constexpr Pixel whitePixel = 0xFFFFFF;

// COLORREF is 0x00BBGGRR; pixels are 0x00RRGGBB.
constexpr Pixel pixelFromColour(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr COLORREF colourFromPixel(Pixel pixel) { return pixelFromColour(pixel); }

// A frame is mostly large areas of one colour: the clear, a sky, the sea, the curtain's lines.
// So each row is cut into at most 64 cells of 16 pixels or more, and a cell that a fill covered
// whole remembers its colour instead of having it written. A solid cell is written out only when
// something reads it or draws part of it, and copying a surface onto another that holds the same
// solid cells, as each frame's clear and its copy to the window do, leaves those cells alone.
// Reading a row always gives its true pixels. Window surfaces keep their memory written at all
// times, since the screen reads it; surfaces under 32 pixels wide keep no cells.
class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Owns its pixels, all black. Sizes below 1 give an empty surface that clips everything away.
  // Throws std::bad_alloc when there is no memory for them.
  void allocate(int width, int height, int bitsPerPixel);
  // Draws into memory that someone else owns, keeps alive and reads (a shared image of the X
  // server), so its memory is kept written.
  void attach(Pixel* pixels, int width, int height, int stride);
  // From now on solid cells are written at once: for the windows, whose memory is shown.
  void keepMemoryWritten();

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  bool monochrome() const { return bitsPerPixel_ == 1; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // The one place that addresses pixels: a row to read, and a row to write [left, right) of,
  // which is not empty and clipped. Both write out what solid cells they reach.
  const Pixel* row(int y) const {
    if (!cells_.empty() && unwritten_[y]) writeOut(y, unwritten_[y]);
    return pixelsOf(y);
  }
  Pixel* rowToWrite(int y, int left, int right) {
    if (!cells_.empty()) breakCells(y, cellsOf(left, right));
    return pixelsOf(y);
  }
  // A row to write every pixel of [left, right) of: the cells it covers whole are not written
  // out first.
  Pixel* rowToOverwrite(int y, int left, int right) {
    if (!cells_.empty()) overwriteCells(y, left, right);
    return pixelsOf(y);
  }
  // Cuts [left, right) of row y, not empty and clipped, into runs for a raster operation, lowest
  // first: each(runLeft, runRight, black), with `black` true for a run of whole cells that are
  // solid black, whose pixels the operation need not read.
  template <class Each>
  void forEachRunByBlack(int y, int left, int right, Each each) const;
  // Every row, written out, for those who read the pixels directly.
  const Pixel* pixels() const;
  // Sets [left, right) of row y, which is not empty and clipped, to one value.
  void fillRow(int y, int left, int right, Pixel pixel) {
    if (!cells_.empty()) return fillCells(y, left, right, pixel);
    Pixel* p = pixelsOf(y);
    for (int x = left; x < right; ++x) p[x] = pixel;
  }
  // Every pixel to one value.
  void fill(Pixel pixel);
  // Makes this surface a copy of `source`, another surface of the same size and format, and
  // returns the area that changed.
  RECT copyFrom(const Surface& source);

  // The pixel that a GDI colour gives on this surface: itself, or on a monochrome surface the
  // nearer of black and white.
  Pixel pixelFor(COLORREF colour) const;

  // Clips `area` (right and bottom exclusive) to the surface; false when nothing is left.
  bool clip(RECT& area) const;

 private:
  using Cells = std::uint64_t;

  // Calls each(first, end) for every run of consecutive set bits of `cells`, lowest first.
  template <class Each>
  static void forEachRun(Cells cells, Each each) {
    while (cells) {
      const int first = std::countr_zero(cells);
      const int end = first + std::countr_one(cells >> first);
      each(first, end);
      cells = end >= 64 ? 0 : cells & (~Cells{0} << end);
    }
  }
  template <class Each>
  static void forEachCell(Cells cells, Each each) {
    for (; cells; cells &= cells - 1) each(std::countr_zero(cells));
  }

  Pixel* pixelsOf(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  // The cells that [left, right), not empty, reaches.
  Cells cellsOf(int left, int right) const {
    const int first = left >> cellShift_;
    const int last = (right - 1) >> cellShift_;
    return (~Cells{0} << first) & (~Cells{0} >> (63 - last));
  }
  int cellLeft(int cell) const { return cell << cellShift_; }
  int cellRight(int cell) const;
  // The colours of row y's cells, which mean something only for its solid cells.
  const Pixel* coloursOf(int y) const { return &cells_[static_cast<std::size_t>(y) * cellCount_]; }
  Pixel* coloursOf(int y) { return &cells_[static_cast<std::size_t>(y) * cellCount_]; }
  void keepCells(int width, int height);
  void writeOut(int y, Cells which) const;
  void breakCells(int y, Cells which);
  void fillCells(int y, int left, int right, Pixel pixel);
  // The cells that [left, right) covers whole.
  Cells wholeCellsOf(int left, int right) const;
  void overwriteCells(int y, int left, int right);

  struct Free {
    void operator()(Pixel* pixels) const { std::free(pixels); }
  };
  // Zeroed pages from the system, which take no memory until written: a cell that stays solid
  // and black, as most of the blank buffer does, never costs any.
  std::unique_ptr<Pixel[], Free> storage_;
  Pixel* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int bitsPerPixel_ = 32;

  // Per row, the cells of one colour and the solid cells whose memory does not hold it yet;
  // per cell, the colour of a solid cell. Mutable because reading writes cells out.
  int cellShift_ = 4;
  int cellCount_ = 0;
  bool writeAtOnce_ = false;
  std::vector<Cells> solid_;
  mutable std::vector<Cells> unwritten_;
  std::vector<Pixel> cells_;
};

template <class Each>
void Surface::forEachRunByBlack(int y, int left, int right, Each each) const {
  Cells black = 0;
  if (!cells_.empty()) {
    const Pixel* colours = coloursOf(y);
    forEachCell(wholeCellsOf(left, right) & solid_[y], [&](int cell) {
      if (colours[cell] == blackPixel) black |= Cells{1} << cell;
    });
  }
  int x = left;
  forEachRun(black, [&](int first, int end) {
    if (x < cellLeft(first)) each(x, cellLeft(first), false);
    each(cellLeft(first), cellRight(end - 1), true);
    x = cellRight(end - 1);
  });
  if (x < right) each(x, right, false);
}

// Fills [left, right) of row y with one pixel value; the caller has clipped.
inline void fillSpan(Surface& surface, int y, int left, int right, Pixel pixel) {
  surface.fillRow(y, left, right, pixel);
}
