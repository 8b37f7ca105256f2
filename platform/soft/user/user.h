// The USER side of the saver window: its messages and the screen size.
#pragma once

#include "platform/soft/types.h"

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ERASEBKGND 0x0014

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// The screen's width or height as setScreenSize left it (1024 x 768 until set); 0 for any other
// index.
int GetSystemMetrics(int index);

// A window's client area: its surface, from 0, 0. FALSE, with `rect` left alone, for a handle
// that names no window.
BOOL GetClientRect(HWND window, LPRECT rect);

#define GWL_STYLE (-16)
#define WS_CHILD 0x40000000u
// The window's style for GWL_STYLE (WS_CHILD for a preview, else 0), 0 for any other index or a
// handle that names no window.
LONG_PTR GetWindowLongPtrA(HWND window, int index);

#define MB_OK 0x00000000u
#define IDOK 1
#define IDCANCEL 2

// Linux's ANSI code page is UTF-8, so the text is shown as it is, through the view that the
// program installed (platform/soft/user/views.h), else on standard error; answers IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Dialogs, built from the DLGTEMPLATEEX resources by the dialog manager of platform/soft.
#define WM_CLOSE 0x0010
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BN_CLICKED 0

#define LOWORD(value) ((WORD)(((DWORD_PTR)(value)) & 0xFFFF))
#define HIWORD(value) ((WORD)((((DWORD_PTR)(value)) >> 16) & 0xFFFF))
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)(((WORD)(low)) | ((DWORD)((WORD)(high))) << 16))

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Builds the dialog from its template, sends WM_INITDIALOG with `parameter`, and hands it to the
// installed view until EndDialog; EndDialog's result, or -1 when the template is missing or
// broken or no view is installed.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM parameter);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The first control with that id, or null.
HWND GetDlgItem(HWND dialog, int id);
// The text as a decimal number: blanks before it and after it are skipped, a minus sign is taken
// when `isSigned`. Anything else, and a number outside the 32 bits (INT_MIN to INT_MAX signed,
// 0 to UINT_MAX unsigned), reads 0 with *translated FALSE, as Windows documents it: a too large
// number is no number at all, never a wrapped or clamped one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// BM_GETCHECK and BM_SETCHECK to a control; every message to a dialog goes to its procedure.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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
