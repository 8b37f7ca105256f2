// The screen-saver host of Zof.scr: the process entry, the command line's modes, the saver
// window with its message loop, and the default handling that closes a full-screen saver on
// input. Windows' own screen-saver library is not available to a mingw program, so this is ours.
#include <algorithm>
#include <memory>
#include <vector>

#include "host/CloseRule.h"
#include "host/CommandLine.h"
#include "host/ExitCode.h"
#include "host/MonitorLayout.h"
#include "host/win32/Configure.h"
#include "platform/scrnsave.h"
#include "platform/win.h"

namespace {

const char* const windowClass = "ZofScreenSaverWindow";

struct ScrWindow;
// The saver windows that close together: one a monitor in full screen, the one in preview.
using ScrWindows = std::vector<std::unique_ptr<ScrWindow>>;

// Zof.scr's view of a saver window (the saver keeps its own, SaverWindow, of the same window),
// kept in the window's user data so that DefScreenSaverProc, which gets nothing but the window,
// can find it.
struct ScrWindow {
  enum class Mode { fullScreen, preview };
  // The close rule follows the mode: input closes a full-screen window and leaves a preview.
  ScrWindow(Mode mode, POINT cursorAtStart, ScrWindows* together, RECT area = {})
      : fullScreen(mode == Mode::fullScreen),
        closeRule(fullScreen, cursorAtStart),
        together(together),
        area(area) {}

  bool fullScreen;
  CloseRule closeRule;
  ScrWindows* together;
  RECT area{};  // the monitor that a full-screen window covers, on the virtual screen
  HWND window = nullptr;
  // Set once closing has begun: the destruction itself deactivates the window and moves the
  // cursor over what lies beneath, which must not close it a second time.
  bool closing = false;
  bool ended = false;  // WM_DESTROY has come
};

ScrWindow* scrWindowOf(HWND window) {
  return reinterpret_cast<ScrWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool isInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  ScrWindow* saver = scrWindowOf(window);
  if (saver && saver->closing && (isInput(message) || message == WM_PAINT))
    return DefWindowProcA(window, message, wParam, lParam);
  // The quit message is posted before the saver stops its render thread; the loop sees it only
  // once WM_DESTROY has returned, so the process never ends with a frame under way. With one
  // window a monitor, the last one's end is the saver's.
  if (message == WM_DESTROY && saver) {
    saver->ended = true;
    if (std::ranges::all_of(*saver->together, [](const auto& other) { return other->ended; }))
      PostQuitMessage(0);
  }
  return ScreenSaverProc(window, message, wParam, lParam);
}

bool registerWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClassInfo{};
  windowClassInfo.lpfnWndProc = hostProcedure;
  windowClassInfo.hInstance = instance;
  windowClassInfo.hIcon = LoadIconA(instance, "ID_APP");
  // No background brush and no cursor: the frames cover the window, and the full-screen saver
  // hides the cursor itself.
  windowClassInfo.lpszClassName = windowClass;
  return RegisterClassA(&windowClassInfo) != 0;
}

int runMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

HWND createScrWindow(ScrWindow& saver, DWORD extendedStyle, DWORD style, RECT area,
                     HWND parent) {
  char title[64] = "Zof";
  LoadStringA(hMainInstance, IDS_DESCRIPTION, title, sizeof title);
  return CreateWindowExA(extendedStyle, windowClass, title, style, area.left, area.top,
                         area.right - area.left, area.bottom - area.top, parent, nullptr,
                         hMainInstance, &saver);
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info))
    reinterpret_cast<std::vector<MonitorArea>*>(found)->push_back(
        {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// Every monitor's rectangle on the virtual screen, whose origin is negative where a monitor
// stands left of or above the primary; in physical pixels, as the manifest makes the program
// aware of each monitor's DPI.
std::vector<RECT> monitorAreas() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const RECT virtualScreen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                           top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  std::vector<RECT> areas = saverAreas(monitors, virtualScreen);
  // A system that tells of no monitor still has its primary screen.
  if (areas.empty()) areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN),
                                      GetSystemMetrics(SM_CYSCREEN)});
  return areas;
}

// Covers the monitor at `area` with a saver window of its size; false when the window cannot
// be made.
bool coverMonitor(ScrWindows& windows, const RECT& area) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // The close rule reads each window's own client coordinates, which start at its monitor's
  // top-left.
  const POINT start{cursor.x - area.left, cursor.y - area.top};
  auto& saver = windows.emplace_back(
      std::make_unique<ScrWindow>(ScrWindow::Mode::fullScreen, start, &windows, area));
  saver->window = createScrWindow(*saver, WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, area, nullptr);
  // A window that was never made has nothing to end, and must not keep the others' end waiting.
  if (!saver->window) saver->ended = true;
  return saver->window != nullptr;
}

// After a change of the displays, as areaChanges has it: a monitor that stays keeps its window,
// its stage and its animation, one that moved takes its window along, one that came gets a
// window of its own, and the windows of those that went are let go once the new ones are made,
// so that the saver never runs out of windows on the way. False when a window cannot be made,
// which ends the saver as it would at the start. Every top-level window hears of the change,
// and the second call finds nothing to do.
bool followMonitors(ScrWindows& windows) {
  std::vector<ScrWindow*> showing;
  std::vector<RECT> shown;
  for (const auto& saver : windows) {
    if (saver->ended || saver->closing) continue;
    showing.push_back(saver.get());
    shown.push_back(saver->area);
  }
  const std::vector<RECT> wanted = monitorAreas();
  const AreaChanges changes = areaChanges(shown, wanted);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const RECT& area = wanted[i];
    if (changes.shownFrom[i] == AreaChanges::opened) {
      if (!coverMonitor(windows, area)) return false;
      continue;
    }
    ScrWindow& saver = *showing[changes.shownFrom[i]];
    if (sameArea(saver.area, area)) continue;
    saver.area = area;
    // The cursor stays where it is on the screen while the monitor moves under it, so the
    // window's close rule reads it from the new place, as a new window's would.
    POINT cursor{};
    GetCursorPos(&cursor);
    saver.closeRule = CloseRule(true, {cursor.x - area.left, cursor.y - area.top});
    SetWindowPos(saver.window, HWND_TOPMOST, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOACTIVATE);
  }
  for (const std::size_t i : changes.closed) {
    showing[i]->closing = true;
    DestroyWindow(showing[i]->window);
  }
  return true;
}

// Ends every saver window that is still open, `last` after the others: input on any monitor
// ends the saver on all of them.
void closeAll(ScrWindows& windows, HWND last = nullptr) {
  for (const auto& saver : windows) saver->closing = true;
  for (const auto& saver : windows)
    if (saver->window && saver->window != last && !saver->ended) DestroyWindow(saver->window);
  if (last) DestroyWindow(last);
}

int runFullScreen() {
  // Only top-level windows are found, so a preview elsewhere is no reason to end.
  if (HWND running = FindWindowA(windowClass, nullptr)) {
    SetForegroundWindow(running);
    return 0;
  }
  if (!registerWindowClass(hMainInstance)) return exitCode::refused;
  ShowCursor(FALSE);
  // One window a monitor, each with a stage of its monitor's size. The primary's comes last, so
  // that it is the active one, which the keys go to.
  std::vector<RECT> areas = monitorAreas();
  std::reverse(areas.begin(), areas.end());
  ScrWindows windows;
  for (const RECT& area : areas) {
    if (!coverMonitor(windows, area)) {
      closeAll(windows);
      return exitCode::refused;
    }
  }
  SetForegroundWindow(windows.back()->window);
  const int code = runMessageLoop();
  // A window that a monitor plugged in later could not get ended the saver as at the start.
  const bool oneRefused =
      std::ranges::any_of(windows, [](const auto& saver) { return !saver->window; });
  return oneRefused ? exitCode::refused : code;
}

// No input ends a preview, only its parent's end. So in the desktop window, or any other whose
// client area takes the whole virtual screen, a preview would cover the screen for good.
bool coversTheScreen(HWND parent) {
  if (parent == GetDesktopWindow()) return true;
  RECT client{};
  if (!GetClientRect(parent, &client)) return false;
  MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return client.left <= left && client.top <= top &&
         client.right >= left + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
         client.bottom >= top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

int runPreview(HWND parent) {
  if (!parent || !IsWindow(parent) || coversTheScreen(parent)) return exitCode::refused;
  if (!registerWindowClass(hMainInstance)) return exitCode::refused;
  RECT client{};
  GetClientRect(parent, &client);
  ScrWindows windows;
  ScrWindow& saver = *windows.emplace_back(
      std::make_unique<ScrWindow>(ScrWindow::Mode::preview, POINT{0, 0}, &windows));
  saver.window = createScrWindow(saver, 0, WS_CHILD | WS_VISIBLE, client, parent);
  if (!saver.window) return exitCode::refused;
  return runMessageLoop();
}

HWND windowFrom(std::uintptr_t number) { return reinterpret_cast<HWND>(number); }

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScrWindow* saver = scrWindowOf(window);
  if (!saver || saver->closing) return DefWindowProcA(window, message, wParam, lParam);
  if (saver->fullScreen && message == WM_SETCURSOR) {
    SetCursor(nullptr);
    return TRUE;
  }
  // Windows asks the running saver to start again when its idle time comes round once more.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
  if (saver->fullScreen && message == WM_DISPLAYCHANGE) {
    if (!followMonitors(*saver->together)) closeAll(*saver->together, window);
    return 0;
  }
  if (saver->closeRule.closes(message, wParam, lParam)) {
    closeAll(*saver->together, window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  hMainInstance = instance;
  const SaverCommand command = parseSaverCommand(commandLine);
  switch (command.mode) {
    case SaverMode::fullScreen:
      return runFullScreen();
    case SaverMode::preview:
      return runPreview(windowFrom(command.window));
    case SaverMode::configure: {
      HWND owner = windowFrom(command.window);
      return runConfiguration(owner && IsWindow(owner) ? owner : GetForegroundWindow());
    }
    case SaverMode::configureWithoutOwner:
      return runConfiguration(nullptr);
    case SaverMode::passwordChange:
      // The password change belongs to Windows 95 and 98, which a 64-bit program never meets.
    case SaverMode::invalid:
      break;
  }
  return exitCode::refused;
}
