/*
 * Puts GTK views behind the dialog calls, then runs the settings dialog to its end.
 */
#include "host/GtkConfigure.h"

#include "host/ExitCode.h"
#include "platform/scrnsave.h"
#include "platform/soft/gtk/gtk_views.h"
#include "platform/win.h"

int runGtkConfiguration(unsigned long owner, void (*onceUp)()) {
  if (!installGtkViews(owner)) return exitCode::refused;
  // A refused start returns before this, so the callback never runs without GTK.
  if (onceUp) onceUp();
  if (!RegisterDialogClasses(hMainInstance)) return exitCode::ended;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                  ScreenSaverConfigureDialog, 0);
  // OK and Cancel end alike, so the dialog's result is not kept.
  return exitCode::ended;
}
