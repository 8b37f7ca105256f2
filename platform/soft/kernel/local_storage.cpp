// The page's storage (localStorage), where the browser keeps the settings files as texts: the
// profile's back end in the page (profile_storage.h).
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "platform/soft/kernel/profile_back_end.h"
#include "platform/soft/kernel/profile_storage.h"

namespace {

// The text's length in bytes, or -1 when the storage has none under the name or refuses to be
// read (a page whose storage the browser turned off).
EM_JS(int, storedLength, (const char* name), {
  try {
    const text = localStorage.getItem(UTF8ToString(name));
    return text === null ? -1 : text.length;
  } catch (error) {
    return -1;
  }
});

// Copies the text's bytes, which storedLength counted, to `bytes`.
EM_JS(void, copyStored, (const char* name, char* bytes), {
  const text = localStorage.getItem(UTF8ToString(name));
  for (let i = 0; i < text.length; ++i) HEAPU8[bytes + i] = text.charCodeAt(i);
});

// Whether the storage took the bytes, which it may refuse when it is full or turned off.
EM_JS(int, store, (const char* name, const char* bytes, int size), {
  let text = "";
  // In pieces, since a call takes only so many arguments.
  for (let at = 0; at < size; at += 8192) {
    text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + at, bytes + Math.min(size, at + 8192)));
  }
  try {
    localStorage.setItem(UTF8ToString(name), text);
    return 1;
  } catch (error) {
    return 0;
  }
});

class LocalStorage : public ProfileStorage {
 public:
  // Every character that the page stores is below 256.
  std::optional<std::string> load(const char* name) const override {
    const int length = storedLength(name);
    if (length < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0) copyStored(name, bytes.data());
    return bytes;
  }

  bool save(const char* name, std::string_view bytes) override {
    return store(name, bytes.data(), static_cast<int>(bytes.size())) != 0;
  }
};

}  // namespace

std::optional<std::string> readProfileText(const char* fileName) {
  return readStoredProfile(LocalStorage(), fileName);
}

bool rewriteProfile(const char* fileName, std::string_view section,
                    std::span<const ProfileEntry> entries) {
  LocalStorage storage;
  return rewriteStoredProfile(storage, fileName, section, entries);
}
