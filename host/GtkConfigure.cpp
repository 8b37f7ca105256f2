#include "host/GtkConfigure.h"

#include "platform/scrnsave.h"
#include "platform/soft/gtk/gtk_views.h"
#include "platform/win.h"

namespace {

constexpr int failedStart = -1;

}  // namespace

int runGtkConfiguration(unsigned long owner, void (*onceUp)()) {
  if (!installGtkViews(owner)) return failedStart;
  if (onceUp) onceUp();
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                  ScreenSaverConfigureDialog, 0);
  return 0;
}
