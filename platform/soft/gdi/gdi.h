// The part of GDI that Zof draws with, rasterized in software into 32-bit and monochrome surfaces.
#pragma once

#include "platform/soft/types.h"

// The header at the start of a DIB. A positive biHeight means that rows are stored bottom-up, a
// negative one top-down; readDibLayout turns that sign into a flag.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// readDibLayout compares biSize with this size, so padding or a wider field would make it reject
// valid headers.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Blue comes first here, while PALETTEENTRY starts with red; copying one over the other would swap
// the two.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// bmiColors is declared with one entry but stands for the whole colour table that follows the
// header, up to 256 entries at 8 bits per pixel.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

// palPalEntry likewise has palNumEntries entries in memory, so the caller must allocate room
// beyond sizeof(LOGPALETTE).
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// Raster operations.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define PS_SOLID 0
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define CBM_INIT 4
// Its top byte is set, which no colour stored in a context has, so it can signal an error.
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND GetDesktopWindow();

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF GetPixel(HDC dc, int x, int y);

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);

BOOL BitBlt(HDC target, int x, int y, int cx, int cy, HDC source, int sourceX, int sourceY,
            DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD cx, DWORD cy, int sourceX, int sourceY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT colourUse);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
