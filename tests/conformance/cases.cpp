// The conformance table. Every draw uses only the GDI calls the saver makes, with the arguments
// it passes, so a difference found here is one the saver would show.
#include "tests/conformance/cases.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "draw/CMaskedBitmap.h"
#include "draw/DrawingStep.h"
#include "res/resource.h"

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 200, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF yellow = RGB(255, 230, 0);
constexpr COLORREF grey = RGB(128, 128, 128);
constexpr COLORREF navy = RGB(0, 0, 64);
constexpr COLORREF earth = RGB(70, 30, 20);

void fillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  PenAndBrush tools(dc, 1, colour, colour);
  Rectangle(dc, left, top, right, bottom);
}

void line(HDC dc, int penWidth, COLORREF colour, int fromX, int fromY, int toX, int toY) {
  SelectedPen pen(dc, penWidth, colour);
  MoveToEx(dc, fromX, fromY, nullptr);
  LineTo(dc, toX, toY);
}

// A memory context with its own bitmap, released the way the saver releases its surfaces.
class Surface {
 public:
  Surface(HDC like, HBITMAP bitmap)
      : dc(CreateCompatibleDC(like)), bitmap(bitmap), previous(SelectObject(dc, bitmap)) {}
  ~Surface() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc;

 private:
  HBITMAP bitmap;
  HGDIOBJ previous;
};

HBITMAP colourBitmap(HDC like, int width, int height) {
  return CreateCompatibleBitmap(like, width, height);
}

// Without a context CreateDIBitmap makes a monochrome bitmap whatever depth the header names;
// the saver passes its pictures' 4 and 8-bit headers this way to get their masks.
HBITMAP monochromeBitmap(int width, int height, int headerBitsPerPixel) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(headerBitsPerPixel);
  header.biCompression = BI_RGB;
  return CreateDIBitmap(nullptr, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
}

// A 24 x 16 picture with white as its transparent colour, like the saver's sprites: solid
// blocks, an outlined block, a stripe across and a black block that must stay opaque.
constexpr int spriteWidth = 24;
constexpr int spriteHeight = 16;
void paintSprite(HDC dc) {
  fillBox(dc, 0, 0, spriteWidth, spriteHeight, white);
  fillBox(dc, 2, 2, 10, 10, red);
  {
    PenAndBrush tools(dc, 1, blue, green);
    Rectangle(dc, 12, 3, 22, 11);
  }
  fillBox(dc, 0, 12, spriteWidth, 14, yellow);
  fillBox(dc, 4, 14, 7, 16, black);
}

// Vertical bars of several colours, so that AND and OR results show every bit combination.
void paintBars(HDC dc, int width, int height) {
  constexpr std::array<COLORREF, 6> colours{RGB(255, 128, 0), RGB(0, 255, 255), RGB(51, 102, 204),
                                            white, black, RGB(170, 85, 240)};
  for (int x = 0, i = 0; x < width; x += 7, ++i) {
    fillBox(dc, x, 0, x + 7, height, colours[i % colours.size()]);
  }
}

// Packed DIBs as the saver's resources hold them: bottom-up rows padded to four bytes and a
// colour table, from a small deterministic pattern so both sides build the same bytes.
class PatternDib {
 public:
  PatternDib(int width, int height, int bitsPerPixel, int tableSize = 0) {
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<DWORD>(tableSize);
    const int entries = bitsPerPixel > 8 ? 0 : tableSize ? tableSize : 1 << bitsPerPixel;
    for (int i = 0; i < entries; ++i) {
      // Neighbouring entries differ strongly, so a misread index shows.
      colours[i] = RGBQUAD{static_cast<BYTE>(200 - i * 53), static_cast<BYTE>(20 + i * 89),
                           static_cast<BYTE>(60 + i * 157), 0};
    }
    const int stride = (width * bitsPerPixel + 31) / 32 * 4;
    bits.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
      BYTE* row = bits.data() + static_cast<std::size_t>(stride) * (height - 1 - y);
      for (int x = 0; x < width; ++x) {
        const int value = (x * 3 + y * 5 + x * y % 7) % (entries ? entries : 256);
        switch (bitsPerPixel) {
          case 1: row[x / 8] |= static_cast<BYTE>(value << (7 - x % 8)); break;
          case 4: row[x / 2] |= static_cast<BYTE>(value << (x % 2 ? 0 : 4)); break;
          case 8: row[x] = static_cast<BYTE>(value); break;
          case 24:
            row[x * 3] = static_cast<BYTE>(x * 19);
            row[x * 3 + 1] = static_cast<BYTE>(y * 29);
            row[x * 3 + 2] = static_cast<BYTE>((x + y) * 11);
            break;
        }
      }
    }
  }

  int width() const { return header.biWidth; }
  int height() const { return header.biHeight; }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }

  // Copies `rows` rows of the picture, counted from its top, to (x, y). For a bottom-up DIB the
  // source y counts from the bottom row, so the top rows start at height - rows.
  void draw(HDC dc, int x, int y, int rows) const {
    const int copied = SetDIBitsToDevice(dc, x, y, width(), rows, 0, height() - rows, 0, height(),
                                         bits.data(), info(), DIB_RGB_COLORS);
    // A failed copy must differ from a successful one even where nothing visible was copied.
    if (copied == 0) fillBox(dc, 0, 0, 3, 3, RGB(255, 0, 255));
  }

  // The colour table as a logical palette, as the saver builds one for each picture.
  HPALETTE createPalette() const {
    const int entries = header.biClrUsed ? static_cast<int>(header.biClrUsed) : 1 << header.biBitCount;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(entries);
    for (int i = 0; i < entries; ++i) {
      palette->palPalEntry[i] =
          PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    }
    return CreatePalette(palette);
  }

 private:
  // The header and its colour table laid out as one BITMAPINFO.
  BITMAPINFOHEADER header{};
  RGBQUAD colours[256]{};
  std::vector<BYTE> bits;
};

// One horizon: a chain of short segments, each drawn with a pen of its own width.
void drawHorizon(HDC dc, int y, int startX) {
  constexpr std::array<int, 12> lengths{12, 17, 10, 19, 14, 11, 16, 13, 18, 10, 15, 19};
  constexpr std::array<int, 12> widths{3, 5, 7, 4, 6, 3, 7, 5, 4, 6, 7, 3};
  MoveToEx(dc, startX, y, nullptr);
  int x = startX;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    x += lengths[i];
    SelectedPen pen(dc, widths[i], RGB(200, 120, 60));
    LineTo(dc, x, y);
  }
}

void blackAndWhiteBoxes(HDC dc) {
  BitBlt(dc, 4, 4, 20, 12, nullptr, 0, 0, BLACKNESS);
  BitBlt(dc, 30, 8, 25, 30, nullptr, 0, 0, WHITENESS);
  BitBlt(dc, 10, 20, 10, 10, nullptr, 0, 0, BLACKNESS);
  // Past the edges: only the visible part changes.
  BitBlt(dc, -6, 40, 20, 20, nullptr, 0, 0, WHITENESS);
  BitBlt(dc, 58, -3, 20, 10, nullptr, 0, 0, BLACKNESS);
}

void andAndOr(HDC dc) {
  paintBars(dc, 64, 48);
  Surface source(dc, colourBitmap(dc, spriteWidth, spriteHeight));
  paintSprite(source.dc);
  BitBlt(dc, 2, 2, spriteWidth, spriteHeight, source.dc, 0, 0, SRCAND);
  BitBlt(dc, 30, 24, spriteWidth, spriteHeight, source.dc, 0, 0, SRCPAINT);
}

void colourToMonochromeAndBack(HDC dc) {
  Surface source(dc, colourBitmap(dc, spriteWidth, spriteHeight));
  paintSprite(source.dc);
  Surface mono(dc, monochromeBitmap(spriteWidth, spriteHeight, 8));
  // Red pixels give 1 bits, every other colour 0 bits.
  SetBkColor(source.dc, red);
  BitBlt(mono.dc, 0, 0, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  // The default colours first: 1 bits become white, 0 bits black.
  BitBlt(dc, 2, 2, spriteWidth, spriteHeight, mono.dc, 0, 0, SRCCOPY);
  SetBkColor(dc, RGB(0, 128, 255));
  SetTextColor(dc, RGB(255, 200, 0));
  BitBlt(dc, 32, 4, spriteWidth, spriteHeight, mono.dc, 0, 0, SRCCOPY);

  // A second mask from white, combined with a picture rather than copied.
  Surface mask(dc, monochromeBitmap(spriteWidth, spriteHeight, 1));
  SetBkColor(source.dc, white);
  BitBlt(mask.dc, 0, 0, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  BitBlt(dc, 4, 26, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  SetBkColor(dc, RGB(90, 255, 90));
  SetTextColor(dc, RGB(40, 0, 120));
  BitBlt(dc, 4, 26, spriteWidth, spriteHeight, mask.dc, 0, 0, SRCAND);
  BitBlt(dc, 34, 28, spriteWidth, spriteHeight, mask.dc, 0, 0, SRCPAINT);
}

// The program's own pictures through CMaskedBitmap, from the resources both programs carry,
// drawn partly off the surface.
void drawPicture(HDC dc, int resource, std::initializer_list<POINT> places) {
  CMaskedBitmap picture(GetDesktopWindow());
  picture.Load(resource, white);
  for (const POINT& p : places) picture.Draw(p.x, p.y, dc);
}

void maskedSprites(HDC dc) {
  paintBars(dc, 64, 48);
  Surface image(dc, colourBitmap(dc, spriteWidth, spriteHeight));
  paintSprite(image.dc);
  Surface mask(dc, monochromeBitmap(spriteWidth, spriteHeight, 4));
  // White is left out: white pixels are 1 in the mask.
  SetBkColor(image.dc, white);
  BitBlt(mask.dc, 0, 0, spriteWidth, spriteHeight, image.dc, 0, 0, SRCCOPY);
  // Black where the mask is 1, so that OR-ing the image leaves the scene showing there.
  SetBkColor(image.dc, black);
  SetTextColor(image.dc, white);
  BitBlt(image.dc, 0, 0, spriteWidth, spriteHeight, mask.dc, 0, 0, SRCAND);
  // The scene keeps its default colours: mask 1 bits AND as white, 0 bits as black.
  constexpr std::array<POINT, 4> places{{{5, 5}, {30, 20}, {-7, 30}, {50, 38}}};
  for (const POINT& p : places) {
    BitBlt(dc, p.x, p.y, spriteWidth, spriteHeight, mask.dc, 0, 0, SRCAND);
    BitBlt(dc, p.x, p.y, spriteWidth, spriteHeight, image.dc, 0, 0, SRCPAINT);
  }
}

void copyPartlyOutsideSource(HDC dc) {
  Surface source(dc, colourBitmap(dc, spriteWidth, spriteHeight));
  paintSprite(source.dc);
  BitBlt(dc, 10, 10, 30, 22, source.dc, -5, -4, SRCCOPY);
  BitBlt(dc, 40, 4, 20, 20, source.dc, 10, 8, SRCCOPY);
  BitBlt(dc, 4, 36, 16, 8, source.dc, 4, 4, SRCCOPY);
}

void copyPartlyOutsideTarget(HDC dc) {
  Surface source(dc, colourBitmap(dc, spriteWidth, spriteHeight));
  paintSprite(source.dc);
  BitBlt(dc, -8, -6, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  BitBlt(dc, 52, 40, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  BitBlt(dc, 20, -10, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
  BitBlt(dc, 20, 20, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
}

void ellipseRadii(HDC dc, int penWidth, int firstRadius) {
  // Circles of growing radius in a row, then the same radius stretched into a wide ellipse.
  int x = 2;
  for (int r = firstRadius, i = 0; i < 4; r += firstRadius < 10 ? 3 : 4, ++i) {
    PenAndBrush tools(dc, penWidth, yellow, RGB(30, 90, 200));
    Ellipse(dc, x, 2, x + 2 * r, 2 + 2 * r);
    x += 2 * r + 4;
  }
  PenAndBrush tools(dc, penWidth, white, RGB(30, 150, 90));
  Ellipse(dc, 2, 2 * firstRadius + 30, x - 4, 4 * firstRadius + 40);
}

const ConformanceCase cases[] = {
    // Rectangles: filled by the brush, outlined by the pen; right and bottom exclusive.
    {"rect_pen1_inside", 64, 48, navy, true,
     [](HDC dc) {
       PenAndBrush tools(dc, 1, yellow, RGB(200, 30, 30));
       Rectangle(dc, 10, 8, 40, 30);
       Rectangle(dc, 45, 10, 47, 12);
       Rectangle(dc, 50, 4, 53, 40);
       // Reversed corners describe the same box.
       Rectangle(dc, 30, 44, 20, 36);
     }},
    {"rect_pen1_partly_outside", 64, 48, navy, true,
     [](HDC dc) {
       PenAndBrush tools(dc, 1, white, RGB(0, 160, 80));
       Rectangle(dc, -5, -5, 20, 15);
       Rectangle(dc, 50, 30, 70, 60);
       Rectangle(dc, -10, 20, 80, 25);
       Rectangle(dc, 30, -20, 40, 1);
     }},
    {"rect_pen1_past_every_edge", 64, 48, navy, true,
     [](HDC dc) {
       PenAndBrush tools(dc, 1, red, grey);
       Rectangle(dc, -10, -10, 74, 58);
     }},
    {"rect_pen3_inside", 64, 48, navy, false,
     [](HDC dc) {
       PenAndBrush tools(dc, 3, yellow, RGB(200, 30, 30));
       Rectangle(dc, 10, 8, 40, 30);
       Rectangle(dc, 48, 10, 52, 14);
     }},
    {"rect_pen3_partly_outside", 64, 48, navy, false,
     [](HDC dc) {
       PenAndBrush tools(dc, 3, white, RGB(0, 160, 80));
       Rectangle(dc, -5, -5, 20, 15);
       Rectangle(dc, 50, 30, 70, 60);
       Rectangle(dc, 0, 20, 64, 26);
     }},

    // Ellipses.
    {"ellipse_empty_box", 64, 48, navy, false,
     [](HDC dc) {
       {
         PenAndBrush tools(dc, 1, white, red);
         Ellipse(dc, 20, 20, 20, 20);
       }
       PenAndBrush tools(dc, 3, white, red);
       Ellipse(dc, 40, 30, 40, 30);
     }},
    {"ellipse_star_discs", 64, 48, RGB(0, 0, 0), false,
     [](HDC dc) {
       // Stars: 4 x 4 discs around their points, some of them cut by the edges.
       constexpr std::array<POINT, 7> stars{{{10, 10}, {30, 7}, {50, 20}, {20, 35}, {1, 1}, {63, 47}, {40, 46}}};
       PenAndBrush tools(dc, 1, grey, grey);
       for (const POINT& p : stars) Ellipse(dc, p.x - 2, p.y - 2, p.x + 2, p.y + 2);
     }},
    {"ellipse_pen1_radii_5_to_14", 96, 80, navy, false, [](HDC dc) { ellipseRadii(dc, 1, 5); }},
    {"ellipse_pen3_radii_5_to_14", 96, 80, navy, false, [](HDC dc) { ellipseRadii(dc, 3, 5); }},
    {"ellipse_pen1_radii_15_to_27", 200, 160, navy, false, [](HDC dc) { ellipseRadii(dc, 1, 15); }},
    {"ellipse_pen3_radii_15_to_27", 200, 160, navy, false, [](HDC dc) { ellipseRadii(dc, 3, 15); }},
    {"ellipse_disc_near_edges", 64, 48, navy, false,
     [](HDC dc) {
       {
         PenAndBrush tools(dc, 1, yellow, RGB(220, 60, 20));
         Ellipse(dc, -6, 10, 14, 30);
         Ellipse(dc, 50, -8, 70, 12);
       }
       PenAndBrush tools(dc, 3, yellow, RGB(220, 60, 20));
       Ellipse(dc, 20, 36, 40, 56);
       Ellipse(dc, 56, 28, 68, 40);
     }},
    {"ellipse_pen3_far_past_edges", 160, 120, earth, false,
     [](HDC dc) {
       // Three concentric shore-like ellipses several times the surface size.
       constexpr int w = 160, h = 120;
       const std::array<COLORREF, 3> fills{RGB(0, 40, 120), RGB(0, 70, 160), RGB(0, 110, 200)};
       for (int i = 0; i < 3; ++i) {
         const int inset = i * 20;
         PenAndBrush tools(dc, 3, RGB(180, 220, 255), fills[i]);
         Ellipse(dc, -w + inset, -h + inset, w - inset, h - h / 8 - inset);
       }
       PenAndBrush tools(dc, 3, yellow, RGB(90, 40, 0));
       Ellipse(dc, -2 * w, h - h / 4, 3 * w, 4 * h);
     }},
    {"ellipse_pen1_far_past_edges", 160, 120, earth, false,
     [](HDC dc) {
       constexpr int w = 160, h = 120;
       PenAndBrush tools(dc, 1, RGB(180, 220, 255), RGB(0, 70, 160));
       Ellipse(dc, -w, -h, w, h - h / 8);
       Ellipse(dc, -3 * w, -h / 2, 2 * w, h / 3);
     }},

    // Lines: LineTo stops before its end point and moves the current position there.
    {"line_pen1_horizontal_clipped", 64, 48, navy, true,
     [](HDC dc) {
       line(dc, 1, white, -10, 5, 30, 5);
       line(dc, 1, white, 40, 10, 100, 10);
       line(dc, 1, yellow, -20, 20, 90, 20);
       line(dc, 1, yellow, 50, 40, 10, 40);
       // Wholly outside: nothing may appear.
       line(dc, 1, red, -30, -1, 90, -1);
       line(dc, 1, red, -5, 48, 70, 48);
       line(dc, 1, red, -20, 30, -1, 30);
       line(dc, 1, red, 64, 35, 80, 35);
     }},
    {"line_pen1_vertical_and_diagonal", 64, 48, navy, true,
     [](HDC dc) {
       line(dc, 1, white, 5, 2, 5, 40);
       line(dc, 1, white, 60, 45, 60, -5);
       line(dc, 1, yellow, 10, 3, 50, 43);
       line(dc, 1, green, 2, 46, 30, -10);
     }},
    {"line_pen1_chain", 64, 48, navy, true,
     [](HDC dc) {
       SelectedPen pen(dc, 1, yellow);
       MoveToEx(dc, 4, 4, nullptr);
       LineTo(dc, 40, 4);
       LineTo(dc, 40, 30);
       LineTo(dc, 70, 30);
       LineTo(dc, 60, 44);
       LineTo(dc, 4, 44);
       LineTo(dc, 4, 4);
     }},
    {"line_wide_pens_horizontal", 64, 48, navy, false,
     [](HDC dc) {
       line(dc, 3, white, -10, 6, 30, 6);
       line(dc, 5, yellow, 20, 16, 90, 16);
       line(dc, 7, RGB(200, 120, 60), 8, 30, 56, 30);
       // Centred just outside the surface, but wide enough to reach in.
       line(dc, 5, green, -5, -1, 70, -1);
       line(dc, 7, red, 10, 49, 50, 49);
       // Wholly outside, even with its width.
       line(dc, 3, red, -5, -3, 70, -3);
     }},
    {"line_horizon_chain", 160, 64, RGB(0, 0, 90), false,
     [](HDC dc) {
       drawHorizon(dc, 40, -5);
       drawHorizon(dc, 1, 20);
     }},
    {"line_wide_pens_diagonal_and_vertical", 64, 48, navy, false,
     [](HDC dc) {
       line(dc, 3, white, 4, 4, 40, 40);
       line(dc, 5, yellow, 50, 4, 50, 44);
       line(dc, 7, green, 60, 10, 20, 30);
     }},

    // Block transfers.
    {"blt_srccopy", 64, 48, navy, true,
     [](HDC dc) {
       Surface source(dc, colourBitmap(dc, spriteWidth, spriteHeight));
       paintSprite(source.dc);
       BitBlt(dc, 5, 5, spriteWidth, spriteHeight, source.dc, 0, 0, SRCCOPY);
       BitBlt(dc, 40, 30, 10, 6, source.dc, 4, 4, SRCCOPY);
     }},
    {"blt_blackness_whiteness", 64, 48, navy, true, blackAndWhiteBoxes},
    {"blt_srcand_srcpaint", 64, 48, navy, true, andAndOr},
    {"blt_colour_to_mono_and_back", 64, 48, navy, true, colourToMonochromeAndBack},
    {"blt_masked_sprite", 64, 48, navy, true, maskedSprites},
    {"picture_chick_4_bits", 64, 48, navy, true,
     [](HDC dc) {
       const int poses[] = {IDB_CHICK_1, IDB_CHICK_2, IDB_CHICK_3, IDB_CHICK_4};
       for (int pose = 0; pose < 4; ++pose) {
         drawPicture(dc, poses[pose], {{-10 + 24 * pose, -5 + 12 * pose}});
       }
     }},
    {"picture_planet_and_visitor_8_bits", 320, 300, navy, true,
     [](HDC dc) {
       drawPicture(dc, IDB_PLANET, {{-60, -40}, {150, 120}});
       drawPicture(dc, IDB_VISITOR, {{20, 10}});
     }},
    {"blt_partly_outside_source", 64, 48, navy, true, copyPartlyOutsideSource},
    {"blt_partly_outside_target", 64, 48, navy, true, copyPartlyOutsideTarget},

    // Device-independent bitmaps.
    {"dib8_whole", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(20, 14, 8);
       dib.draw(dc, 4, 4, dib.height());
     }},
    {"dib8_top_rows", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(20, 14, 8);
       dib.draw(dc, 4, 4, 9);
       dib.draw(dc, 30, 20, 1);
     }},
    {"dib8_partly_off_surface", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(20, 14, 8);
       dib.draw(dc, -6, -3, dib.height());
       dib.draw(dc, 50, 40, dib.height());
       dib.draw(dc, 30, -5, 9);
     }},
    {"dib4_whole", 64, 48, navy, true,
     [](HDC dc) {
       // An odd width puts the last pixel of each row in a high nibble.
       PatternDib dib(21, 13, 4);
       dib.draw(dc, 4, 4, dib.height());
     }},
    {"dib4_top_rows", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(21, 13, 4);
       dib.draw(dc, 4, 4, 7);
       dib.draw(dc, 52, 30, 7);
     }},
    {"dib8_short_table_with_palette", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(20, 14, 8, 40);
       HPALETTE palette = dib.createPalette();
       HPALETTE previous = SelectPalette(dc, palette, FALSE);
       RealizePalette(dc);
       dib.draw(dc, 4, 4, dib.height());
       dib.draw(dc, 34, 24, 10);
       SelectPalette(dc, previous, FALSE);
       DeleteObject(palette);
     }},
    {"dib1_whole", 64, 48, navy, true,
     [](HDC dc) {
       PatternDib dib(19, 10, 1);
       dib.draw(dc, 4, 4, dib.height());
       dib.draw(dc, 40, 30, 6);
     }},
    {"dib24_whole", 64, 48, navy, true,
     [](HDC dc) {
       // 13 pixels of 3 bytes leave one byte of padding per row.
       PatternDib dib(13, 9, 24);
       dib.draw(dc, 4, 4, dib.height());
       dib.draw(dc, 40, 30, 5);
       dib.draw(dc, 58, -2, dib.height());
     }},
};

}  // namespace

std::span<const ConformanceCase> conformanceCases() { return cases; }

void fillBackground(HDC dc, const ConformanceCase& conformanceCase) {
  fillBox(dc, 0, 0, conformanceCase.width, conformanceCase.height, conformanceCase.background);
}
