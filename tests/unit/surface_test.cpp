// Rows keep solid cells unwritten until they are read or drawn over in part. Whatever the order
// of their operations, and of the GDI calls that go through them, every row read, and every pixel
// of a screen that shows a window by the fills and copies it is told of, must be what plain
// writes into a plain array of pixels give.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/soft/gdi/handles.h"
#include "platform/soft/gdi/surface.h"
#include "platform/soft/user/window.h"
#include "tests/unit/canvas.h"

namespace {

// Few colours, so that fills often meet cells that already have theirs.
const Pixel palette[] = {blackPixel, 0x123456, whitePixel};
// A colour that no step draws with.
constexpr COLORREF key = RGB(10, 11, 12);

// A screen that shows a window as the X11 host does: it fills the areas of one colour and reads
// the others from the window's memory, `stride` pixels a row, when it is told they changed.
class ShownWindow : public SoftWindow {
 public:
  void drawn(const ShownChanges& changes) override { show(changes); }
  void show(const ShownChanges& changes) {
    for (const auto& fill : changes.fills) {
      if (!onWindow(fill.area)) return;
      forEachPixel(fill.area, [&](int x, int y) { screenAt(x, y) = fill.colour; });
    }
    for (const RECT& copy : changes.copies) {
      if (!onWindow(copy)) return;
      forEachPixel(copy, [&](int x, int y) { screenAt(x, y) = memory[y * stride + x]; });
    }
  }
  bool onWindow(const RECT& r) {
    if (r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
        r.top < r.bottom) {
      return true;
    }
    misplaced.push_back(r);
    return false;
  }
  template <class Each>
  static void forEachPixel(const RECT& r, Each each) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) each(x, y);
    }
  }
  Pixel& screenAt(int x, int y) { return screen[static_cast<std::size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  const Pixel* memory = nullptr;
  int stride = 0;
  std::vector<Pixel> screen;
  // Areas that were not on the window, or empty.
  std::vector<RECT> misplaced;
};

// A surface and the plain array it must equal, with a context to draw on it through GDI.
struct Subject {
  std::string name;
  int width = 0;
  int height = 0;
  bool monochrome = false;
  std::vector<Pixel> model;
  Surface* surface = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  std::unique_ptr<ShownWindow> window;
  // The memory a window draws into, padded to `stride` pixels a row when it is attached.
  int stride = 0;
  std::vector<Pixel> attachedMemory;

  Pixel& at(int x, int y) { return model[static_cast<std::size_t>(y) * width + x]; }
  PixelRows& rows() { return surface->rows(); }
  Pixel pixelFor(COLORREF colour) const { return surface->pixelFor(colour); }
};

constexpr Pixel padding = 0xDEAD00;

std::unique_ptr<Subject> bitmapSubject(const char* name, int width, int height, bool monochrome) {
  auto s = std::make_unique<Subject>();
  s->name = name;
  s->width = width;
  s->height = height;
  s->monochrome = monochrome;
  s->model.assign(static_cast<std::size_t>(width) * height, blackPixel);
  HDC screen = GetDC(nullptr);
  s->dc = CreateCompatibleDC(screen);
  // A new context holds a monochrome bitmap, so a bitmap compatible with it is monochrome.
  s->bitmap = CreateCompatibleBitmap(monochrome ? s->dc : screen, width, height);
  ReleaseDC(nullptr, screen);
  s->previousBitmap = SelectObject(s->dc, s->bitmap);
  s->surface = &findBitmap(s->bitmap)->surface;
  return s;
}

// A window of the X11 host, drawing into memory it does not own and whose content it does not
// know, or a window in memory, as the renderer's.
// How a window's memory is read: attached to the screen's, in memory of its own, or in memory of
// its own that is kept written, as a window that shows every area from memory needs.
enum class WindowMemory { attached, own, written };

std::unique_ptr<Subject> windowSubject(const char* name, int width, int height,
                                       WindowMemory memory) {
  const bool attached = memory == WindowMemory::attached;
  auto s = std::make_unique<Subject>();
  s->name = name;
  s->width = width;
  s->height = height;
  s->window = std::make_unique<ShownWindow>();
  Surface& surface = s->window->surface;
  if (attached) {
    s->stride = width + 3;  // rows padded, which nothing may write
    s->attachedMemory.assign(static_cast<std::size_t>(s->stride) * height, padding);
    s->model.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        s->attachedMemory[y * s->stride + x] = s->at(x, y) = static_cast<Pixel>(x * 7 + y * 13);
      }
    }
    surface.attach(s->attachedMemory.data(), width, height, s->stride);
    s->window->memory = s->attachedMemory.data();
  } else {
    s->model.assign(static_cast<std::size_t>(width) * height, blackPixel);
    surface.allocate(width, height, 32);
    if (memory == WindowMemory::written) {
      surface.keepMemoryWritten();
    } else {
      surface.trackChanges();
    }
    s->stride = width;
    s->window->memory = surface.pixels();
  }
  // The screen shows what the memory held at first.
  s->window->screen = s->model;
  s->window->width = width;
  s->window->height = height;
  s->window->stride = s->stride;
  s->surface = &surface;
  s->dc = GetDC(s->window->handle());
  return s;
}

void release(Subject& s) {
  if (s.window) {
    ReleaseDC(s.window->handle(), s.dc);
    return;
  }
  SelectObject(s.dc, s.previousBitmap);
  DeleteDC(s.dc);
  DeleteObject(s.bitmap);
}

testing::AssertionResult rowsHoldModel(Subject& s, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    const Pixel* row = s.rows().read(y);
    for (int x = 0; x < s.width; ++x) {
      if (row[x] != s.at(x, y)) {
        return testing::AssertionFailure()
               << s.name << " reads " << std::hex << row[x] << " instead of " << s.at(x, y)
               << " at " << std::dec << x << "," << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Memory kept written holds the model at all times.
testing::AssertionResult memoryHoldsModel(Subject& s) {
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.window->memory[y * s.stride + x] != s.at(x, y)) {
        return testing::AssertionFailure() << s.name << "'s memory holds "
                                           << std::hex << s.window->memory[y * s.stride + x]
                                           << " instead of " << s.at(x, y) << " at " << std::dec
                                           << x << "," << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

// The screen shows the model, no area shown lay off the window, and the padding of the memory
// was never written.
testing::AssertionResult screenHoldsModel(Subject& s) {
  ShownWindow& window = *s.window;
  if (!window.misplaced.empty()) {
    const RECT& r = window.misplaced.front();
    return testing::AssertionFailure() << s.name << " was shown " << r.left << "," << r.top << "-"
                                       << r.right << "," << r.bottom;
  }
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (window.screenAt(x, y) != s.at(x, y)) {
        return testing::AssertionFailure()
               << s.name << "'s screen shows " << std::hex << window.screenAt(x, y)
               << " instead of " << s.at(x, y) << " at " << std::dec << x << "," << y;
      }
    }
    for (int x = s.width; x < s.stride; ++x) {
      if (window.memory[y * s.stride + x] != padding) {
        return testing::AssertionFailure() << s.name << "'s padding was written at " << x << "," << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

// The surfaces of one test, all but one of the same width, and the random choices.
struct World {
  std::mt19937 random;
  std::vector<std::unique_ptr<Subject>> subjects;

  int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  int between(int low, int high) { return low + pick(high - low + 1); }
  Pixel colourFor(const Subject& s) {
    const Pixel p = palette[pick(3)];
    return s.monochrome ? (p == whitePixel ? whitePixel : blackPixel) : p;
  }
  COLORREF gdiColour() { return colourFromPixel(palette[pick(3)]); }
  // A span, short or long, aligned to cells or not, often reaching an edge.
  void span(const Subject& s, int& left, int& right) {
    left = pick(s.width);
    if (pick(3) == 0) left = left / 16 * 16;
    if (pick(5) == 0) left = 0;
    right = pick(4) == 0 ? s.width : std::min(s.width, left + 1 + pick(pick(2) ? 40 : s.width));
  }
  Subject& other(const Subject& s, bool sameFormat) {
    for (;;) {
      Subject& o = *subjects[pick(static_cast<int>(subjects.size()))];
      if (!sameFormat || o.monochrome == s.monochrome) return o;
    }
  }
  // An area of `target` and where its top-left pixel comes from in `source`, clipped to both:
  // whole rows, one row moved along itself, or anything.
  bool area(const Subject& target, const Subject& source, RECT& to, int& sourceX, int& sourceY) {
    const int kind = pick(4);
    int left, right;
    span(target, left, right);
    if (kind == 0) left = 0, right = target.width;
    const int top = pick(target.height);
    const int bottom = std::min(target.height, top + 1 + pick(target.height));
    const int shiftX = kind == 0 ? 0 : between(-20, 20);
    const int shiftY = kind == 1 ? 0 : between(-2, 2);
    to = {std::max(left, -shiftX), std::max(top, -shiftY), std::min(right, source.width - shiftX),
          std::min(bottom, source.height - shiftY)};
    sourceX = to.left + shiftX;
    sourceY = to.top + shiftY;
    return to.left < to.right && to.top < to.bottom;
  }
};

// Sets `area` of `target` to op(target, source) pixel by pixel, the source read in full first.
template <class Op>
void modelRows(Subject& target, const Subject& source, int sourceX, int sourceY, const RECT& area,
               Op op) {
  const std::vector<Pixel> from = source.model;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const Pixel s = from[static_cast<std::size_t>(y - area.top + sourceY) * source.width +
                           (x - area.left + sourceX)];
      target.at(x, y) = op(target.at(x, y), s);
    }
  }
}

struct AndOp {
  static constexpr bool readsTarget = true;
  static constexpr bool keepsBlack = true;
  Pixel operator()(Pixel d, Pixel s) const { return d & s; }
};
struct OrOp {
  static constexpr bool readsTarget = true;
  static constexpr bool keepsBlack = false;
  Pixel operator()(Pixel d, Pixel s) const { return d | s; }
};
struct InvertOp {
  static constexpr bool readsTarget = false;
  static constexpr bool keepsBlack = false;
  Pixel operator()(Pixel, Pixel s) const { return ~s & 0xFFFFFF; }
};

template <class Op>
void combineStep(World& w, Subject& t, Op op) {
  Subject& s = w.other(t, true);
  RECT area;
  int sourceX, sourceY;
  if (!w.area(t, s, area, sourceX, sourceY)) return;
  t.rows().combineRows(s.rows(), sourceX, sourceY, area, op);
  modelRows(t, s, sourceX, sourceY, area, op);
}

// A shape's pixels do not depend on what lies under it, so it is drawn once more over the key
// colour on a bitmap of the same size, and whatever is not the key there is what it drew.
template <class Draw>
void drawShape(Subject& t, Draw draw) {
  Canvas scratch(t.width, t.height, key);
  draw(scratch.dc, [&](COLORREF c) { return colourFromPixel(t.pixelFor(c)); });
  draw(t.dc, [](COLORREF c) { return c; });
  const PixelView view = viewBitmap(scratch.bitmap);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (view.at(x, y) != pixelFromColour(key)) t.at(x, y) = view.at(x, y);
    }
  }
}

// A step works on rows directly, whose changes the rows give when asked, or through GDI, which
// must show a window what changed itself.
enum class Through { rows, gdi };

struct Step {
  const char* name;
  Through through;
  void (*run)(World& w, Subject& t);
};

const Step steps[] = {
    {"fill", Through::rows,
     [](World& w, Subject& t) {
       int left, right;
       w.span(t, left, right);
       const int y = w.pick(t.height);
       const Pixel colour = w.colourFor(t);
       t.rows().fill(y, left, right, colour);
       for (int x = left; x < right; ++x) t.at(x, y) = colour;
     }},
    {"fill rows", Through::rows,
     [](World& w, Subject& t) {
       const Pixel colour = w.colourFor(t);
       for (int y = 0; y < t.height; ++y) t.rows().fill(y, 0, t.width, colour);
       std::fill(t.model.begin(), t.model.end(), colour);
     }},
    {"write", Through::rows,
     [](World& w, Subject& t) {
       int left, right;
       w.span(t, left, right);
       const int y = w.pick(t.height);
       const Pixel colour = w.colourFor(t);
       const auto pixelAt = [&](int x) {
         return t.monochrome ? (x % 3 ? colour : ~colour & 0xFFFFFF)
                             : colour ^ static_cast<Pixel>(x);
       };
       t.rows().write(y, left, right, pixelAt);
       for (int x = left; x < right; ++x) t.at(x, y) = pixelAt(x);
     }},
    {"blend that keeps black", Through::rows,
     [](World& w, Subject& t) {
       int left, right;
       w.span(t, left, right);
       const int y = w.pick(t.height);
       const Pixel mask = w.colourFor(t) | (t.monochrome ? 0 : 0x0F0F0F);
       const auto blend = [&](int x, Pixel d) { return d & (x % 5 ? mask : whitePixel); };
       t.rows().blend(y, left, right, blend, true);
       for (int x = left; x < right; ++x) t.at(x, y) = blend(x, t.at(x, y));
     }},
    {"blend", Through::rows,
     [](World& w, Subject& t) {
       int left, right;
       w.span(t, left, right);
       const int y = w.pick(t.height);
       const Pixel colour = w.colourFor(t);
       const auto blend = [&](int x, Pixel d) { return x % 2 ? d ^ colour : d | colour; };
       t.rows().blend(y, left, right, blend, false);
       for (int x = left; x < right; ++x) t.at(x, y) = blend(x, t.at(x, y));
     }},
    {"read", Through::rows,
     [](World& w, Subject& t) {
       const int y = w.pick(t.height);
       ASSERT_TRUE(rowsHoldModel(t, y, y + 1));
     }},
    {"copyRows", Through::rows,
     [](World& w, Subject& t) {
       Subject& s = w.other(t, true);
       RECT area;
       int sourceX, sourceY;
       if (!w.area(t, s, area, sourceX, sourceY)) return;
       t.rows().copyRows(s.rows(), sourceX, sourceY, area);
       modelRows(t, s, sourceX, sourceY, area, [](Pixel, Pixel p) { return p; });
     }},
    {"copyRows of itself", Through::rows,
     [](World& w, Subject& t) {
       RECT area;
       int sourceX, sourceY;
       if (!w.area(t, t, area, sourceX, sourceY)) return;
       t.rows().copyRows(t.rows(), sourceX, sourceY, area);
       modelRows(t, t, sourceX, sourceY, area, [](Pixel, Pixel p) { return p; });
     }},
    {"combineRows AND", Through::rows, [](World& w, Subject& t) { combineStep(w, t, AndOp{}); }},
    {"combineRows OR", Through::rows, [](World& w, Subject& t) { combineStep(w, t, OrOp{}); }},
    {"combineRows inverted copy", Through::rows,
     [](World& w, Subject& t) { combineStep(w, t, InvertOp{}); }},
    {"BitBlt", Through::gdi,
     [](World& w, Subject& t) {
       const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, BLACKNESS, WHITENESS};
       const DWORD rop = rops[w.pick(5)];
       Subject& s = w.other(t, false);
       const int x = w.between(-40, t.width), y = w.between(-2, t.height);
       const int cx = w.pick(3) ? w.between(1, t.width + 40) : t.width;
       const int cy = w.between(1, t.height + 2);
       const int sourceX = w.pick(3) ? w.between(-40, s.width) : x;
       const int sourceY = w.between(-2, s.height);
       SetBkColor(t.dc, w.gdiColour());
       SetTextColor(t.dc, w.gdiColour());
       SetBkColor(s.dc, w.gdiColour());
       const Pixel targetBackground = pixelFromColour(GetBkColor(t.dc));
       const Pixel targetText = pixelFromColour(GetTextColor(t.dc));
       const Pixel sourceBackground = pixelFromColour(GetBkColor(s.dc));
       ASSERT_TRUE(BitBlt(t.dc, x, y, cx, cy, s.dc, sourceX, sourceY, rop));
       // The target area, clipped to the target and, unless the operation is a fill, to what
       // the source holds.
       const bool fill = rop == BLACKNESS || rop == WHITENESS;
       RECT area = {std::max(x, 0), std::max(y, 0), std::min(x + cx, t.width),
                    std::min(y + cy, t.height)};
       if (!fill) {
         area.left = std::max<LONG>(area.left, x - sourceX);
         area.top = std::max<LONG>(area.top, y - sourceY);
         area.right = std::min<LONG>(area.right, s.width + x - sourceX);
         area.bottom = std::min<LONG>(area.bottom, s.height + y - sourceY);
       }
       if (area.left >= area.right || area.top >= area.bottom) return;
       if (fill) {
         for (int j = area.top; j < area.bottom; ++j) {
           for (int i = area.left; i < area.right; ++i) {
             t.at(i, j) = rop == BLACKNESS ? blackPixel : whitePixel;
           }
         }
         return;
       }
       const auto convert = [&](Pixel p) {
         if (t.monochrome == s.monochrome) return p;
         if (t.monochrome) return p == sourceBackground ? whitePixel : blackPixel;
         return p ? targetBackground : targetText;
       };
       modelRows(t, s, area.left + sourceX - x, area.top + sourceY - y, area,
                 [&](Pixel d, Pixel p) {
                   const Pixel c = convert(p);
                   return rop == SRCCOPY ? c : rop == SRCAND ? d & c : d | c;
                 });
     }},
    {"Rectangle", Through::gdi,
     [](World& w, Subject& t) {
       const int left = w.between(-5, t.width), top = w.between(-2, t.height);
       const int right = left + w.between(1, t.width + 5),
                 bottom = top + w.between(1, t.height + 2);
       const COLORREF pen = w.gdiColour(), brush = w.pick(2) ? pen : w.gdiColour();
       withPenAndBrush(t.dc, 1, pen, brush, [&] { Rectangle(t.dc, left, top, right, bottom); });
       for (int y = std::max(top, 0); y < std::min(bottom, t.height); ++y) {
         for (int x = std::max(left, 0); x < std::min(right, t.width); ++x) {
           const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
           t.at(x, y) = t.pixelFor(edge ? pen : brush);
         }
       }
     }},
    {"Ellipse", Through::gdi,
     [](World& w, Subject& t) {
       const int left = w.between(-30, t.width), top = w.between(-4, t.height);
       const RECT box = {left, top, left + w.between(1, t.width + 30), top + w.between(1, 12)};
       const int penWidth = w.between(1, 4);
       const COLORREF pen = w.gdiColour(), brush = w.pick(2) ? pen : w.gdiColour();
       drawShape(t, [&](HDC dc, auto colour) {
         withPenAndBrush(dc, penWidth, colour(pen), colour(brush),
                         [&] { Ellipse(dc, box.left, box.top, box.right, box.bottom); });
       });
     }},
    {"LineTo", Through::gdi,
     [](World& w, Subject& t) {
       const POINT from = {w.between(-10, t.width + 10), w.between(-3, t.height + 3)};
       const POINT to = {w.pick(3) ? w.between(-10, t.width + 10) : from.x,
                         w.pick(3) ? w.between(-3, t.height + 3) : from.y};
       const int penWidth = w.pick(2) ? 1 : w.between(2, 5);
       const COLORREF pen = w.gdiColour();
       drawShape(t, [&](HDC dc, auto colour) {
         withPenAndBrush(dc, penWidth, colour(pen), colour(pen), [&] {
           MoveToEx(dc, from.x, from.y, nullptr);
           LineTo(dc, to.x, to.y);
         });
       });
     }},
    {"SetDIBitsToDevice", Through::gdi,
     [](World& w, Subject& t) {
       // An 8-bit bottom-up DIB of four colours.
       const int width = w.between(1, 60), height = w.between(1, 4);
       const int rowBytes = (width + 3) / 4 * 4;
       std::vector<unsigned char> data(sizeof(BITMAPINFOHEADER) + 4 * 4 + rowBytes * height, 0);
       auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data.data());
       *header = {40, width, height, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
       auto* table = reinterpret_cast<RGBQUAD*>(data.data() + 40);
       COLORREF colours[4];
       for (int i = 0; i < 4; ++i) {
         colours[i] = i < 3 ? colourFromPixel(palette[i]) : RGB(200, 20, 90);
         table[i] = {GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
       }
       unsigned char* bits = data.data() + 40 + 16;
       for (int i = 0; i < rowBytes * height; ++i) bits[i] = static_cast<unsigned char>(w.pick(4));
       const int x = w.between(-10, t.width), y = w.between(-2, t.height);
       ASSERT_EQ(
           SetDIBitsToDevice(t.dc, x, y, width, height, 0, 0, 0, height, bits,
                             reinterpret_cast<const BITMAPINFO*>(data.data()), DIB_RGB_COLORS),
           height);
       for (int top = 0; top < height; ++top) {
         for (int i = 0; i < width; ++i) {
           if (x + i < 0 || x + i >= t.width || y + top < 0 || y + top >= t.height) continue;
           const int index = bits[(height - 1 - top) * rowBytes + i];
           t.at(x + i, y + top) = t.pixelFor(colours[index]);
         }
       }
     }},
    {"GetPixel", Through::gdi,
     [](World& w, Subject& t) {
       const int x = w.pick(t.width), y = w.pick(t.height);
       ASSERT_EQ(GetPixel(t.dc, x, y), colourFromPixel(t.at(x, y)))
           << t.name << " at " << x << "," << y;
     }},
    {"pixels", Through::rows,
     [](World&, Subject& t) {
       const Pixel* pixels = t.surface->pixels();
       for (int y = 0; y < t.height; ++y) {
         for (int x = 0; x < t.width; ++x) {
           ASSERT_EQ(pixels[y * t.surface->stride() + x], t.at(x, y))
               << t.name << " at " << x << "," << y;
         }
       }
     }},
};

}  // namespace

TEST(Surface, EveryMixOfRowOperationsAndGdiCallsReadsAsPlainPixels) {
  // Under 32 pixels no cells; then cells of 16, 32 and 128 pixels, the last one cut short.
  for (const int width : {31, 32, 100, 1100, 4100}) {
    const int height = 5;
    World w{std::mt19937(static_cast<unsigned>(width)), {}};
    w.subjects.push_back(bitmapSubject("bitmap", width, height, false));
    w.subjects.push_back(bitmapSubject("second bitmap", width, height, false));
    w.subjects.push_back(bitmapSubject("wider bitmap", width + 20, height + 1, false));
    w.subjects.push_back(bitmapSubject("monochrome bitmap", width, height, true));
    w.subjects.push_back(
        windowSubject("window on the screen's memory", width, height, WindowMemory::attached));
    w.subjects.push_back(windowSubject("window in memory", width, height, WindowMemory::own));
    w.subjects.push_back(
        windowSubject("window in memory kept written", width, height, WindowMemory::written));
    for (int index = 0; index < 6000; ++index) {
      Subject& t = *w.subjects[w.pick(static_cast<int>(w.subjects.size()))];
      const Step& step = steps[w.pick(static_cast<int>(std::size(steps)))];
      step.run(w, t);
      ASSERT_FALSE(HasFatalFailure())
          << "width " << width << ", step " << index << ", " << step.name;
      for (std::size_t i = 0; i < w.subjects.size(); ++i) {
        Subject& s = *w.subjects[i];
        if (!s.window) continue;
        // Changes made through the rows are shown here, as a GDI call shows its own.
        const ShownChanges& changes = s.rows().takeChanged();
        if (step.through == Through::gdi) {
          ASSERT_TRUE(changes.empty()) << "GDI left changes unshown on " << s.name;
        }
        s.window->show(changes);
        ASSERT_TRUE(screenHoldsModel(s))
            << "width " << width << ", step " << index << ", " << step.name << " on " << t.name;
        if (s.name == "window in memory kept written") {
          ASSERT_TRUE(memoryHoldsModel(s))
              << "width " << width << ", step " << index << ", " << step.name << " on " << t.name;
        }
      }
    }
    for (auto& s : w.subjects) {
      ASSERT_TRUE(rowsHoldModel(*s, 0, s->height)) << "width " << width;
      release(*s);
    }
  }
}

TEST(Surface, ChangesScatteredOverEveryRowAreShownInAShortListThatLeavesNoCellStale) {
  // Cells of 16 pixels; on each row every other cell holds one dot, and the cells between are
  // filled whole with the row's colour, the other way round on the next row, so that no area
  // goes on from one row to the next.
  const int width = 1024;
  const int height = 256;
  const auto s = windowSubject("window", width, height, WindowMemory::attached);
  PixelRows& rows = s->rows();
  for (int y = 0; y < height; ++y) {
    for (int cell = 0; cell < width / 16; ++cell) {
      const int left = cell * 16;
      if ((cell + y) % 2 == 0) {
        rows.fill(y, left + y % 16, left + y % 16 + 1, whitePixel);
      } else {
        rows.fill(y, left, left + 16, static_cast<Pixel>(0x010203 * (y % 50)));
      }
    }
  }
  const ShownChanges& changes = rows.takeChanged();
  EXPECT_LE(changes.copies.size(), 512u);
  s->window->show(changes);
  ASSERT_TRUE(s->window->misplaced.empty());
  for (int y = 0; y < height; ++y) {
    const Pixel* row = rows.read(y);
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(s->window->screenAt(x, y), row[x]) << x << "," << y;
    }
  }
  release(*s);
}
