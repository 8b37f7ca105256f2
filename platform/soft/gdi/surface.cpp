#include "platform/soft/gdi/surface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Cells = std::uint64_t;

// The cells, of `count`, whose colours differ; four at a time where the processor can.
Cells differingCells(const Pixel* ours, const Pixel* theirs, int count) {
  Cells differ = 0;
  int cell = 0;
#if defined(__SSE2__)
  for (; cell + 4 <= count; cell += 4) {
    const __m128i same =
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ours + cell)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(theirs + cell)));
    differ |= static_cast<Cells>(~_mm_movemask_ps(_mm_castsi128_ps(same)) & 0xF) << cell;
  }
#endif
  for (; cell < count; ++cell) differ |= Cells{ours[cell] != theirs[cell]} << cell;
  return differ;
}

// Narrower surfaces, such as the 1 x 1 bitmap of a new context, keep no cells: they would cost
// more than their rows.
constexpr int narrowestWithCells = 32;

}  // namespace

void Surface::allocate(int width, int height, int bitsPerPixel) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  stride_ = width_;
  bitsPerPixel_ = bitsPerPixel;
  static_assert(blackPixel == 0, "zeroed memory is black");
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  storage_.reset(count ? static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))) : nullptr);
  if (count && !storage_) throw std::bad_alloc();
  pixels_ = storage_.get();
  writeAtOnce_ = false;
  keepCells(width_, height_);
  // Every cell is black, and written.
  for (Cells& cells : solid_) cells = ~Cells{0} >> (64 - cellCount_);
}

void Surface::attach(Pixel* pixels, int width, int height, int stride) {
  storage_.reset();
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  bitsPerPixel_ = 32;
  writeAtOnce_ = true;
  // Someone else's memory holds anything until it is drawn on: no cell is known to be solid.
  keepCells(width_, height_);
}

void Surface::keepMemoryWritten() {
  writeAtOnce_ = true;
  pixels();
}

const Pixel* Surface::pixels() const {
  for (int y = 0; y < height_; ++y) row(y);
  return pixels_;
}

void Surface::keepCells(int width, int height) {
  solid_.clear();
  unwritten_.clear();
  cells_.clear();
  cellCount_ = 0;
  if (width < narrowestWithCells || height <= 0) return;
  cellShift_ = 4;
  while (((width - 1) >> cellShift_) >= 64) ++cellShift_;
  cellCount_ = ((width - 1) >> cellShift_) + 1;
  solid_.assign(static_cast<std::size_t>(height), 0);
  unwritten_.assign(static_cast<std::size_t>(height), 0);
  cells_.assign(static_cast<std::size_t>(height) * cellCount_, blackPixel);
}

int Surface::cellRight(int cell) const { return std::min((cell + 1) << cellShift_, width_); }

void Surface::writeOut(int y, Cells which) const {
  Pixel* p = pixelsOf(y);
  const Pixel* colours = coloursOf(y);
  // Neighbouring cells of one colour, a sky's or a sea's, are written in one pass.
  forEachRun(which & unwritten_[y], [&](int first, int end) {
    for (int cell = first; cell < end;) {
      const Pixel colour = colours[cell];
      int next = cell + 1;
      while (next < end && colours[next] == colour) ++next;
      std::fill(p + cellLeft(cell), p + cellRight(next - 1), colour);
      cell = next;
    }
  });
  unwritten_[y] &= ~which;
}

void Surface::breakCells(int y, Cells which) {
  if (unwritten_[y] & which) writeOut(y, which);
  solid_[y] &= ~which;
}

Surface::Cells Surface::wholeCellsOf(int left, int right) const {
  const int first = left >> cellShift_;
  const int last = (right - 1) >> cellShift_;
  const int wholeFirst = left == cellLeft(first) ? first : first + 1;
  const int wholeLast = right == cellRight(last) ? last : last - 1;
  return wholeFirst <= wholeLast ? cellsOf(cellLeft(wholeFirst), cellRight(wholeLast)) : 0;
}

void Surface::overwriteCells(int y, int left, int right) {
  const Cells whole = wholeCellsOf(left, right);
  breakCells(y, cellsOf(left, right) & ~whole);
  solid_[y] &= ~whole;
  unwritten_[y] &= ~whole;
}

void Surface::fillCells(int y, int left, int right, Pixel pixel) {
  const Cells whole = wholeCellsOf(left, right);
  // The cells at the ends that the span covers in part, at most two, are written, unless they
  // already are this colour all over.
  forEachCell(cellsOf(left, right) & ~whole, [&](int cell) {
    const Cells bit = Cells{1} << cell;
    if ((solid_[y] & bit) && coloursOf(y)[cell] == pixel) return;
    breakCells(y, bit);
    std::fill(pixelsOf(y) + std::max(left, cellLeft(cell)),
              pixelsOf(y) + std::min(right, cellRight(cell)), pixel);
  });
  // The rest become solid, to be written if ever they are read or drawn over in part.
  if (!whole) return;
  const int wholeFirst = std::countr_zero(whole);
  const int wholeLast = 63 - std::countl_zero(whole);
  std::fill(coloursOf(y) + wholeFirst, coloursOf(y) + wholeLast + 1, pixel);
  solid_[y] |= whole;
  unwritten_[y] |= whole;
  if (writeAtOnce_) writeOut(y, whole);
}

void Surface::fill(Pixel pixel) {
  for (int y = 0; y < height_; ++y) fillRow(y, 0, width_, pixel);
}

RECT Surface::copyFrom(const Surface& source) {
  if (cells_.empty()) {
    for (int y = 0; y < height_; ++y)
      std::memcpy(pixelsOf(y), source.row(y), sizeof(Pixel) * width_);
    return {0, 0, width_, height_};
  }
  RECT changed = {width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    // Solid cells take the source's colour, and stay unwritten where the source's are.
    Pixel* ours = coloursOf(y);
    const Pixel* theirs = source.coloursOf(y);
    const Cells differ = differingCells(ours, theirs, cellCount_);
    const Cells solid = source.solid_[y];
    const Cells recoloured = solid & ~(solid_[y] & ~differ);
    std::memcpy(ours, theirs, sizeof(Pixel) * cellCount_);
    // Mixed cells are copied; the source's memory is written there.
    const Cells mixed = ~solid & (~Cells{0} >> (64 - cellCount_));
    Pixel* p = pixelsOf(y);
    const Pixel* s = source.pixelsOf(y);
    forEachRun(mixed, [&](int first, int end) {
      const int left = cellLeft(first);
      std::memcpy(p + left, s + left, sizeof(Pixel) * (cellRight(end - 1) - left));
    });
    solid_[y] = solid;
    unwritten_[y] = (unwritten_[y] | recoloured) & solid;
    const Cells touched = recoloured | mixed;
    if (writeAtOnce_ && unwritten_[y]) writeOut(y, unwritten_[y]);
    if (!touched) continue;
    changed.left = std::min<LONG>(changed.left, cellLeft(std::countr_zero(touched)));
    changed.right = std::max<LONG>(changed.right, cellRight(63 - std::countl_zero(touched)));
    changed.top = std::min<LONG>(changed.top, y);
    changed.bottom = y + 1;
  }
  return changed.left < changed.right ? changed : RECT{0, 0, 0, 0};
}

Pixel Surface::pixelFor(COLORREF colour) const {
  if (!monochrome()) return pixelFromColour(colour);
  // Nearer to white than to black in RGB distance.
  const int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
  return sum >= 383 ? whitePixel : blackPixel;
}

bool Surface::clip(RECT& area) const {
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, width_);
  area.bottom = std::min<LONG>(area.bottom, height_);
  return area.left < area.right && area.top < area.bottom;
}
