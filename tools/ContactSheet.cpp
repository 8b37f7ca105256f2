/*
 * Lays the saver's pictures in a row on a CSaverStage's back buffer and saves that buffer as one
 * frame. The loop paints a tile in the colour given for it, draws the picture over it and moves
 * right. The stage and its reader live in an inner block, so both are gone before their window is
 * closed.
 */
#include "tools/ContactSheet.h"

#include <vector>

#include "draw/DrawingStep.h"
#include "saver/CSaverStage.h"
#include "tools/RenderTarget.h"

namespace {

constexpr int gap = 16;
// Comes to 1475. These widths must match the loaded pictures, because the loop advances by
// Width().
constexpr int sheetWidth = 3 * (185 + gap) + (2 * 48 + 3 * 8 + gap) + (135 + gap) + (266 + gap) +
                           (271 + gap) + gap;
constexpr int sheetHeight = 347 + 2 * gap;

struct Tile {
  // Null marks the chick's tile, which holds four frames.
  CMaskedBitmap* picture;
  COLORREF under;  // a colour the picture is drawn on in the saver
};

}  // namespace

void writeContactSheet(const std::string& file) {
  const HWND window = openRenderWindow(sheetWidth, sheetHeight);
  {
    // The stage's own pictures, as it loaded them for its layers.
    CSaverStage stage(sheetWidth, sheetHeight, window);
    const HDC dc = stage.backDC;
    {
      PenAndBrush step(dc, 1, RGB(24, 24, 24), RGB(24, 24, 24));
      Rectangle(dc, 0, 0, sheetWidth, sheetHeight);
    }
    const COLORREF land = RGB(60, 70, 50), sky = RGB(0, 30, 80), black = RGB(0, 0, 0);
    const std::vector<Tile> tiles = {
        {&stage.shore.bonfire.brightFrame, land}, {&stage.shore.bonfire.mediumFrame, land},
        {&stage.shore.bonfire.darkFrame, land},   {nullptr, RGB(0, 0, 180)},
        {&stage.earth.wall, sky},                 {&stage.space.planet, black},
        {&stage.space.visitor, black},
    };
    int x = gap;
    for (const Tile& tile : tiles) {
      const int width = tile.picture ? tile.picture->Width() : 2 * 48 + 3 * 8;
      const int height = tile.picture ? tile.picture->Height() : 2 * 48 + 3 * 8;
      {
        PenAndBrush step(dc, 1, tile.under, tile.under);
        Rectangle(dc, x, gap, x + width, gap + height);
      }
      if (tile.picture) {
        tile.picture->Draw(x, gap, dc);
      } else {
        // The chick's four poses, two by two.
        for (int i = 0; i < 4; ++i) {
          // A step of 56 is a 48-pixel pose plus 8 of spacing; i = 3 lands at (x + 64, gap + 64).
          stage.walker.frames[i]->Draw(x + 8 + (i % 2) * 56, gap + 8 + (i / 2) * 56, dc);
        }
      }
      x += width + gap;
    }
    FrameReader reader(stage);
    writeFrame(file, reader.read());
  }
  closeRenderWindow(window);
}
