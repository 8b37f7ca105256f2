// Reads a compiled resource file (.res): a run of entries, each a header naming the type and
// the resource by number or UTF-16 string, then the data, both padded to four bytes.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/soft/kernel/resources.h"

namespace {

// A type or a name: a number, or a string kept in upper case for comparing.
struct Id {
  bool isNumber = false;
  WORD number = 0;
  std::u16string text;
};

struct Entry {
  Id type;
  Id name;
  const unsigned char* data;
  DWORD size;
};

struct Image {
  std::mutex mutex;
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::vector<Entry> entries;
  bool parsed = false;
};

Image& image() {
  static Image instance;
  return instance;
}

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c; }

std::uint32_t read32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Reads a type or name field at `at` inside a header ending at `end`; false when it overruns.
bool readId(const unsigned char* bytes, std::size_t& at, std::size_t end, Id& id) {
  if (at + 2 > end) return false;
  if (read16(bytes + at) == 0xFFFF) {
    if (at + 4 > end) return false;
    id.isNumber = true;
    id.number = read16(bytes + at + 2);
    at += 4;
    return true;
  }
  for (;;) {
    if (at + 2 > end) return false;
    const char16_t c = read16(bytes + at);
    at += 2;
    if (c == 0) return true;
    id.text += upper(c);
  }
}

// Entries that do not fit in the image end the reading: what came before them is kept. So does
// a header not padded to four bytes, as every writer of the format pads it: its data would start
// misaligned, and callers read a bitmap's header in place.
void parse(Image& im) {
  im.parsed = true;
  std::size_t at = 0;
  while (at + 8 <= im.size) {
    const std::uint32_t dataSize = read32(im.bytes + at);
    const std::uint32_t headerSize = read32(im.bytes + at + 4);
    if (headerSize < 16 || headerSize % 4 != 0 || headerSize > im.size - at ||
        dataSize > im.size - at - headerSize) {
      return;
    }
    std::size_t field = at + 8;
    const std::size_t headerEnd = at + headerSize;
    Entry entry{};
    if (!readId(im.bytes, field, headerEnd, entry.type) ||
        !readId(im.bytes, field, headerEnd, entry.name)) {
      return;
    }
    entry.data = im.bytes + headerEnd;
    entry.size = dataSize;
    // The file starts with an empty entry of type 0; it names nothing.
    if (!(entry.type.isNumber && entry.type.number == 0)) im.entries.push_back(entry);
    at = headerEnd + ((dataSize + 3u) & ~std::size_t{3});
  }
}

bool matches(const Id& id, LPCSTR wanted) {
  if (IS_INTRESOURCE(wanted)) {
    return id.isNumber && id.number == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  }
  // "#101" names resource 101, as on Windows.
  if (wanted[0] == '#') return id.isNumber && std::to_string(id.number) == wanted + 1;
  if (id.isNumber || id.text.size() != std::strlen(wanted)) return false;
  for (std::size_t i = 0; i < id.text.size(); ++i) {
    if (id.text[i] != upper(static_cast<unsigned char>(wanted[i]))) return false;
  }
  return true;
}

}  // namespace

ResourceImage registerResourceImage(ResourceImage replacement) {
  Image& im = image();
  std::lock_guard lock(im.mutex);
  const ResourceImage previous{im.bytes, im.size};
  im.bytes = replacement.bytes;
  im.size = replacement.size;
  im.entries.clear();
  im.parsed = false;
  return previous;
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  Image& im = image();
  std::lock_guard lock(im.mutex);
  if (!im.parsed) parse(im);
  for (const Entry& entry : im.entries) {
    // Entries never move once parsed, so a pointer to one serves as its handle.
    if (matches(entry.type, type) && matches(entry.name, name)) {
      return reinterpret_cast<HRSRC>(const_cast<Entry*>(&entry));
    }
  }
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return const_cast<unsigned char*>(reinterpret_cast<const Entry*>(resource)->data);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<const Entry*>(resource)->size : 0;
}
