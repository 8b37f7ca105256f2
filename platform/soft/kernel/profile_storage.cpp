// The profile functions of the browser's page, which has no files of its own: a settings file is
// the text that the page's storage (localStorage) keeps under the file's name, one character a
// byte, so that a file brought from Windows or Linux goes back out exactly as it came. Each call
// reads the text whole and, to write, rewrites it in memory (platform/profile_text.h) and puts
// it back in one step: the page has one thread, so no other writer can come between.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "platform/soft/kernel/profile.h"
#include "platform/profile.h"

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

// The file's bytes; nullopt for none. Every character that the page stores is below 256.
std::optional<std::string> readStored(const char* name) {
  const int length = storedLength(name);
  if (length < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (length > 0) copyStored(name, bytes.data());
  return bytes;
}

bool rewrite(const char* fileName, std::string_view section, std::span<const ProfileEntry> entries) {
  if (!areProfileEntriesWritable(section, entries)) return false;
  const std::optional<std::string> stored = readStored(fileName);
  // As for a file: what was not read whole, or is UTF-16, is not replaced by a part of it.
  if (stored && !isProfileRewritable(*stored)) return false;
  const std::string bytes = withProfileEntries(stored.value_or(""), section, entries);
  return store(fileName, bytes.data(), static_cast<int>(bytes.size())) != 0;
}

}  // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const UINT fallback = static_cast<UINT>(defaultValue);
  if (!section || !key || !fileName) return fallback;
  const std::optional<std::string> stored = readStored(fileName);
  if (!stored || isUtf16Profile(*stored)) return fallback;
  return profileInt(profileReadablePart(*stored), section, key).value_or(fallback);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  if (!section || !key || !text || !fileName) return FALSE;
  const ProfileEntry entry{key, text};
  return rewrite(fileName, section, {&entry, 1}) ? TRUE : FALSE;
}

// The page's storage is the user's own already.
UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

BOOL writeUserProfileEntries(LPCSTR section, std::span<const ProfileEntry> entries,
                             LPCSTR fileName) {
  if (!section || !fileName) return FALSE;
  return rewrite(fileName, section, entries) ? TRUE : FALSE;
}
