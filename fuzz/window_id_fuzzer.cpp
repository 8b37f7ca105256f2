// Any text as XSCREENSAVER_WINDOW: a window id is accepted only nonzero and within 32 bits, and
// reads the same again in both the forms xscreensaver writes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/zof/WindowId.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<XWindowId> window = parseWindowId(text.c_str());
  if (!window) return 0;
  if (*window == 0 || *window > 0xFFFFFFFFu) std::abort();
  for (const char* form : {"0x%lx", "%lu"}) {
    char again[32];
    std::snprintf(again, sizeof again, form, static_cast<unsigned long>(*window));
    if (parseWindowId(again) != window) std::abort();
  }
  return 0;
}
