// The rows of a surface's pixels, and the only code that addresses them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/soft/types.h"

using Pixel = std::uint32_t;

// What changed of shown rows, as areas to show again: each either one colour all over or the
// pixels that memory holds there, whose memory is then written.
struct ShownChanges {
  struct Fill {
    RECT area;
    Pixel colour;
  };
  std::vector<Fill> fills;
  std::vector<RECT> copies;
  bool empty() const { return fills.empty() && copies.empty(); }
};

// The smallest area that holds every area of `changes`, empty when there are none.
RECT boundsOf(const ShownChanges& changes);

constexpr Pixel blackPixel = 0x000000;
constexpr Pixel whitePixel = 0xFFFFFF;

// A frame is mostly large areas of one colour: the clear, a sky, the sea, the curtain's lines.
// So each row is cut into at most 64 cells of 16 pixels or more, and a cell that a fill covered
// whole remembers its colour instead of having it written. A solid cell is written out only when
// something reads it or draws part of it; a blend over it uses its colour without reading memory;
// and copying whole rows onto rows that hold the same solid cells, as each frame's clear and its
// copy to the window do, leaves those cells alone. Rows narrower than 32 pixels keep no cells.
//
// What changes on rows that are shown, a window's, is remembered by cell until taken, so that
// only that much is shown again: cells that are one colour as areas to fill with it, which the
// rows never write out for the screen's sake, the others as areas to copy from memory.
//
// A row that one fill or copy made one colour throughout keeps that colour for the row, and its
// cells' colours are written only when something needs them one by one: so the clear, a scene's
// first fill and the copy of such rows to the window cost a row each, not its cells.
//
// Every span [left, right) and area given below is not empty and lies within the rows; the
// callers clip.
class PixelRows {
 public:
  PixelRows() = default;
  PixelRows(const PixelRows&) = delete;
  PixelRows& operator=(const PixelRows&) = delete;

  // Owns its pixels, all black. Sizes below 1 give no rows. Throws std::bad_alloc when there is
  // no memory for them.
  void allocate(int width, int height);
  // Draws into memory that someone else owns, keeps alive and reads (a shared image of the X
  // server), whose content is unknown until drawn on.
  void attach(Pixel* pixels, int width, int height, int stride);
  // From now on its changes are remembered, to be shown: for the windows.
  void trackChanges();
  // The same, and the memory is kept written at all times, solid cells too: for windows that
  // show every area from memory, fills and copies alike.
  void keepMemoryWritten();

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  // Clips `area` (right and bottom exclusive) to the rows; false when nothing is left.
  bool clip(RECT& area) const;

  // Row y's true pixels, valid until the next change.
  const Pixel* read(int y) const {
    if (!cells_.empty() && unwritten_[y]) writeOut(y, unwritten_[y]);
    return rowAt(y);
  }
  // Every row, true, `stride()` pixels apart, for those who read the memory directly.
  const Pixel* pixels() const;

  // Sets [left, right) of row y to one value.
  void fill(int y, int left, int right, Pixel pixel) {
    if (cells_.empty()) {
      noteChanged(y, left, right);
      Pixel* p = rowAt(y);
      for (int x = left; x < right; ++x) p[x] = pixel;
      return;
    }
    fillCells(y, left, right, pixel);
  }
  // Sets each pixel x of [left, right) of row y to pixelAt(x), which does not read the row.
  template <class PixelAt>
  void write(int y, int left, int right, PixelAt pixelAt);
  // Sets each pixel x of [left, right) of row y to blend(x, its old value). `keepsBlack` says
  // that blend(x, black) is black for every x, as for AND, so that solid black cells stay.
  template <class Blend>
  void blend(int y, int left, int right, Blend blend, bool keepsBlack);

  // Copies the area at (sourceX, sourceY) of `source`, which may be these very rows, to `area`.
  // Overlapping areas are copied as if the source were read in full first.
  void copyRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area);
  // The same through a raster operation: each pixel of `area` becomes op(target, source), where
  // the target pixel plays no part unless Op::readsTarget, and black stays black if
  // Op::keepsBlack.
  template <class Op>
  void combineRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area, Op op);

  // Every pixel changed since the last call lies in one of these areas, which are few; only rows
  // whose changes are tracked remember them. Valid until the next call.
  const ShownChanges& takeChanged();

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
  // Calls each(first, end, colour) for every run of consecutive cells of `cells` that
  // `colours` gives one colour, lowest first.
  template <class Each>
  static void forEachColourRun(Cells cells, const Pixel* colours, Each each) {
    forEachRun(cells, [&](int first, int end) {
      for (int cell = first; cell < end;) {
        const Pixel colour = colours[cell];
        int next = cell + 1;
        while (next < end && colours[next] == colour) ++next;
        each(cell, next, colour);
        cell = next;
      }
    });
  }
  // Calls each(runLeft, runRight, colour) for every run of the solid cells of one colour that
  // [left, right) of row y covers whole, lowest first.
  template <class Each>
  void forEachSolidRun(int y, int left, int right, Each each) const;

  // The one place that computes where a row starts.
  Pixel* rowAt(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  // Row y, ready for [left, right) to be read and written: the cells it reaches are written out
  // and no longer solid.
  Pixel* rowToBlend(int y, int left, int right) {
    if (!cells_.empty()) breakCells(y, cellsOf(left, right));
    return rowAt(y);
  }
  // Row y, ready for every pixel of [left, right) to be written: the cells it covers whole are
  // not written out first.
  Pixel* rowToOverwrite(int y, int left, int right) {
    if (!cells_.empty()) overwriteCells(y, left, right);
    return rowAt(y);
  }

  // The one routine that moves rows: calls row(y, source pixels for [left, right) of row y) for
  // each row of `area`, or with `byCells` copies the source's cells of whole rows instead. Rows
  // of one surface are taken in the order that reads each before it is overwritten, and a row
  // moved along itself is read in full first.
  template <class Row>
  void moveRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area, bool byCells,
                Row row);
  // Makes `count` rows from y on, `step` apart, copies of the source's from sourceY on, of the
  // same width: solid cells take the source's colour, and stay unwritten where the source's are.
  void copyCells(int y, const PixelRows& source, int sourceY, int count, int step);

  // The cells that [left, right), not empty, reaches.
  Cells cellsOf(int left, int right) const {
    const int first = left >> cellShift_;
    const int last = (right - 1) >> cellShift_;
    return (~Cells{0} << first) & (~Cells{0} >> (63 - last));
  }
  // The cells that [left, right) covers whole.
  Cells wholeCellsOf(int left, int right) const;
  int cellLeft(int cell) const { return cell << cellShift_; }
  int cellRight(int cell) const;
  Cells allCells() const { return ~Cells{0} >> (64 - cellCount_); }
  // The colours of row y's cells, which mean something only for its solid cells; a row of one
  // colour has them written first, and is from then on kept cell by cell.
  Pixel* coloursOf(int y) const {
    Pixel* colours = &cells_[static_cast<std::size_t>(y) * cellCount_];
    if (oneColour_[y]) {
      std::fill(colours, colours + cellCount_, rowColour_[y]);
      oneColour_[y] = false;
    }
    return colours;
  }
  // Makes row y one colour throughout, whose memory does not hold it in the cells `unwritten`.
  void makeOneColour(int y, Pixel colour, Cells unwritten);
  void keepCells();
  void writeOut(int y, Cells which) const;
  void breakCells(int y, Cells which);
  void overwriteCells(int y, int left, int right);
  void fillCells(int y, int left, int right, Pixel pixel);

  // Every change of the pixels is noted here or, for whole cells, in changed_ directly, so that
  // how changes are kept for the screen is decided in one place.
  void noteChanged(int y, int left, int right) {
    if (shown_) changed_[y] |= cellsOf(left, right);
  }
  // Adds to changes_ the areas of the changed cells, rows taken `band` at a time: the copies, and
  // with `fills` the fills, which are only ever collected row by row.
  void collectAreas(int band, bool fills);

  // Zeroed pages from the system, which take no memory until written: a cell that stays solid
  // and black, as most of the blank buffer does, costs none unless its page is written elsewhere.
  struct Memory {
    // What was mapped on its own, none for memory of the heap; zero when value-initialized.
    std::size_t bytes;
    // `size` bytes, or null when there is no memory for them.
    Pixel* take(std::size_t size);
    void operator()(Pixel* pixels) const;
  };
  std::unique_ptr<Pixel[], Memory> storage_;
  Pixel* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;

  // Per row, the cells of one colour and the solid cells whose memory does not hold it yet;
  // per cell, the colour of a solid cell; per row, whether it is one colour throughout with its
  // cells' colours not written, and that colour. Mutable because reading writes cells out and
  // the cells' colours: how the pixels are held, not what they are.
  int cellShift_ = 4;
  int cellCount_ = 0;
  std::vector<Cells> solid_;
  mutable std::vector<Cells> unwritten_;
  mutable std::vector<Pixel> cells_;
  mutable std::vector<char> oneColour_;
  std::vector<Pixel> rowColour_;

  // Whether the rows are shown, and per row the cells changed since they were last taken; what
  // was taken, and the runs of cells open in the row being collected and the next.
  bool shown_ = false;
  bool written_ = false;
  std::vector<Cells> changed_;
  ShownChanges changes_;
  struct Run {
    int first, end, top;
    bool solid;
    Pixel colour;
    bool operator==(const Run& o) const {
      return first == o.first && end == o.end && solid == o.solid && colour == o.colour;
    }
  };
  std::vector<Run> open_, row_, next_;
  // A row moved along itself, read in full before it is written.
  std::vector<Pixel> alongItself_;
};

template <class Each>
void PixelRows::forEachSolidRun(int y, int left, int right, Each each) const {
  forEachColourRun(wholeCellsOf(left, right) & solid_[y], coloursOf(y),
                   [&](int first, int end, Pixel colour) {
                     each(cellLeft(first), cellRight(end - 1), colour);
                   });
}

template <class PixelAt>
void PixelRows::write(int y, int left, int right, PixelAt pixelAt) {
  noteChanged(y, left, right);
  Pixel* p = rowToOverwrite(y, left, right);
  for (int x = left; x < right; ++x) p[x] = pixelAt(x);
}

template <class Blend>
void PixelRows::blend(int y, int left, int right, Blend blend, bool keepsBlack) {
  noteChanged(y, left, right);
  const auto fromMemory = [&](int spanLeft, int spanRight) {
    Pixel* p = rowToBlend(y, spanLeft, spanRight);
    for (int x = spanLeft; x < spanRight; ++x) p[x] = blend(x, p[x]);
  };
  if (cells_.empty()) return fromMemory(left, right);
  int x = left;
  forEachSolidRun(y, left, right, [&](int runLeft, int runRight, Pixel colour) {
    if (x < runLeft) fromMemory(x, runLeft);
    x = runRight;
    if (keepsBlack && colour == blackPixel) return;
    Pixel* p = rowToOverwrite(y, runLeft, runRight);
    for (int i = runLeft; i < runRight; ++i) p[i] = blend(i, colour);
  });
  if (x < right) fromMemory(x, right);
}

template <class Row>
void PixelRows::moveRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area,
                         bool byCells, Row row) {
  const bool itself = &source == this;
  const bool upward = itself && area.top > sourceY;
  const int count = area.bottom - area.top;
  const int first = upward ? count - 1 : 0;
  const int step = upward ? -1 : 1;
  if (byCells) return copyCells(area.top + first, source, sourceY + first, count, step);
  const int length = area.right - area.left;
  for (int j = 0, y = area.top + first, from = sourceY + first; j < count;
       ++j, y += step, from += step) {
    const Pixel* s = source.read(from) + sourceX;
    // Rows of one surface never share memory, but a row moved along itself does.
    if (itself && y == from) {
      alongItself_.assign(s, s + length);
      s = alongItself_.data();
    }
    row(y, s);
  }
}

template <class Op>
void PixelRows::combineRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area,
                            Op op) {
  const int left = area.left;
  moveRows(source, sourceX, sourceY, area, false, [&](int y, const Pixel* s) {
    if constexpr (Op::readsTarget) {
      const auto withSource = [&](int x, Pixel d) { return op(d, s[x - left]); };
      blend(y, left, area.right, withSource, Op::keepsBlack);
    } else {
      write(y, left, area.right, [&](int x) { return op(blackPixel, s[x - left]); });
    }
  });
}
