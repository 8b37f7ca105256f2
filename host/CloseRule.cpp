/*
 * Answers for one window message at a time whether the saver must end, keeping nothing between
 * calls.
 */
#include "host/CloseRule.h"

#include <cstdlib>

namespace {

// Client coordinates are signed 16-bit halves of lParam.
int lowSigned(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
int highSigned(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

}  // namespace

bool CloseRule::closes(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!fullScreen) return false;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_POWERBROADCAST:
      return true;
    case WM_ACTIVATEAPP:
      return wParam == FALSE;
    case WM_MOUSEMOVE:
      // From a start of (100, 100), a move to (102, 102) adds up to 4 and stays open; (103, 102)
      // makes 5 and closes.
      return std::abs(lowSigned(lParam) - start.x) + std::abs(highSigned(lParam) - start.y) > 4;
    default:
      return false;
  }
}
