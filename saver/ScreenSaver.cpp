#include "saver/ScreenSaver.h"

#include <string>
#include <string_view>

#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"

std::unique_ptr<CSaverStage> stage;
std::unique_ptr<CWinThread> renderThread;
std::vector<SettingOverride> settingOverrides;
bool settingsFileRead = true;

namespace {

// The texts that the contract's options hand out, which must outlive the call that makes them.
std::string optionRefusal;
std::string optionsUsage;

constexpr DWORD framePause = 50;  // milliseconds after each frame: at most 20 frames a second

void startSaver(HWND window) {
  // The stage's layers draw from this thread's source while they are built.
  seedRandomWithTime();
  CSaverSettings settings;
  if (settingsFileRead) settings.Load();
  for (const SettingOverride& given : settingOverrides) settings.*given.field = given.value;
  // Full screen size in preview too: the small window shows the picture's top-left corner.
  stage = std::make_unique<CSaverStage>(GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN), window);
  stage->ApplySettings(settings);
  renderThread.reset(AfxBeginThread(RenderThreadProc, stage.get(), THREAD_PRIORITY_NORMAL, 0,
                                    CREATE_SUSPENDED, nullptr));
  if (!renderThread) return;
  // Ours to delete, so the handle stays valid for the wait in WM_DESTROY even after the end.
  renderThread->m_bAutoDelete = FALSE;
  ResumeThread(renderThread->m_hThread);
}

void stopSaver() {
  if (renderThread) {
    stage->running = false;
    // Without time-out: no frame may outlive the window, and the thread waits on nothing of ours.
    WaitForSingleObject(renderThread->m_hThread, INFINITE);
    renderThread.reset();
  }
  stage.reset();
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      startSaver(window);
      return 1;
    case WM_DESTROY:
      stopSaver();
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

UINT RenderThreadProc(LPVOID parameter) {
  // Every draw made while composing frames comes from this thread's own source.
  seedRandomWithTime();
  auto* renderedStage = static_cast<CSaverStage*>(parameter);
  while (renderedStage->running) {
    if (!renderedStage->RenderFrame()) break;
    Sleep(framePause);
  }
  return 0;
}
