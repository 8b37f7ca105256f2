#include "saver/ScreenSaver.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/monitor.h"
#include "saver/test_hooks.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"

namespace {

// The windows between their WM_CREATE and their WM_DESTROY, in the order they were created. Only
// the user-interface thread touches the list.
std::vector<SaverWindow> saverWindows;

// One setting that ScreenSaverSetOption took: WM_CREATE puts it over what the file holds.
struct SettingOverride {
  int CSaverSettings::*field;
  int value;
};
// In the order the host gave them, so that the last one for a setting wins. They live for the
// whole process, as the command line that gave them does.
std::vector<SettingOverride> settingOverrides;
// False once the host gave --no-settings-file: the saver windows then start from the table's
// defaults instead of what KivScrSvr.ini holds.
bool settingsFileRead = true;
// True once the host asked to draw each frame itself (ScreenSaverDrawOnHostThread).
bool framesDrawnByHost = false;
// The seed that ScreenSaverSeedRandom gave, which replaces the time in every seeding.
std::optional<unsigned> fixedSeed;

}  // namespace

SaverWindow* saverWindowOf(HWND window) {
  for (SaverWindow& saver : saverWindows)
    if (saver.window == window) return &saver;
  return nullptr;
}

std::vector<SaverWindow>& liveSaverWindows() { return saverWindows; }

void forgetSaverOptions() {
  settingOverrides.clear();
  settingsFileRead = true;
  framesDrawnByHost = false;
  fixedSeed.reset();
}

bool settingsFileWillBeRead() { return settingsFileRead; }

SIZE stageSizeFor(HWND window) {
  if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

namespace {

// The texts that the contract's options hand out, which must outlive the call that makes them.
std::string optionRefusal;
std::string optionsUsage;

constexpr DWORD framePause = 50;  // milliseconds after each frame: at most 20 frames a second

// Where a thread's draws start: the time, unless the host fixed a seed, and in either case the
// window's own offset from it.
void seedThisThread(unsigned randomStart) {
  if (fixedSeed) {
    seedRandom(*fixedSeed + randomStart);
  } else {
    seedRandomWithTime(randomStart);
  }
}

void stopSaver(SaverWindow& saver) {
  if (saver.renderThread) {
    saver.stage->running = false;
    // Without time-out: no frame may outlive the window, and the thread waits on nothing of ours.
    WaitForSingleObject(saver.renderThread->m_hThread, INFINITE);
    saver.renderThread.reset();
  }
  saver.stage.reset();
}

void stopSaver(HWND window) {
  SaverWindow* saver = saverWindowOf(window);
  if (!saver) return;
  stopSaver(*saver);
  saverWindows.erase(saverWindows.begin() + (saver - saverWindows.data()));
}

// The primary monitor's window starts from the calendar second alone, as a single screen does.
// Any other takes the offset of its monitor's place, or where a running stage has that, the
// next of the sequence that none has. The step is a multiple of no number of seconds that could
// lie between two starts (its first sixteen multiples are years of seconds away from 0 modulo
// 2^32), so that no window started a little later meets another's seed.
unsigned randomStartFor(HWND window) {
  const unsigned place = monitorPlaceOf(window);
  if (place == 0) return 0;
  constexpr unsigned step = 0x9E3779B9u;
  const auto taken = [](unsigned offset) {
    for (const SaverWindow& saver : saverWindows)
      if (saver.stage && saver.stage->randomStart == offset) return true;
    return false;
  };
  unsigned offset = place * step;
  while (taken(offset)) offset += step;
  return offset;
}

// False when the stage or its render thread cannot be had, which only a shortage of memory or
// of threads causes; the window is then left without a stage.
bool startSaver(HWND window) {
  try {
    const unsigned randomStart = randomStartFor(window);
    // The stage's layers draw from this thread's source while they are built.
    seedThisThread(randomStart);
    CSaverSettings settings;
    if (settingsFileRead) settings.Load();
    for (const SettingOverride& given : settingOverrides) settings.*given.field = given.value;
    const SIZE size = stageSizeFor(window);
    SaverWindow& saver = saverWindows.emplace_back(SaverWindow{window, nullptr, nullptr, false});
    saver.stage = std::make_unique<CSaverStage>(size.cx, size.cy, window);
    saver.stage->randomStart = randomStart;
    if (!saver.stage->HasSurfaces()) return false;
    saver.stage->ApplySettings(settings);
    if (framesDrawnByHost) return true;
    saver.renderThread.reset(AfxBeginThread(RenderThreadProc, saver.stage.get(),
                                            THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr));
    if (!saver.renderThread) return false;
    // Ours to delete, so the handle stays valid for the wait in WM_DESTROY even after the end.
    saver.renderThread->m_bAutoDelete = FALSE;
    ResumeThread(saver.renderThread->m_hThread);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (startSaver(window)) return 1;
      // As on Windows, -1 makes the window's creation fail, so that the host can say why.
      stopSaver(window);
      return -1;
    case WM_DESTROY:
      stopSaver(window);
      return 1;
    case WM_ERASEBKGND:
      // Every frame covers the whole window, so erasing would only flicker.
      return 1;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}

BOOL WINAPI RegisterDialogClasses(HINSTANCE) { return TRUE; }

const char* ScreenSaverSetOption(const char* name, const char* value) {
  if (std::string_view(name) == noSettingsFileOption) {
    if (value) {
      optionRefusal = std::string(name) + " takes no value, not '" + value + "'";
      return optionRefusal.c_str();
    }
    settingsFileRead = false;
    return nullptr;
  }
  const Setting* setting = findSettingOption(name);
  if (!setting) {
    optionRefusal = "unknown option " + std::string(name);
    return optionRefusal.c_str();
  }
  if (!value) {
    optionRefusal = std::string(name) + " needs " + settingOptionValues(*setting);
    return optionRefusal.c_str();
  }
  // Read into a record of its own, so that a refused value leaves the overrides as they were.
  CSaverSettings parsed;
  if (const auto refusal = applySettingOption(name, value, parsed)) {
    optionRefusal = *refusal;
    return optionRefusal.c_str();
  }
  settingOverrides.push_back({setting->field, parsed.*setting->field});
  return nullptr;
}

const char* ScreenSaverOptionsUsage() {
  optionsUsage = settingOptionsUsage() + "  " + noSettingsFileOption +
                 "      every setting from these options and their defaults, none from\n"
                 "                          KivScrSvr.ini (xscreensaver's entry for Zof gives it)\n";
  return optionsUsage.c_str();
}

void ScreenSaverDrawOnHostThread() { framesDrawnByHost = true; }

void ScreenSaverSeedRandom(unsigned seed) { fixedSeed = seed; }

DWORD ScreenSaverDrawFrame(HWND window) {
  SaverWindow* saver = saverWindowOf(window);
  if (!saver || !saver->stage || saver->renderThread) return 0;
  // As a render thread's would, the frames' draws start afresh, after those of building the stage.
  if (!saver->drawn) seedThisThread(saver->stage->randomStart);
  saver->drawn = true;
  return saver->stage->RenderFrame() ? framePause : 0;
}

UINT RenderThreadProc(LPVOID parameter) {
  auto* renderedStage = static_cast<CSaverStage*>(parameter);
  // Every draw made while composing frames comes from this thread's own source.
  seedThisThread(renderedStage->randomStart);
  while (renderedStage->running) {
    if (!renderedStage->RenderFrame()) break;
    Sleep(framePause);
  }
  return 0;
}
