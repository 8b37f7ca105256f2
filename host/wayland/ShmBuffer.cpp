#include "host/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <limits>
#include <new>

namespace {

// The file that the memory lives in is needed only until the compositor has its own handle on
// it, through the pool.
class MemoryFile {
 public:
  MemoryFile() : fd(memfd_create("zof-frame", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const int fd;
};

struct PoolDestroy {
  void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, int width, int height) {
  const int stride = width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * height;
  if (width <= 0 || height <= 0 || bytes > std::numeric_limits<int32_t>::max()) return nullptr;
  MemoryFile file;
  if (file.fd < 0 || ftruncate(file.fd, static_cast<off_t>(bytes)) != 0) return nullptr;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd, 0);
  if (memory == MAP_FAILED) return nullptr;
  std::unique_ptr<ShmBuffer> made(
      new (std::nothrow) ShmBuffer(static_cast<unsigned char*>(memory), bytes, stride));
  if (!made) {
    munmap(memory, bytes);
    return nullptr;
  }
  // One pool per buffer, let go at once: the buffer keeps the memory mapped in the compositor.
  const std::unique_ptr<wl_shm_pool, PoolDestroy> pool(
      wl_shm_create_pool(shm, file.fd, static_cast<int32_t>(bytes)));
  made->buffer_ =
      wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  static const wl_buffer_listener listener = {released};
  wl_buffer_add_listener(made->buffer_, &listener, made.get());
  return made;
}

ShmBuffer::~ShmBuffer() {
  // A buffer may go while the compositor holds it, so long as its pixels no longer change.
  if (buffer_) wl_buffer_destroy(buffer_);
  munmap(pixels_, bytes);
}

void ShmBuffer::released(void* self, wl_buffer*) { static_cast<ShmBuffer*>(self)->held_ = false; }
