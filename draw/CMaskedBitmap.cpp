#include "draw/CMaskedBitmap.h"

#include <algorithm>
#include <cstdlib>

#include "draw/WindowDC.h"
#include "platform/scrnsave.h"

namespace {

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

// Whether `size` bytes hold a picture the loader handles: an uncompressed bottom-up DIB with the
// 40-byte header, 1, 4, 8 or 24 bits per pixel, and the colour table and rows its header claims.
// A resource that fails is treated as missing rather than read past its end.
bool holdsPicture(const BITMAPINFOHEADER* header, DWORD size) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& h = *header;
  const int bits = h.biBitCount;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
    return false;
  }
  constexpr long long largest = 1 << 16;
  if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > largest || h.biHeight > largest) return false;
  const long long fullTable = bits == 24 ? 0 : 1LL << bits;
  if (h.biClrUsed > static_cast<DWORD>(fullTable)) return false;
  const long long colours = h.biClrUsed ? h.biClrUsed : fullTable;
  const long long rowBytes = (static_cast<long long>(h.biWidth) * bits + 31) / 32 * 4;
  return static_cast<long long>(size) >= 40 + 4 * colours + rowBytes * h.biHeight;
}

}  // namespace

bool CMaskedBitmap::LoadDib(int resource) {
  Release();
  HRSRC found = FindResourceA(hMainInstance, MAKEINTRESOURCEA(resource), RT_BITMAP);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(hMainInstance, found);
  if (!loaded) return false;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(loaded));
  if (!header || !holdsPicture(header, SizeofResource(hMainInstance, found))) return false;
  dib = header;
  width = dib->biWidth;
  height = dib->biHeight;
  if (dib->biClrUsed != 0) {
    colourCount = static_cast<int>(dib->biClrUsed);
  } else {
    colourCount = dib->biBitCount == 24 ? 0 : 1 << dib->biBitCount;
  }
  if (colourCount == 0) return true;

  // LOGPALETTE holds one entry itself; the rest follow it.
  const std::size_t size = sizeof(LOGPALETTE) + (colourCount - 1) * sizeof(PALETTEENTRY);
  auto* logical = static_cast<LOGPALETTE*>(std::malloc(size));
  if (!logical) return true;
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(colourCount);
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + 40);
  for (int i = 0; i < colourCount; ++i) {
    logical->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  }
  palette = CreatePalette(logical);
  if (!palette) MessageBoxA(window, "CreatePalette Error", "Error", MB_OK);
  std::free(logical);
  return true;
}

bool CMaskedBitmap::PaintDib(int x, int y, int cx, int cy, HDC target) {
  if (colourCount != 0) {
    SelectPalette(target, palette, FALSE);
    RealizePalette(target);
  }
  cx = std::min(cx, static_cast<int>(dib->biWidth));
  cy = std::min(cy, static_cast<int>(dib->biHeight));
  const BYTE* rows = reinterpret_cast<const BYTE*>(dib) + 40 + 4 * colourCount;
  // The rows are stored bottom-up, so source y = height - cy selects the top cy rows.
  return SetDIBitsToDevice(target, x, y, cx, cy, 0, height - cy, 0, dib->biHeight, rows,
                           reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS) != 0;
}

bool CMaskedBitmap::Load(int resource, COLORREF transparent) {
  transparentColour = transparent;
  if (!LoadDib(resource)) return false;
  WindowDC reference(window);
  maskBitmap = CreateDIBitmap(nullptr, dib, 0, nullptr, nullptr, DIB_RGB_COLORS);
  maskDC = CreateCompatibleDC(reference);
  SelectObject(maskDC, maskBitmap);
  imageBitmap = CreateDIBitmap(reference, dib, 0, nullptr, nullptr, DIB_RGB_COLORS);
  imageDC = CreateCompatibleDC(reference);
  SelectObject(imageDC, imageBitmap);

  const bool ok = PaintDib(0, 0, imageDC);
  if (ok) {
    // Colour to monochrome: the mask is 1 exactly where the picture has the transparent colour.
    SetBkColor(imageDC, transparentColour);
    BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
    // Monochrome to colour: mask 1 arrives black and 0 white, so AND blacks out the
    // transparent pixels and keeps every other one.
    SetBkColor(imageDC, black);
    SetTextColor(imageDC, white);
    BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
  }
  return ok;
}

bool CMaskedBitmap::Draw(int x, int y, int cx, int cy, HDC target) {
  if (!dib) return false;
  cx = std::min(cx, static_cast<int>(dib->biWidth));
  cy = std::min(cy, static_cast<int>(dib->biHeight));
  if (!imageBitmap || !maskBitmap) return false;
  // Mask 1 arrives as this background colour, white for every owner, so AND keeps the target
  // there; mask 0 arrives as the target's text colour, black, which nothing changes.
  SetBkColor(target, transparentColour);
  if (!BitBlt(target, x, y, cx, cy, maskDC, 0, 0, SRCAND)) return false;
  return BitBlt(target, x, y, cx, cy, imageDC, 0, 0, SRCPAINT) != 0;
}

void CMaskedBitmap::Release() {
  // The contexts go with their bitmaps still selected; the bitmaps after them.
  if (palette) DeleteObject(palette), palette = nullptr;
  if (imageDC) DeleteDC(imageDC), imageDC = nullptr;
  if (imageBitmap) DeleteObject(imageBitmap), imageBitmap = nullptr;
  if (maskDC) DeleteDC(maskDC), maskDC = nullptr;
  if (maskBitmap) DeleteObject(maskBitmap), maskBitmap = nullptr;
}
