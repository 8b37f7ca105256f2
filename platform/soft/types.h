// Win32 base types, handles and structures, with the sizes and layouts that Windows gives them.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;  // Windows' DWORD and LONG are 32 bits on every target.
typedef int LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;

#define TRUE 1
#define FALSE 0
#define CALLBACK
#define WINAPI

// Handles are opaque values; each kind has its own type, as with Windows' STRICT.
typedef void* HANDLE;
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
#define ZOF_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  typedef name##__* name
ZOF_DECLARE_HANDLE(HWND);
ZOF_DECLARE_HANDLE(HDC);
ZOF_DECLARE_HANDLE(HBITMAP);
ZOF_DECLARE_HANDLE(HPEN);
ZOF_DECLARE_HANDLE(HBRUSH);
ZOF_DECLARE_HANDLE(HPALETTE);
ZOF_DECLARE_HANDLE(HINSTANCE);
ZOF_DECLARE_HANDLE(HRSRC);
#undef ZOF_DECLARE_HANDLE

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;

struct SIZE {
  LONG cx;
  LONG cy;
};

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
