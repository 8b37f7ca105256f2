// What CWinThread does alike on every platform; each platform's file starts the thread itself.
#include "platform/thread.h"

CWinThread::CWinThread(AFX_THREADPROC procedure, LPVOID parameter)
    : procedure(procedure), parameter(parameter) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

UINT CWinThread::run(CWinThread* thread) {
  const UINT result = thread->procedure(thread->parameter);
  // Read only now: an owner that means to wait on m_hThread clears the flag while the thread
  // runs, and from then on the object is the owner's to delete.
  if (thread->m_bAutoDelete) delete thread;
  return result;
}
