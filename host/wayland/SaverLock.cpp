#include "host/wayland/SaverLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

std::optional<std::string> SaverLock::pathFor(const char* runtimeFolder, const char* display) {
  if (!runtimeFolder || !*runtimeFolder) return std::nullopt;
  std::string name = display && *display ? display : "wayland-0";
  // A socket named by its whole path is told apart by that path, in one file name.
  std::ranges::replace(name, '/', '_');
  return std::string(runtimeFolder) + "/zof-" + name + ".lock";
}

std::unique_ptr<SaverLock> SaverLock::take(const std::optional<std::string>& path) {
  const int fd = path ? open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
  if (fd < 0) return std::unique_ptr<SaverLock>(new SaverLock(-1));
  int taken;
  do taken = flock(fd, LOCK_EX | LOCK_NB);
  while (taken != 0 && errno == EINTR);
  if (taken == 0) return std::unique_ptr<SaverLock>(new SaverLock(fd));
  const bool heldByAnother = errno == EWOULDBLOCK;
  close(fd);
  if (heldByAnother) return nullptr;
  return std::unique_ptr<SaverLock>(new SaverLock(-1));
}

std::unique_ptr<SaverLock> SaverLock::takeForSession() {
  return take(pathFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY")));
}

SaverLock::~SaverLock() {
  // Closing the file lets the lock go; the file stays for the next saver.
  if (fd >= 0) close(fd);
}
