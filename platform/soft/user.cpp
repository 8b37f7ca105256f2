// The screen metrics of the software GDI's desktop, and message boxes.
#include "platform/soft/win_user.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/soft/user_inspect.h"
#include "platform/soft/window.h"

// Answers screen size queries from the desktop window's surface, with 0 for every other index, and
// prints message boxes to stderr while logging them, without waiting for an answer. Both message
// box functions reach the one log through messageLog and hold its mutex while they touch it.
int GetSystemMetrics(int index) {
  const Surface& screen = desktopWindow().surface;
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}

namespace {

struct MessageLog {
  std::mutex mutex;
  std::vector<ShownMessageBox> shown;
};

MessageLog& messageLog() {
  static MessageLog log;
  return log;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  MessageLog& log = messageLog();
  std::lock_guard lock(log.mutex);
  log.shown.push_back({owner, text ? text : "", caption ? caption : "", type});
  return IDOK;
}

std::vector<ShownMessageBox> takeShownMessageBoxes() {
  MessageLog& log = messageLog();
  std::lock_guard lock(log.mutex);
  // Leaves the log empty, so each box is handed out once.
  return std::exchange(log.shown, {});
}
