// The screen metrics of the software GDI's desktop, and message boxes.
#include "platform/soft/user/user.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/soft/test_hooks.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/soft/user/views.h"
#include "platform/soft/user/window.h"
#include "platform/monitor.h"
#include "platform/win.h"

// Answers window queries from the SoftWindow that a handle names, and passes message boxes on to a
// view. A handle that names no live window gives 0 or FALSE. Both message box calls end in show,
// which logs the box, then hands it to the installed view or prints it to standard error. The log
// and the view share one mutex.
int GetSystemMetrics(int index) {
  const Surface& screen = desktopWindow().surface;
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  const SoftWindow* shown = SoftWindow::find(window);
  if (!shown || !rect) return FALSE;
  *rect = {0, 0, shown->surface.width(), shown->surface.height()};
  return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  const SoftWindow* shown = SoftWindow::find(window);
  if (!shown || index != GWL_STYLE) return 0;
  return static_cast<LONG_PTR>(shown->style);
}

unsigned monitorPlaceOf(HWND window) {
  const SoftWindow* shown = SoftWindow::find(window);
  return shown ? shown->monitorPlace : 0;
}

namespace {

struct MessageLog {
  std::mutex mutex;
  std::vector<ShownMessageBox> shown;
  MessageBoxView view;
};

MessageLog& messageLog() {
  static MessageLog log;
  return log;
}

// Every message is logged before it is shown, so that tests see it without any view.
int show(ShownMessageBox box) {
  // A copy taken under the lock and called after its release: std::mutex is not recursive, so a
  // view that itself showed a box or replaced the view would otherwise lock it twice.
  MessageBoxView view;
  {
    MessageLog& log = messageLog();
    std::lock_guard lock(log.mutex);
    log.shown.push_back(box);
    view = log.view;
  }
  if (view) view(box);
  else std::fprintf(stderr, "%s: %s\n", box.shownCaption.c_str(), box.shownText.c_str());
  return IDOK;
}

}  // namespace

MessageBoxView setMessageBoxView(MessageBoxView view) {
  MessageLog& log = messageLog();
  std::lock_guard lock(log.mutex);
  return std::exchange(log.view, std::move(view));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // Null becomes an empty string, as std::string cannot be built from a null pointer.
  const std::string shownText = text ? text : "", shownCaption = caption ? caption : "";
  return show({owner, shownText, shownCaption, type, shownText, shownCaption});
}

int showMessageInCodePage(HWND owner, UINT codePage, LPCSTR text, LPCSTR caption, UINT type) {
  return show({owner, text ? text : "", caption ? caption : "", type,
               utf8FromCodePage(codePage, text), utf8FromCodePage(codePage, caption)});
}

std::vector<ShownMessageBox> takeShownMessageBoxes() {
  // Taking and emptying happen under one lock, so a box logged meanwhile by another thread lands
  // in this result or the next, never in both.
  MessageLog& log = messageLog();
  std::lock_guard lock(log.mutex);
  return std::exchange(log.shown, {});
}
