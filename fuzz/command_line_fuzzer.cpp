// Any text as the command line behind the program name: the host's parser always decides a
// mode, takes a window only where the mode has one, and reads a window it was given back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SaverCommand command = parseSaverCommand(text.c_str());
  switch (command.mode) {
    case SaverMode::fullScreen:
    case SaverMode::configureWithoutOwner:
    case SaverMode::invalid:
      if (command.window != 0) std::abort();
      break;
    case SaverMode::preview:
    case SaverMode::configure:
    case SaverMode::passwordChange:
      break;
    default:
      std::abort();
  }
  if (command.window != 0) {
    // The forms a Windows host writes: "/p 1234", "/c:1234", "/a 1234".
    const char* form = command.mode == SaverMode::preview     ? "/p %ju"
                       : command.mode == SaverMode::configure ? "/c:%ju"
                                                              : "/a %ju";
    char again[64];
    std::snprintf(again, sizeof again, form, static_cast<std::uintmax_t>(command.window));
    const SaverCommand reread = parseSaverCommand(again);
    if (reread.mode != command.mode || reread.window != command.window) std::abort();
  }
  return 0;
}
