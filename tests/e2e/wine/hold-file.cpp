// Holds a file open as a program that reads it might, letting others read it but neither write,
// delete nor rename it, until the process is ended. Prints "held" once the file is open; exits 1
// when it cannot be opened.
//   zof-hold-file <file>
#include <windows.h>

#include <cstdio>

int wmain(int argumentCount, wchar_t** arguments) {
  if (argumentCount != 2) return 2;
  HANDLE file = CreateFileW(arguments[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
