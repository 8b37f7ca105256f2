#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/win.h"

namespace {

UINT countRun(LPVOID parameter) {
  static_cast<std::atomic<int>*>(parameter)->fetch_add(1);
  return 0;
}

UINT waitForRelease(LPVOID parameter) {
  static_cast<std::shared_future<void>*>(parameter)->wait();
  return 0;
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<int> runs = 0;
  CWinThread* thread =
      AfxBeginThread(countRun, &runs, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;

  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(runs, 0);

  // ResumeThread answers the suspend count it found, as on Windows.
  EXPECT_EQ(ResumeThread(thread->m_hThread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ResumeThread(thread->m_hThread), 0u);
  delete thread;
}

TEST(Thread, WaitTimesOutWhileRunningAndReturnsAtOnceEveryTimeAfterTheEnd) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CWinThread* thread = AfxBeginThread(waitForRelease, &released);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;

  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20), WAIT_TIMEOUT);
  release.set_value();
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);

  // A zero timeout can only succeed if the ended thread is already signalled.
  for (DWORD timeout : {0u, 0u, 20u, INFINITE}) {
    SCOPED_TRACE(timeout);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, timeout), WAIT_OBJECT_0);
  }
  delete thread;
}

// Observes its own deletion, so the auto-delete rule can be checked on the body every
// platform's thread runs.
class ProbeThread : public CWinThread {
 public:
  ProbeThread(AFX_THREADPROC procedure, bool* deleted)
      : CWinThread(procedure, this), deleted(deleted) {}
  ~ProbeThread() override { *deleted = true; }

  BOOL autoDeleteAtEnd = TRUE;

 private:
  bool* deleted;
};

UINT setAutoDeleteAtEnd(LPVOID parameter) {
  auto* probe = static_cast<ProbeThread*>(parameter);
  probe->m_bAutoDelete = probe->autoDeleteAtEnd;
  return 7;
}

TEST(Thread, AutoDeleteIsDecidedWhenTheProcedureReturns) {
  struct Case {
    const char* name;
    BOOL atStart;
    BOOL atEnd;
  };
  const Case cases[] = {
      {"kept on throughout deletes", TRUE, TRUE},
      {"cleared while running keeps", TRUE, FALSE},
      {"set while running deletes", FALSE, TRUE},
      {"off throughout keeps", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    auto* probe = new ProbeThread(setAutoDeleteAtEnd, &deleted);
    probe->m_bAutoDelete = c.atStart;
    probe->autoDeleteAtEnd = c.atEnd;

    EXPECT_EQ(CWinThread::run(probe), 7u);
    EXPECT_EQ(deleted, c.atEnd == TRUE);
    if (!deleted) delete probe;
  }
}

// The thread deletes its object, and so closes its own handle, while it is still running; a
// sanitizer build sees any leak or use after free of either here.
TEST(Thread, AutoDeletingThreadCleansUpByItself) {
  std::atomic<int> runs = 0;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  struct Work {
    std::atomic<int>* runs;
    std::promise<void>* done;
  } work = {&runs, &done};
  CWinThread* thread = AfxBeginThread(
      [](LPVOID parameter) -> UINT {
        auto* w = static_cast<Work*>(parameter);
        w->runs->fetch_add(1);
        w->done->set_value();
        return 0;
      },
      &work);
  ASSERT_NE(thread, nullptr);
  finished.wait();
  EXPECT_EQ(runs, 1);
}

}  // namespace
