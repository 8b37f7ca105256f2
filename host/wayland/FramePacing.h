// The render thread's pace on a compositor that says when it wants a frame: after each frame
// shown, the next waits until the compositor has called for one, so that a saver on an output
// that is off or asleep composes nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class FramePacing {
 public:
  // The frame just committed asked the compositor to call for the next.
  void owe() {
    std::lock_guard lock(mutex);
    owed = true;
  }
  // The compositor called for a frame, or the surface that asked went.
  void call() {
    {
      std::lock_guard lock(mutex);
      owed = false;
    }
    called.notify_all();
  }
  // The window is closing: no frame waits any more, so that its render thread can be stopped.
  void stop() {
    {
      std::lock_guard lock(mutex);
      stopped = true;
    }
    called.notify_all();
  }
  // Render thread, before a frame is shown: waits while the compositor owes a call, but at most
  // a second, so that a call it never makes only slows the saver to a frame a second.
  void await() {
    std::unique_lock lock(mutex);
    called.wait_for(lock, std::chrono::seconds(1), [this] { return !owed || stopped; });
  }

 private:
  std::mutex mutex;
  std::condition_variable called;
  bool owed = false;
  bool stopped = false;
};
