#include "platform/soft/gdi/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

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

// Whether `count` pixels of two rows are alike. The C library of WebAssembly compares memory a
// word at a time, and the frames of space took a fifth longer with it; sixteen pixels at a time,
// a cell's least, compared without a branch between them, become vector code. Natively the C
// library's own vector code is faster still.
bool samePixels(const Pixel* ours, const Pixel* theirs, int count) {
#if defined(__EMSCRIPTEN__)
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    Pixel differ = 0;
    for (int k = 0; k < 16; ++k) differ |= ours[x + k] ^ theirs[x + k];
    if (differ) return false;
  }
  Pixel differ = 0;
  for (; x < count; ++x) differ |= ours[x] ^ theirs[x];
  return differ == 0;
#else
  return std::memcmp(ours, theirs, sizeof(Pixel) * static_cast<std::size_t>(count)) == 0;
#endif
}

// The cells, of `count`, whose colour is not `colour`.
Cells cellsNotOf(const Pixel* ours, Pixel colour, int count) {
  Pixel theirs[64];
  std::fill_n(theirs, count, colour);
  return differingCells(ours, theirs, count);
}

// Narrower rows, such as the 1 x 1 bitmap of a new context, keep no cells: they would cost more
// than their pixels.
constexpr int narrowestWithCells = 32;

// A frame reaches across most rows of its screen-sized surfaces after a pause in which other
// programs had the processor, and finding their small pages again took a third of its time. So
// memory of that size is mapped on its own, on boundaries of 2 MB, and asks for pages of that
// size where the system gives them on request.
constexpr std::size_t hugePage = std::size_t{2} << 20;

// WebAssembly has one linear memory and no pages to map: there mmap takes from the heap, and
// giving back part of what it took corrupts the heap. All memory comes from the heap there.
#if defined(__EMSCRIPTEN__)
constexpr bool mapsPages = false;
#else
constexpr bool mapsPages = true;
#endif

}  // namespace

Pixel* PixelRows::Memory::take(std::size_t size) {
  if (!mapsPages || size < hugePage) return static_cast<Pixel*>(std::calloc(size, 1));
  const std::size_t kept = (size + hugePage - 1) / hugePage * hugePage;
  const std::size_t mappedBytes = kept + hugePage;
  void* mapped =
      mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // The whole pages of 2 MB inside the mapping are kept, and what lies before and after them
  // given back; the pages kept stay zeroed and take no memory until written.
  char* const first = static_cast<char*>(mapped);
  const std::size_t head =
      (hugePage - reinterpret_cast<std::uintptr_t>(first) % hugePage) % hugePage;
  char* const start = first + head;
  if (head) munmap(first, head);
  munmap(start + kept, hugePage - head);
  bytes = kept;
  // Only advice: without it the pages are merely small.
  madvise(start, kept, MADV_HUGEPAGE);
  return reinterpret_cast<Pixel*>(start);
}

void PixelRows::Memory::operator()(Pixel* pixels) const {
  if (bytes) {
    munmap(pixels, bytes);
  } else {
    std::free(pixels);
  }
}

void PixelRows::allocate(int width, int height) {
  static_assert(blackPixel == 0, "zeroed memory is black");
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // Taken before anything changes: rows that memory fails are left as they were.
  std::unique_ptr<Pixel[], Memory> taken;
  if (count) {
    Memory memory{};
    Pixel* const pixels = memory.take(count * sizeof(Pixel));
    if (!pixels) throw std::bad_alloc();
    taken = {pixels, memory};
  }
  storage_ = std::move(taken);
  pixels_ = storage_.get();
  width_ = width;
  height_ = height;
  stride_ = width_;
  shown_ = false;
  written_ = false;
  changed_.clear();
  try {
    keepCells();
  } catch (const std::bad_alloc&) {
    // Never rows without the cells that their reads go through: none at all instead.
    attach(nullptr, 0, 0, 0);
    throw;
  }
  // Every row is black, and written.
  if (!cells_.empty()) {
    for (int y = 0; y < height_; ++y) makeOneColour(y, blackPixel, 0);
  }
}

void PixelRows::attach(Pixel* pixels, int width, int height, int stride) {
  storage_.reset();
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  written_ = false;
  // Someone else's memory holds anything until it is drawn on: no cell is known to be solid.
  keepCells();
  trackChanges();
}

void PixelRows::trackChanges() {
  shown_ = true;
  changed_.assign(static_cast<std::size_t>(height_), 0);
}

void PixelRows::keepMemoryWritten() {
  trackChanges();
  written_ = true;
  pixels();
}

RECT boundsOf(const ShownChanges& changes) {
  RECT bounds = {0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
  const auto add = [&](const RECT& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  };
  for (const auto& fill : changes.fills) add(fill.area);
  for (const RECT& copy : changes.copies) add(copy);
  return bounds.left < bounds.right ? bounds : RECT{0, 0, 0, 0};
}

bool PixelRows::clip(RECT& area) const {
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, width_);
  area.bottom = std::min<LONG>(area.bottom, height_);
  return area.left < area.right && area.top < area.bottom;
}

const Pixel* PixelRows::pixels() const {
  for (int y = 0; y < height_; ++y) read(y);
  return pixels_;
}

namespace {

// Past this many areas to copy, rows are taken in bands, so that no drawing makes the list
// endless: each area costs the screen a request of its own. The scenes, with the dialog's
// largest counts, stay below it.
constexpr std::size_t mostCopies = 512;

}  // namespace

const ShownChanges& PixelRows::takeChanged() {
  changes_.fills.clear();
  changes_.copies.clear();
  if (!shown_) return changes_;
  collectAreas(1, true);
  for (int band = 2; changes_.copies.size() > mostCopies && band < 2 * height_; band *= 2) {
    changes_.copies.clear();
    collectAreas(band, false);
  }
  // A band's copy may reach cells that are solid in some of its rows; the screen reads their
  // memory, so it must hold them.
  if (!cells_.empty()) {
    for (const RECT& copy : changes_.copies) {
      const Cells which = cellsOf(copy.left, copy.right);
      for (int y = copy.top; y < copy.bottom; ++y) {
        if (unwritten_[y] & which) writeOut(y, which);
      }
    }
  }
  std::fill(changed_.begin(), changed_.end(), 0);
  return changes_;
}

void PixelRows::collectAreas(int band, bool fills) {
  open_.clear();
  const auto close = [&](const Run& run, int bottom) {
    const RECT area = {cellLeft(run.first), run.top, cellRight(run.end - 1), bottom};
    if (run.solid) {
      changes_.fills.push_back({area, run.colour});
    } else {
      changes_.copies.push_back(area);
    }
  };
  for (int top = 0; top < height_; top += band) {
    const int bottom = std::min(top + band, height_);
    // This band's runs, lowest first: of solid cells, one run per colour; of the others, one
    // run however they changed.
    row_.clear();
    Cells copied = 0;
    for (int y = top; y < bottom; ++y) {
      copied |= cells_.empty() ? changed_[y] : changed_[y] & ~solid_[y];
    }
    const Cells solid = fills && !cells_.empty() ? changed_[top] & solid_[top] : 0;
    // A row of one colour is one fill, whose cells' colours need not be written for it.
    const bool oneColour = solid && oneColour_[top];
    const Pixel* colours = solid && !oneColour ? coloursOf(top) : nullptr;
    forEachRun(copied | solid, [&](int first, int end) {
      for (int cell = first; cell < end;) {
        // The cells from here on that are alike in being solid or not, and if solid, in colour.
        const Cells ahead = solid >> cell;
        const bool isSolid = ahead & 1;
        const int alike = isSolid ? std::countr_one(ahead) : std::countr_zero(ahead);
        int next = std::min(end, cell + alike);
        Pixel colour = blackPixel;
        if (isSolid && oneColour) {
          colour = rowColour_[top];
        } else if (isSolid) {
          colour = colours[cell];
          next = static_cast<int>(std::find_if(colours + cell + 1, colours + next,
                                               [&](Pixel c) { return c != colour; }) -
                                  colours);
        }
        row_.push_back({cell, next, top, isSolid, colour});
        cell = next;
      }
    });
    // A run that goes on from the band above, just as it was there, makes its area taller.
    next_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < open_.size() || j < row_.size()) {
      if (j == row_.size() || (i < open_.size() && open_[i].first < row_[j].first)) {
        close(open_[i++], top);
      } else if (i == open_.size() || row_[j].first < open_[i].first) {
        next_.push_back(row_[j++]);
      } else if (open_[i] == row_[j]) {
        next_.push_back(open_[i++]);
        ++j;
      } else {
        close(open_[i++], top);
        next_.push_back(row_[j++]);
      }
    }
    std::swap(open_, next_);
  }
  for (const Run& run : open_) close(run, height_);
}

void PixelRows::keepCells() {
  solid_.clear();
  unwritten_.clear();
  cells_.clear();
  oneColour_.clear();
  rowColour_.clear();
  cellCount_ = 0;
  // Rows without cells still note their changes by cell.
  cellShift_ = 4;
  while (((width_ - 1) >> cellShift_) >= 64) ++cellShift_;
  if (width_ < narrowestWithCells || height_ <= 0) return;
  cellCount_ = ((width_ - 1) >> cellShift_) + 1;
  solid_.assign(static_cast<std::size_t>(height_), 0);
  unwritten_.assign(static_cast<std::size_t>(height_), 0);
  cells_.assign(static_cast<std::size_t>(height_) * cellCount_, blackPixel);
  oneColour_.assign(static_cast<std::size_t>(height_), false);
  rowColour_.assign(static_cast<std::size_t>(height_), blackPixel);
}

void PixelRows::makeOneColour(int y, Pixel colour, Cells unwritten) {
  oneColour_[y] = true;
  rowColour_[y] = colour;
  solid_[y] = allCells();
  unwritten_[y] = unwritten;
  if (written_ && unwritten) writeOut(y, unwritten);
}

int PixelRows::cellRight(int cell) const { return std::min((cell + 1) << cellShift_, width_); }

PixelRows::Cells PixelRows::wholeCellsOf(int left, int right) const {
  const int first = left >> cellShift_;
  const int last = (right - 1) >> cellShift_;
  const int wholeFirst = left == cellLeft(first) ? first : first + 1;
  const int wholeLast = right == cellRight(last) ? last : last - 1;
  return wholeFirst <= wholeLast ? cellsOf(cellLeft(wholeFirst), cellRight(wholeLast)) : 0;
}

void PixelRows::writeOut(int y, Cells which) const {
  Pixel* p = rowAt(y);
  const auto write = [&](int first, int end, Pixel colour) {
    std::fill(p + cellLeft(first), p + cellRight(end - 1), colour);
  };
  // Neighbouring cells of one colour, a sky's or a sea's, are written in one pass.
  if (oneColour_[y]) {
    forEachRun(which & unwritten_[y], [&](int first, int end) { write(first, end, rowColour_[y]); });
  } else {
    forEachColourRun(which & unwritten_[y], coloursOf(y), write);
  }
  unwritten_[y] &= ~which;
}

void PixelRows::breakCells(int y, Cells which) {
  // The cells that stay solid need their own colours from now on.
  coloursOf(y);
  if (unwritten_[y] & which) writeOut(y, which);
  solid_[y] &= ~which;
}

void PixelRows::overwriteCells(int y, int left, int right) {
  // The cells at the ends that the span covers in part keep their other pixels, so those are
  // written out; the cells it covers whole are not.
  const Cells whole = wholeCellsOf(left, right);
  breakCells(y, cellsOf(left, right) & ~whole);
  solid_[y] &= ~whole;
  unwritten_[y] &= ~whole;
}

void PixelRows::fillCells(int y, int left, int right, Pixel pixel) {
  noteChanged(y, left, right);
  if (left == 0 && right == width_) return makeOneColour(y, pixel, allCells());
  // A star of the sky's own colour on the sky changes nothing.
  if (oneColour_[y] && rowColour_[y] == pixel) return;
  const Cells whole = wholeCellsOf(left, right);
  // The cells at the ends that the span covers in part, at most two, are written, unless they
  // already are this colour all over.
  forEachCell(cellsOf(left, right) & ~whole, [&](int cell) {
    const Cells bit = Cells{1} << cell;
    Pixel* const p = rowAt(y);
    const int spanLeft = std::max(left, cellLeft(cell));
    const int spanRight = std::min(right, cellRight(cell));
    if (solid_[y] & bit) {
      const Pixel colour = coloursOf(y)[cell];
      if (colour == pixel) return;
      // A cell whose colour memory does not hold yet gets each pixel written once: its colour
      // round the span, the fill's in it.
      if (unwritten_[y] & bit) {
        std::fill(p + cellLeft(cell), p + spanLeft, colour);
        std::fill(p + spanRight, p + cellRight(cell), colour);
        unwritten_[y] &= ~bit;
      }
    }
    breakCells(y, bit);
    std::fill(p + spanLeft, p + spanRight, pixel);
  });
  // The rest become solid, to be written if ever they are read or drawn over in part.
  if (!whole) return;
  const int wholeFirst = std::countr_zero(whole);
  const int wholeLast = 63 - std::countl_zero(whole);
  std::fill(coloursOf(y) + wholeFirst, coloursOf(y) + wholeLast + 1, pixel);
  solid_[y] |= whole;
  unwritten_[y] |= whole;
  if (written_) writeOut(y, whole);
}

void PixelRows::copyRows(const PixelRows& source, int sourceX, int sourceY, const RECT& area) {
  // An area copied onto itself stays as it is.
  if (&source == this && sourceX == area.left && sourceY == area.top) return;
  // Whole rows of a source as wide take its cells as they are.
  const bool byCells = !cells_.empty() && area.left == 0 && area.right == width_ && sourceX == 0 &&
                       source.width_ == width_;
  const int left = area.left;
  const int right = area.right;
  moveRows(source, sourceX, sourceY, area, byCells, [&](int y, const Pixel* s) {
    noteChanged(y, left, right);
    std::memcpy(rowToOverwrite(y, left, right) + left, s, sizeof(Pixel) * (right - left));
  });
}

void PixelRows::copyCells(int y, const PixelRows& source, int sourceY, int count, int step) {
  for (; count > 0; --count, y += step, sourceY += step) {
    Pixel* ours = &cells_[static_cast<std::size_t>(y) * cellCount_];
    if (source.oneColour_[sourceY]) {
      const Pixel colour = source.rowColour_[sourceY];
      // Which cells took a new colour matters only to rows that show it; the others may write
      // a cell's colour out again.
      Cells recoloured = allCells();
      if (oneColour_[y]) {
        if (rowColour_[y] == colour) recoloured = 0;
      } else if (shown_) {
        recoloured &= ~(solid_[y] & ~cellsNotOf(ours, colour, cellCount_));
      }
      makeOneColour(y, colour, unwritten_[y] | recoloured);
      if (shown_) changed_[y] |= recoloured;
      continue;
    }
    const Pixel* theirs = source.coloursOf(sourceY);
    const Cells differ = oneColour_[y] ? cellsNotOf(theirs, rowColour_[y], cellCount_)
                                       : differingCells(ours, theirs, cellCount_);
    oneColour_[y] = false;
    const Cells solid = source.solid_[sourceY];
    const Cells recoloured = solid & ~(solid_[y] & ~differ);
    std::memcpy(ours, theirs, sizeof(Pixel) * cellCount_);
    // Mixed cells are copied; the source's memory is written there.
    const Cells mixed = ~solid & allCells();
    Pixel* p = rowAt(y);
    const Pixel* s = source.rowAt(sourceY);
    Cells copied = mixed;
    if (shown_) {
      // Mixed cells that were mixed here too and hold the same pixels are no change to show:
      // the frames of a scene share most of them, and mostly whole runs of cells at a time, so
      // a run is compared in one pass before its cells are.
      copied = mixed & solid_[y];
      forEachRun(mixed & ~solid_[y], [&](int first, int end) {
        const int runLeft = cellLeft(first);
        if (samePixels(p + runLeft, s + runLeft, cellRight(end - 1) - runLeft)) return;
        for (int cell = first; cell < end; ++cell) {
          const int left = cellLeft(cell);
          const int count = cellRight(cell) - left;
          if (samePixels(p + left, s + left, count)) continue;
          std::memcpy(p + left, s + left, sizeof(Pixel) * count);
          changed_[y] |= Cells{1} << cell;
        }
      });
    }
    forEachRun(copied, [&](int first, int end) {
      const int left = cellLeft(first);
      std::memcpy(p + left, s + left, sizeof(Pixel) * (cellRight(end - 1) - left));
    });
    solid_[y] = solid;
    unwritten_[y] = (unwritten_[y] | recoloured) & solid;
    if (written_ && unwritten_[y]) writeOut(y, unwritten_[y]);
    if (shown_) changed_[y] |= recoloured | copied;
  }
}
