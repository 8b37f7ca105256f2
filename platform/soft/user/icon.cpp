// Icon groups as compiled resources hold them: an RT_GROUP_ICON directory of 14-byte entries,
// each naming an RT_ICON whose data is a BITMAPINFOHEADER of twice the icon's height (colours,
// then the AND mask), rows bottom up.
#include "platform/soft/user/icon.h"

#include <cstddef>
#include <cstdint>

#include "platform/soft/kernel/resources.h"

namespace {

// Puts the value together from bytes, low byte first, so neither the host's byte order nor the
// alignment of `at` matters: 20 00 in hexadecimal reads as 32.
std::uint16_t word(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
std::uint32_t dword(const unsigned char* at) {
  return static_cast<std::uint32_t>(word(at)) | static_cast<std::uint32_t>(word(at + 2)) << 16;
}

struct Bytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// A name that is not found gives size 0, which the callers' length checks turn away before they
// touch the null data.
Bytes resource(LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(nullptr, name, type);
  if (!found) return {};
  return {static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found))),
          SizeofResource(nullptr, found)};
}

constexpr std::size_t directoryHeader = 6, directoryEntry = 14, infoHeader = 40;

}  // namespace

std::optional<IconPicture> loadIconPicture(LPCSTR name, int size) {
  const Bytes group = resource(name, RT_GROUP_ICON);
  if (group.size < directoryHeader) return std::nullopt;
  const std::size_t count = word(group.data + 4);
  // Checked once for the whole table, so the loop can read entries without bounds tests: two
  // entries need 6 + 2 * 14 = 34 bytes.
  if (group.size < directoryHeader + count * directoryEntry) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = group.data + directoryHeader + i * directoryEntry;
    // A width or height byte of 0 means 256.
    const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    // Sizes outside 1 to 256 never match. The first match decides: if its image fails the checks
    // below, later entries are not tried.
    if (width != size || height != size || word(entry + 6) != 32) continue;
    const Bytes image = resource(MAKEINTRESOURCEA(word(entry + 12)), RT_ICON);
    if (image.size < infoHeader || dword(image.data) < infoHeader) return std::nullopt;
    const auto imageWidth = static_cast<std::int32_t>(dword(image.data + 4));
    const auto doubledHeight = static_cast<std::int32_t>(dword(image.data + 8));
    // A 32-pixel icon must say 64 here; a negative height, which would mean rows top down, is
    // refused too, as is compressed data.
    if (imageWidth != size || doubledHeight != 2 * size || word(image.data + 14) != 32 ||
        dword(image.data + 16) != 0)
      return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    const unsigned char* colours = image.data + dword(image.data);
    // Only the colours must be present, since the AND mask is never read: 32 x 32 after a 40-byte
    // header needs 4136 bytes.
    if (image.size < dword(image.data) + pixels * 4) return std::nullopt;
    IconPicture picture{size, size, std::vector<unsigned char>(pixels * 4)};
    for (int y = 0; y < size; ++y) {
      // Turns the rows over: with size 32, output row 0 comes from stored row 31.
      const unsigned char* from = colours + static_cast<std::size_t>(size - 1 - y) * size * 4;
      unsigned char* to = picture.rgba.data() + static_cast<std::size_t>(y) * size * 4;
      for (int x = 0; x < size; ++x, from += 4, to += 4) {
        // Stored as blue, green, red, alpha; red and blue change places.
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = from[3];
      }
    }
    return picture;
  }
  return std::nullopt;
}
