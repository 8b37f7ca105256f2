/*
 * Registers the dialog's classes, then blocks in the modal dialog; either way returns 0.
 */
#include "host/win32/Configure.h"

#include "platform/scrnsave.h"

int runConfiguration(HWND owner) {
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner,
                  ScreenSaverConfigureDialog, 0);
  return 0;
}
