// Threads on Linux: std::thread underneath, with the handle rules of Win32 on top.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/soft/test_hooks.h"
#include "platform/thread.h"

namespace {

// What a thread's HANDLE points to. The running thread and the open handle each hold a
// reference and whichever lets go last frees it, so a handle stays waitable after its thread has
// ended, and a thread that deletes its own CWinThread (closing the handle) can still signal.
struct ThreadRecord {
  std::mutex mutex;
  std::condition_variable changed;  // the thread id is known, the thread was resumed, or it ended
  DWORD threadId = 0;
  DWORD suspendCount = 1;  // every thread starts suspended; AfxBeginThread resumes it if asked
  bool ended = false;
  std::atomic<int> references{2};
};

std::atomic<bool> threadsFail{false};

ThreadRecord* recordOf(HANDLE handle) { return static_cast<ThreadRecord*>(handle); }

void release(ThreadRecord* record) {
  if (record->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete record;
}

void threadBody(ThreadRecord* record, CWinThread* thread) {
  {
    std::unique_lock lock(record->mutex);
    // The kernel's id, so that the saver's threads can be matched with what ps and gdb show.
    record->threadId = static_cast<DWORD>(gettid());
    record->changed.notify_all();
    record->changed.wait(lock, [record] { return record->suspendCount == 0; });
  }
  CWinThread::run(thread);
  {
    std::lock_guard lock(record->mutex);
    record->ended = true;
  }
  record->changed.notify_all();
  release(record);
}

}  // namespace

// Priority and stack size are ignored: raising a thread's priority needs privileges on Linux,
// and the default stack is larger than any the saver asks for.
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int /*priority*/,
                           UINT /*stackSize*/, DWORD flags, LPSECURITY_ATTRIBUTES /*security*/) {
  if (threadsFail) return nullptr;
  auto* thread = new CWinThread(procedure, parameter);
  auto* record = new ThreadRecord;
  // Set before the thread can run, since an auto-deleting thread closes it when it ends.
  thread->m_hThread = record;
  try {
    std::thread(threadBody, record, thread).detach();
  } catch (const std::exception&) {
    // No thread (std::system_error), or no memory for what it would run (std::bad_alloc).
    thread->m_hThread = nullptr;
    delete record;
    delete thread;
    return nullptr;
  }
  {
    std::unique_lock lock(record->mutex);
    record->changed.wait(lock, [record] { return record->threadId != 0; });
    thread->m_nThreadID = record->threadId;
  }
  if (!(flags & CREATE_SUSPENDED)) ResumeThread(record);
  return thread;
}

void Sleep(DWORD milliseconds) {
  // As on Windows, Sleep(0) gives up the rest of the time slice rather than returning at once.
  if (milliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  if (!handle) return WAIT_FAILED;
  ThreadRecord* record = recordOf(handle);
  std::unique_lock lock(record->mutex);
  auto ended = [record] { return record->ended; };
  if (milliseconds == INFINITE) {
    record->changed.wait(lock, ended);
    return WAIT_OBJECT_0;
  }
  return record->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)
             ? WAIT_OBJECT_0
             : WAIT_TIMEOUT;
}

DWORD ResumeThread(HANDLE handle) {
  if (!handle) return static_cast<DWORD>(-1);
  ThreadRecord* record = recordOf(handle);
  std::lock_guard lock(record->mutex);
  const DWORD previous = record->suspendCount;
  if (previous > 0 && --record->suspendCount == 0) record->changed.notify_all();
  return previous;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle) return FALSE;
  release(recordOf(handle));
  return TRUE;
}

void setThreadsFail(bool fail) { threadsFail = fail; }
