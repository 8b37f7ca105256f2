// One saver over the outputs of a compositor at a time: a lock on a file in the user's runtime
// folder, named after the compositor's socket, that the showing saver holds. The system lets it go
// when the process ends, however it ends, so a saver that crashed never keeps another away.
#pragma once

#include <memory>
#include <optional>
#include <string>

class SaverLock {
 public:
  // The lock of the compositor that WAYLAND_DISPLAY names (wayland-0 when unset), as libwayland
  // finds its socket; none without XDG_RUNTIME_DIR, where nothing is shared to hold it in.
  static std::optional<std::string> pathFor(const char* runtimeFolder, const char* display);

  // Held from now on by this object; null when another saver holds it. Where the file cannot be
  // made, the saver shows all the same, holding nothing.
  static std::unique_ptr<SaverLock> take(const std::optional<std::string>& path);
  // The lock of the session's compositor, from the environment.
  static std::unique_ptr<SaverLock> takeForSession();
  ~SaverLock();
  SaverLock(const SaverLock&) = delete;
  SaverLock& operator=(const SaverLock&) = delete;

 private:
  explicit SaverLock(int fd) : fd(fd) {}
  const int fd;  // -1 when nothing is held
};
