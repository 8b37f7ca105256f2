// Any bytes as the program's resource image, or as one bitmap resource inside an image of our
// own making: the first byte chooses. Every resource found is read to its last byte, and every
// bitmap is loaded with white left out and drawn, leaving no GDI object behind.
#include <cstdint>
#include <cstdlib>

#include "draw/CMaskedBitmap.h"
#include "fuzz/resource_image.h"
#include "platform/soft/test_hooks.h"
#include "platform/win.h"
#include "res/resource.h"

namespace {

constexpr int targetWidth = 64;
constexpr int targetHeight = 48;
// Under the id of one of the saver's pictures, which is loaded with the others below.
constexpr WORD wrappedId = IDB_BONFIRE_BRIGHT;

// The saver's pictures, the test image's sprites, and numbers no image should hold.
const int bitmapIds[] = {
    0,           1,           IDB_BONFIRE_BRIGHT, IDB_BONFIRE_MEDIUM, IDB_BONFIRE_DARK,
    IDB_CHICK_1, IDB_CHICK_2, IDB_CHICK_3,        IDB_CHICK_4,        IDB_WALL,
    IDB_PLANET,  IDB_VISITOR, 201,                202,                203,
    204,         0xFFFF};

unsigned readAll(HRSRC found) {
  const DWORD size = SizeofResource(nullptr, found);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
  if (!bytes) std::abort();
  unsigned sum = 0;
  for (DWORD i = 0; i < size; ++i) sum += bytes[i];
  return sum;
}

struct Target {
  Target() : window(createMemoryWindow(targetWidth, targetHeight)) {
    HDC screen = GetDC(window);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, targetWidth, targetHeight);
    SelectObject(dc, bitmap);
    ReleaseDC(window, screen);
  }
  HWND window;
  HDC dc;
  HBITMAP bitmap;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Target target;
  if (size == 0) return 0;
  const WORD bitmapType = 2;  // RT_BITMAP
  const fuzz::ExactCopy image =
      data[0] & 1 ? fuzz::ExactCopy(fuzz::imageAround(bitmapType, wrappedId, data + 1, size - 1))
                  : fuzz::ExactCopy(data + 1, size - 1);
  const GdiObjectCounts start = countGdiObjects();
  const ResourceImage previous = registerResourceImage({image.bytes.get(), image.size});

  volatile unsigned sum = 0;
  const LPCSTR types[] = {RT_BITMAP, RT_DIALOG, RT_STRING, RT_GROUP_ICON, MAKEINTRESOURCEA(10),
                          "PICTURES"};
  // As a string resource, 1 names the string table's first block, which holds IDS_DESCRIPTION.
  const LPCSTR names[] = {MAKEINTRESOURCEA(1),
                          MAKEINTRESOURCEA(IDB_BONFIRE_BRIGHT),
                          MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                          "ID_APP",
                          "ID_THING",
                          "#7"};
  for (const LPCSTR type : types) {
    for (const LPCSTR name : names) {
      if (HRSRC found = FindResourceA(nullptr, name, type)) sum = sum + readAll(found);
    }
  }
  for (const int id : bitmapIds) {
    if (!FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_BITMAP)) continue;
    CMaskedBitmap picture(target.window);
    picture.Load(id, RGB(255, 255, 255));
    // Whole, partly off every edge, and a part larger than the picture.
    picture.Draw(0, 0, target.dc);
    picture.Draw(-picture.Width() / 2, targetHeight - picture.HalfHeight(), target.dc);
    picture.Draw(targetWidth - 1, -1, 1 << 20, 1 << 20, target.dc);
  }
  takeShownMessageBoxes();

  registerResourceImage(previous);
  if (!(countGdiObjects() == start)) std::abort();
  return 0;
}
