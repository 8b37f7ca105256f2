// The end-to-end tests' keyboard and pointer on a compositor that has no input devices: one
// virtual keyboard and one virtual pointer on the seat for the whole run (a keyboard that has
// just been added can lose its first key), worked by commands on standard input, one a line:
//   key CODE              presses and releases the key of that Linux input code (30 is A)
//   move X Y WIDTH HEIGHT  puts the pointer at X, Y of a layout WIDTH x HEIGHT pixels
//   button CODE           presses and releases the button of that Linux input code (272 left)
// It prints "ready" once both devices exist and "done" once the compositor has taken each
// command, so a test knows its input has arrived before it looks.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "virtual-keyboard-client-protocol.h"
#include "virtual-pointer-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

uint32_t milliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The keyboard needs a keymap before its first key: the default one of xkbcommon, in a file.
bool giveKeymap(zwp_virtual_keyboard_v1* keyboard) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  bool given = false;
  if (text) {
    const std::size_t size = std::strlen(text) + 1;
    const int file = memfd_create("keymap", MFD_CLOEXEC);
    if (file >= 0 && write(file, text, size) == static_cast<ssize_t>(size)) {
      zwp_virtual_keyboard_v1_keymap(keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, file,
                                     static_cast<uint32_t>(size));
      given = true;
    }
    if (file >= 0) close(file);
    free(text);
  }
  if (keymap) xkb_keymap_unref(keymap);
  if (context) xkb_context_unref(context);
  return given;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "seat-input: cannot connect to the Wayland compositor\n");
    return 1;
  }
  Globals globals;
  static const wl_registry_listener listener = {global, globalRemoved};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (!globals.seat || !globals.pointers || !globals.keyboards) {
    std::fprintf(stderr,
                 "seat-input: the compositor lacks %s\n",
                 !globals.seat ? "a seat"
                 : !globals.pointers ? "zwlr_virtual_pointer_manager_v1"
                                     : "zwp_virtual_keyboard_manager_v1");
    return 1;
  }
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
  if (!giveKeymap(keyboard)) {
    std::fprintf(stderr, "seat-input: xkbcommon made no keymap\n");
    return 1;
  }
  if (wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "seat-input: the compositor refused the virtual devices\n");
    return 1;
  }
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "key") {
      uint32_t code = 0;
      words >> code;
      zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (command == "move") {
      uint32_t x = 0, y = 0, width = 1, height = 1;
      words >> x >> y >> width >> height;
      zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "button") {
      uint32_t code = 0;
      words >> code;
      zwlr_virtual_pointer_v1_button(pointer, milliseconds(), code, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, milliseconds(), code, WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else {
      std::fprintf(stderr, "seat-input: unknown command '%s'\n", line.c_str());
      return 2;
    }
    if (words.fail() || wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "seat-input: '%s' did not reach the compositor\n", line.c_str());
      return 1;
    }
    std::cout << "done" << std::endl;
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_disconnect(display);
  return 0;
}
