// Threads on Windows: the C runtime's _beginthreadex, since MFC is not available to mingw.
#include <process.h>

#include <cstdint>

#include "platform/thread.h"

namespace {

unsigned __stdcall threadStart(void* thread) {
  return CWinThread::run(static_cast<CWinThread*>(thread));
}

}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int priority,
                           UINT stackSize, DWORD flags, LPSECURITY_ATTRIBUTES security) {
  auto* thread = new CWinThread(procedure, parameter);
  unsigned threadId = 0;
  // Always created suspended, so that m_hThread is set before the procedure can end and an
  // auto-deleting thread close it.
  const std::uintptr_t handle =
      _beginthreadex(security, stackSize, threadStart, thread, CREATE_SUSPENDED, &threadId);
  if (handle == 0) {
    delete thread;
    return nullptr;
  }
  thread->m_hThread = reinterpret_cast<HANDLE>(handle);
  thread->m_nThreadID = threadId;
  SetThreadPriority(thread->m_hThread, priority);
  if (!(flags & CREATE_SUSPENDED)) ResumeThread(thread->m_hThread);
  return thread;
}
