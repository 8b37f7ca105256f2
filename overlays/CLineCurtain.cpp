#include "overlays/CLineCurtain.h"

#include <cstdint>

#include "draw/DrawingStep.h"

namespace {

// A hand-edited file can make the spacing as large as an int holds. The band's arithmetic then
// wraps modulo 2^32, as 32-bit integers do on the machines the saver was made for, instead of
// overflowing.
int wrapped(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

}  // namespace

CLineCurtain::CLineCurtain(int width, int height) : width(width), height(height) {}

void CLineCurtain::Draw(HDC context) {
  if (lineCount < 1) return;
  int step = 255 / lineCount;
  if (step == 0) step = 1;  // more than 255 lines: one level apart, then black-red
  int level = 255;
  for (int i = 0; i < lineCount; ++i) {
    const int l = level >= 0 ? level : 0;
    const int y = wrapped(position - static_cast<std::int64_t>(i) * lineSpacing);
    SelectedPen pen(context, 1, static_cast<COLORREF>(l * 0x10000 + l * 0x100 + 150));
    MoveToEx(context, 0, y, nullptr);
    LineTo(context, width, y);
    level -= step;
  }
  position = wrapped(static_cast<std::int64_t>(position) + lineSpacing);
  // Only once even the topmost line has passed the bottom row does the band start again.
  if (position > wrapped(static_cast<std::int64_t>(lineCount) * lineSpacing + height)) position = 0;
}
