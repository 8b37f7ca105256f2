// The program's own resources, read from the resource image that the build embeds in it.
#pragma once

#include <cstddef>

#include "platform/soft/types.h"

typedef HINSTANCE HMODULE;

// A resource named by a number instead of a string, as Windows encodes it.
#define MAKEINTRESOURCEA(id) ((LPSTR)(ULONG_PTR)(WORD)(id))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// A number is told from a name by lying in the first 64 KiB, where no pointer does: Windows and
// Linux map nothing there, and the WebAssembly build places its data above it (CMakeLists.txt).
#define IS_INTRESOURCE(name) ((((ULONG_PTR)(name)) >> 16) == 0)

#define RT_ICON MAKEINTRESOURCE(3)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_MANIFEST MAKEINTRESOURCE(24)

// `module` is the program's own (the instance handle its host recorded) or null, which means the
// same: there is only the one image. Names and types are numbers or strings, compared as Windows
// does, strings without regard to case. Null when there is no such resource.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// A compiled .res file in memory, starting on a four-byte boundary so that every resource's data
// does, as the format pads each entry to four bytes.
struct ResourceImage {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
};

// Hands the resource image to the functions above and returns the one it replaces. The build's
// generated source calls it before main; the image must stay valid while it is in use.
ResourceImage registerResourceImage(ResourceImage image);
