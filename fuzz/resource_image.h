// Resource images made around a fuzzer's input, and copies that end where the input does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win.h"

namespace fuzz {

inline void put16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}
inline void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// One entry as windres writes it: both names numbers, so the header is 32 bytes.
inline void putEntry(std::vector<unsigned char>& out, WORD type, WORD name,
                     const std::uint8_t* data, std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  put32(out, 32);
  put16(out, 0xFFFF), put16(out, type);
  put16(out, 0xFFFF), put16(out, name);
  put32(out, 0);                    // data version
  put16(out, 0x30), put16(out, 0);  // memory flags, language
  put32(out, 0), put32(out, 0);     // version, characteristics
  if (size) out.insert(out.end(), data, data + size);
  while (out.size() % 4) out.push_back(0);
}

// An image holding the one resource, after the empty entry that starts every .res file.
inline std::vector<unsigned char> imageAround(WORD type, WORD name, const std::uint8_t* data,
                                              std::size_t size) {
  std::vector<unsigned char> image;
  putEntry(image, 0, 0, nullptr, 0);
  putEntry(image, type, name, data, size);
  return image;
}

// A fresh allocation of exactly the bytes' size, so that any read past their end is caught.
struct ExactCopy {
  ExactCopy(const unsigned char* from, std::size_t size)
      : bytes(new unsigned char[size ? size : 1]), size(size) {
    if (size) std::memcpy(bytes.get(), from, size);
  }
  explicit ExactCopy(const std::vector<unsigned char>& from)
      : ExactCopy(from.data(), from.size()) {}
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size;
};

}  // namespace fuzz
