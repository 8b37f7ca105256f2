// Prints the visible push buttons of another program's top-level window, one line each in UTF-8:
// "<left> <top> <width> <height> <caption>", the rectangle on the screen. The setup test reads
// them to look at each button in a screenshot, since its caption's font belongs to the other
// process and cannot be measured from here. Exits 1 when no window has the title.
//   zof-push-buttons <window title>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

BOOL CALLBACK printPushButton(HWND control, LPARAM) {
  wchar_t className[32] = L"";
  GetClassNameW(control, className, sizeof className / sizeof *className);
  const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  if (lstrcmpiW(className, L"Button") != 0 || !IsWindowVisible(control) ||
      (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) {
    return TRUE;
  }
  wchar_t caption[256] = L"";
  GetWindowTextW(control, caption, sizeof caption / sizeof *caption);
  RECT rect{};
  GetWindowRect(control, &rect);
  std::printf("%ld %ld %ld %ld %s\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top, utf8(caption).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zof-push-buttons <window title>\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (!window) {
    std::fprintf(stderr, "zof-push-buttons: no window titled '%s'\n", utf8(argv[1]).c_str());
    return 1;
  }
  EnumChildWindows(window, printPushButton, 0);
  return 0;
}
