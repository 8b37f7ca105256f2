// Any bytes as the program's resource image, or as one bitmap resource inside an image of our
// own making: the first byte chooses. Every resource found is read to its last byte, and every
// bitmap is loaded with white left out and drawn, leaving no GDI object behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "draw/CMaskedBitmap.h"
#include "platform/soft/gdi_inspect.h"
#include "platform/soft/user_inspect.h"
#include "platform/win.h"

namespace {

constexpr int targetWidth = 64;
constexpr int targetHeight = 48;
constexpr WORD wrappedId = 101;

// The saver's pictures, the test image's sprites, and numbers no image should hold.
const int bitmapIds[] = {0, 1, 101, 102, 103, 104, 105, 106, 107, 111, 112, 113, 201, 202, 203, 204,
                         0xFFFF};

void put16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}
void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// One entry as windres writes it: both names numbers, so the header is 32 bytes.
void putEntry(std::vector<unsigned char>& out, WORD type, WORD name, const std::uint8_t* data,
              std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  put32(out, 32);
  put16(out, 0xFFFF), put16(out, type);
  put16(out, 0xFFFF), put16(out, name);
  put32(out, 0);                    // data version
  put16(out, 0x30), put16(out, 0);  // memory flags, language
  put32(out, 0), put32(out, 0);     // version, characteristics
  out.insert(out.end(), data, data + size);
  while (out.size() % 4) out.push_back(0);
}

// A fresh allocation of exactly the image's size, so that any read past its end is caught.
struct ImageCopy {
  explicit ImageCopy(const std::vector<unsigned char>& bytes)
      : bytes(new unsigned char[bytes.size() ? bytes.size() : 1]), size(bytes.size()) {
    if (size) std::memcpy(this->bytes.get(), bytes.data(), size);
  }
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size;
};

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
  std::vector<unsigned char> bytes;
  if (data[0] & 1) {
    const std::uint8_t* none = nullptr;
    putEntry(bytes, 0, 0, none, 0);
    putEntry(bytes, 2, wrappedId, data + 1, size - 1);  // RT_BITMAP
  } else {
    bytes.assign(data + 1, data + size);
  }
  const ImageCopy image(bytes);
  const GdiObjectCounts start = countGdiObjects();
  const ResourceImage previous = registerResourceImage({image.bytes.get(), image.size});

  volatile unsigned sum = 0;
  const LPCSTR types[] = {RT_BITMAP, RT_DIALOG, RT_STRING, RT_GROUP_ICON, MAKEINTRESOURCEA(10),
                          "PICTURES"};
  const LPCSTR names[] = {MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(2003),
                          "ID_APP", "ID_THING", "#7"};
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
