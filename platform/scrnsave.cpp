// The host contract's record of the program's module; the Windows host sets it in WinMain.
#include "platform/scrnsave.h"

HINSTANCE hMainInstance = nullptr;
