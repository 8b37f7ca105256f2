#include "host/DialogFont.h"

#include <cstdint>
#include <optional>

namespace {

constexpr std::uint32_t setFontStyle = 0x40;  // DS_SETFONT
// dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx and cy.
constexpr std::size_t headerSize = 26;
constexpr std::size_t styleOffset = 12;

// Where the typeface's text starts and ends (after its terminator) and where the controls start.
struct FontPlace {
  std::size_t typefaceStart;
  std::size_t typefaceEnd;
  std::size_t controlsStart;
};

std::uint16_t wordAt(const unsigned char* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The end of a text of UTF-16 units with its terminator, starting at `at`.
std::optional<std::size_t> textEnd(const unsigned char* bytes, std::size_t size, std::size_t at) {
  for (; at + 2 <= size; at += 2)
    if (wordAt(bytes, at) == 0) return at + 2;
  return std::nullopt;
}

// A menu or class: none (a zero unit), a resource number (0xFFFF and the number) or a text.
std::optional<std::size_t> nameOrNumberEnd(const unsigned char* bytes, std::size_t size,
                                           std::size_t at) {
  if (at + 2 > size) return std::nullopt;
  if (wordAt(bytes, at) == 0xFFFF) return at + 4 <= size ? std::optional(at + 4) : std::nullopt;
  return textEnd(bytes, size, at);
}

std::optional<FontPlace> fontPlace(const unsigned char* bytes, std::size_t size) {
  if (size < headerSize || wordAt(bytes, 0) != 1 || wordAt(bytes, 2) != 0xFFFF) return std::nullopt;
  const std::uint32_t style = wordAt(bytes, styleOffset) | std::uint32_t{wordAt(bytes, styleOffset + 2)} << 16;
  if (!(style & setFontStyle)) return std::nullopt;
  std::optional<std::size_t> at = nameOrNumberEnd(bytes, size, headerSize);  // the menu
  if (at) at = nameOrNumberEnd(bytes, size, *at);                           // the class
  if (at) at = textEnd(bytes, size, *at);                                   // the caption
  // The point size, the weight, italic and the character set come before the typeface.
  if (!at || *at + 6 > size) return std::nullopt;
  const std::size_t typefaceStart = *at + 6;
  const std::optional<std::size_t> typefaceEnd = textEnd(bytes, size, typefaceStart);
  if (!typefaceEnd) return std::nullopt;
  // The controls start on the next 4-byte boundary, which the template's end may be.
  const std::size_t controlsStart = (*typefaceEnd + 3) / 4 * 4;
  if (controlsStart > size) return std::nullopt;
  return FontPlace{typefaceStart, *typefaceEnd, controlsStart};
}

}  // namespace

std::u16string typefaceOf(const unsigned char* bytes, std::size_t size) {
  const std::optional<FontPlace> place = fontPlace(bytes, size);
  std::u16string typeface;
  if (!place) return typeface;
  for (std::size_t at = place->typefaceStart; at + 2 < place->typefaceEnd; at += 2)
    typeface.push_back(static_cast<char16_t>(wordAt(bytes, at)));
  return typeface;
}

std::vector<unsigned char> withTypeface(const unsigned char* bytes, std::size_t size,
                                        std::u16string_view typeface) {
  const std::optional<FontPlace> place = fontPlace(bytes, size);
  if (!place) return {};
  std::vector<unsigned char> result(bytes, bytes + place->typefaceStart);
  for (const char16_t unit : typeface) {
    result.push_back(static_cast<unsigned char>(unit & 0xFF));
    result.push_back(static_cast<unsigned char>(unit >> 8));
  }
  result.insert(result.end(), {0, 0});
  // Each control stays on a 4-byte boundary: the controls move as one block, by a multiple of 4.
  result.resize((result.size() + 3) / 4 * 4, 0);
  result.insert(result.end(), bytes + place->controlsStart, bytes + size);
  return result;
}
