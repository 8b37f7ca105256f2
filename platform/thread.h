// MFC's worker-thread facility as far as the saver uses it: start suspended, resume, wait, delete.
#pragma once

#include "platform/win.h"

typedef UINT (*AFX_THREADPROC)(LPVOID parameter);

// One worker thread. m_hThread stays valid until the object is deleted, so a caller that clears
// m_bAutoDelete may wait on it after the thread has ended. With m_bAutoDelete set (the default),
// the object deletes itself when the thread's procedure returns.
class CWinThread {
 public:
  CWinThread(AFX_THREADPROC procedure, LPVOID parameter);
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;

  // The body every platform's thread runs: the procedure, then the auto-delete.
  static UINT run(CWinThread* thread);

 private:
  AFX_THREADPROC procedure;
  LPVOID parameter;
};

// Creates the thread; with CREATE_SUSPENDED in flags it waits for ResumeThread(m_hThread).
// Returns null when the thread cannot be created.
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
