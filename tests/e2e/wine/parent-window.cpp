// Stands in for the Display control panel in the preview tests: a frame at (50, 50) holding a
// 200 x 150 child at (100, 100) on the screen, in a colour no frame starts with. The child's
// handle goes to stdout in decimal; after the seconds given (default 10) the program reports the
// windows inside the child, says "destroying at" and the Unix time in milliseconds, destroys the
// frame with everything in it, and says "destroyed". After the seconds, "--screen" makes the
// frame cover the virtual screen, without a child, and gives its handle instead; "--desktop"
// only prints the desktop window's handle.
//   zof-preview-parent [seconds] [--screen | --desktop]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR lifeTimer = 1;
HWND previewArea = nullptr;

// One line per window that another program put into the preview area, as the test reads it.
void reportChildren() {
  for (HWND child = GetWindow(previewArea, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, previewArea, reinterpret_cast<POINT*>(&rect), 2);
    DWORD process = 0;
    GetWindowThreadProcessId(child, &process);
    std::printf("child class=%s rect=%ld,%ld,%ld,%ld visible=%d process=%s\n", className,
                rect.left, rect.top, rect.right, rect.bottom, IsWindowVisible(child) ? 1 : 0,
                process == GetCurrentProcessId() ? "own" : "other");
  }
  std::fflush(stdout);
}

// The system clock, which Wine's is, in the test script's unit: milliseconds since 1970.
unsigned long long unixMilliseconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG since1601 =
      static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  constexpr ULONGLONG from1601To1970 = 116444736000000000;  // in FILETIME's steps of 100 ns
  return (since1601 - from1601To1970) / 10000;
}

LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == lifeTimer) {
        KillTimer(window, lifeTimer);
        reportChildren();
        // The test measures the preview's exit from this moment.
        std::printf("destroying at %llu\n", unixMilliseconds());
        std::fflush(stdout);
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void printHandle(HWND window) {
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const char* shape = argc > 2 ? argv[2] : "";
  if (std::strcmp(shape, "--desktop") == 0) {
    printHandle(GetDesktopWindow());
    return 0;
  }
  const bool wholeScreen = std::strcmp(shape, "--screen") == 0;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = frameProcedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "ZofPreviewParent";
  if (!RegisterClassA(&windowClass)) return 1;
  // As in the control panel, the window handed to the saver is a child of a top-level window,
  // unless it is to take the whole screen.
  RECT place{50, 50, 350, 300};
  if (wholeScreen) {
    place.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    place.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    place.right = place.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    place.bottom = place.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  HWND frame = CreateWindowExA(0, windowClass.lpszClassName, "preview parent",
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, nullptr,
                               nullptr, instance, nullptr);
  if (!frame) return 1;
  previewArea = wholeScreen ? frame
                            : CreateWindowExA(0, "STATIC", "",
                                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 200,
                                              150, frame, nullptr, instance, nullptr);
  if (!previewArea) return 1;
  SetTimer(frame, lifeTimer, static_cast<UINT>(seconds) * 1000, nullptr);
  printHandle(previewArea);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  std::printf("destroyed\n");
  std::fflush(stdout);
  return 0;
}
