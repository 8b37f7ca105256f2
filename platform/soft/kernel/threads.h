// Kernel calls for the render thread: waiting, pausing and closing handles.
#pragma once

#include "platform/soft/types.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define CREATE_SUSPENDED 0x00000004u
#define THREAD_PRIORITY_NORMAL 0

void Sleep(DWORD milliseconds);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD ResumeThread(HANDLE thread);
BOOL CloseHandle(HANDLE handle);
