// The USER side of the saver window: its messages and the screen size.
#pragma once

#include "platform/soft/win_types.h"

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ERASEBKGND 0x0014

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// The screen's width or height as setScreenSize left it (1024 x 768 until set); 0 for any other
// index.
int GetSystemMetrics(int index);

#define MB_OK 0x00000000u
#define IDOK 1

// Until the dialog manager shows message boxes, the text goes to standard error, so that no
// message is lost; answers IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Input and activation messages, which the hosts turn their own events into.
#define WM_ACTIVATEAPP 0x001C
#define WM_KEYDOWN 0x0100
#define WM_SYSKEYDOWN 0x0104
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_RBUTTONDOWN 0x0204
#define WM_MBUTTONDOWN 0x0207
#define WM_POWERBROADCAST 0x0218

#define MAKELPARAM(low, high) \
  ((LPARAM)(DWORD)(((WORD)((DWORD_PTR)(low) & 0xFFFF)) | ((DWORD)((WORD)((DWORD_PTR)(high) & 0xFFFF))) << 16))
