// What tests may see and reset of the saver's state, which stays in ScreenSaver.cpp: the hosts
// reach it only through the screen-saver contract. The programs never include it.
#pragma once

#include <vector>

#include "platform/win.h"
#include "saver/ScreenSaver.h"

// The windows between their WM_CREATE and their WM_DESTROY, in the order they were created.
std::vector<SaverWindow>& liveSaverWindows();
// The entry of `window`, or null outside its WM_CREATE to WM_DESTROY.
SaverWindow* saverWindowOf(HWND window);
// Forgets what the host gave through the contract's options (the setting options,
// --no-settings-file, ScreenSaverDrawOnHostThread, ScreenSaverSeedRandom), as a new process
// starts without them.
void forgetSaverOptions();
// False once --no-settings-file was taken: the next saver window starts from the defaults.
bool settingsFileWillBeRead();
