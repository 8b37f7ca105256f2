#include "saver/ScreenSaver.h"

#include "settings/CSaverSettings.h"

std::unique_ptr<CSaverStage> stage;
std::unique_ptr<CWinThread> renderThread;

namespace {

constexpr DWORD framePause = 50;  // milliseconds after each frame: at most 20 frames a second

void startSaver(HWND window) {
  // The stage's layers draw from this thread's source while they are built.
  seedRandomWithTime();
  CSaverSettings settings;
  settings.Load();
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
