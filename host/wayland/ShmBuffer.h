// One picture that the compositor can show: XRGB8888 pixels in shared memory of its own, mapped
// here, and the wl_buffer over them, which the compositor holds from each commit that attaches it
// until it releases it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

struct wl_buffer;
struct wl_shm;

class ShmBuffer {
 public:
  // All black. Null when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> make(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  unsigned char* pixels() const { return pixels_; }
  int stride() const { return stride_; }

  // True from `attached` until the compositor releases the buffer: meanwhile it may read the
  // pixels at any time, so they must not change.
  bool held() const { return held_; }
  void attached() { held_ = true; }

 private:
  ShmBuffer(unsigned char* pixels, std::size_t bytes, int stride)
      : pixels_(pixels), bytes(bytes), stride_(stride) {}
  static void released(void* self, wl_buffer*);

  unsigned char* const pixels_;
  const std::size_t bytes;
  const int stride_;
  wl_buffer* buffer_ = nullptr;
  // Set by whoever attaches the buffer, cleared on the thread that dispatches GTK's events.
  std::atomic<bool> held_{false};
};
