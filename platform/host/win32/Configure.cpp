/*
 * Runs the settings dialog modally and returns 0 whether it ran, was refused or failed to open.
 */
#include "platform/host/win32/Configure.h"

#include "res/resource.h"
#include "saver/ScreenSaver.h"

int runConfiguration(HWND owner) {
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner,
                  ScreenSaverConfigureDialog, 0);
  return 0;
}
