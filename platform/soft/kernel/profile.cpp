// The profile's back end on a file system (profile_back_end.h): the settings files of Linux, read
// and replaced as profile.h says.
#include "platform/soft/kernel/profile_back_end.h"
#include "platform/soft/test_hooks.h"
#include "platform/profile_temporary.h"
#include "platform/profile_text.h"

#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <functional>
#include <span>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string configFolder() {
  if (const char* dir = std::getenv("ZOF_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && *dir == '/')
    return std::string(dir) + "/zof";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/zof";
  // A session without HOME, as some service managers start programs, still has the user's home
  // in the password database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return std::string(found->pw_dir) + "/.config/zof";
  return {};
}

// Creates each missing folder on the way; an existing one, or a file in the way, is left to the
// open that follows to report.
void createFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

// The file's path, or empty when there is nowhere to look. Writing creates the folder.
std::string resolve(const char* fileName, bool forWriting) {
  if (std::string_view(fileName).find('/') != std::string_view::npos) return fileName;
  const std::string folder = configFolder();
  if (folder.empty()) return {};
  if (forWriting) createFolders(folder);
  return folder + "/" + fileName;
}

// A path as its folder and the name in it.
struct PlacedName {
  std::string folder, name;
};

PlacedName placed(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

struct FileContents {
  enum Status { read, missing, failed } status;
  // The whole file; or, when it is longer than the limits, its lines that end within the first
  // lineLimit lines and readLimit bytes, so that no line is read cut short.
  std::string bytes;
  bool whole = true;
  mode_t mode = 0;
  uid_t owner = 0;
};

constexpr size_t readLimit = profileByteLimit;
constexpr size_t lineLimit = profileLineLimit;

// Reads `fd`, which the call closes, when it is a regular file; anything else in the file's
// place (a folder, a FIFO, a device) fails.
FileContents readOpened(int fd) {
  if (fd < 0) return {errno == ENOENT ? FileContents::missing : FileContents::failed, {}};
  FileContents file{FileContents::failed, {}};
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    file.mode = info.st_mode & 07777;
    file.owner = info.st_uid;
    // The size is only a hint: the file may change while it is read.
    const size_t size = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
    file.bytes.reserve(std::min(size, readLimit) + 1);
    std::string& bytes = file.bytes;
    // Where the part that counts ends, once the file has shown more than the limits allow.
    size_t partEnd = std::string::npos;
    size_t lineFeeds = 0;
    char buffer[65536];
    for (;;) {
      // One byte more than a limit tells a file that ends there from a longer one.
      const size_t room = readLimit + 1 - bytes.size();
      const ssize_t count = read(fd, buffer, std::min(sizeof buffer, room));
      if (count < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (count == 0) {
        file.status = FileContents::read;
        break;
      }
      if (lineFeeds == lineLimit) {
        file.whole = false;
      } else {
        const size_t from = bytes.size();
        bytes.append(buffer, static_cast<size_t>(count));
        // Lines are counted as they come, so that a file of short lines is read no further
        // than its line limit.
        for (const char* at = bytes.data() + from; lineFeeds < lineLimit; ++at) {
          at = static_cast<const char*>(std::memchr(at, '\n', bytes.data() + bytes.size() - at));
          if (!at) break;
          if (++lineFeeds == lineLimit) partEnd = static_cast<size_t>(at - bytes.data()) + 1;
        }
        if (partEnd < bytes.size()) file.whole = false;
        if (bytes.size() > readLimit) {
          file.whole = false;
          // memrchr, since a search one byte at a time would cost more than the read. A CR alone
          // ends a line too.
          const auto* lastLineFeed =
              static_cast<const char*>(memrchr(bytes.data(), '\n', readLimit));
          const auto* lastReturn = static_cast<const char*>(memrchr(bytes.data(), '\r', readLimit));
          const char* lastBreak = std::max(lastLineFeed, lastReturn, std::less<>());
          const size_t withinBytes = lastBreak ? lastBreak - bytes.data() + 1 : 0;
          partEnd = std::min(partEnd, withinBytes);
        }
      }
      if (!file.whole) {
        bytes.resize(partEnd);
        file.status = FileContents::read;
        break;
      }
    }
    if (isUtf16Profile(file.bytes)) file.status = FileContents::failed;
  }
  close(fd);
  return file;
}

// Non-blocking, so that a FIFO in the file's place cannot hang the caller.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// A reader follows any link: reading the file changes nothing.
FileContents readFile(const std::string& path) { return readOpened(open(path.c_str(), readFlags)); }

ProfileFaults& faults() {
  static ProfileFaults injected;
  return injected;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

// Writes and flushes the new file into `fd`, with the old one's permissions.
bool fill(int fd, std::string_view bytes, const FileContents& old) {
  if (old.status == FileContents::read && fchmod(fd, old.mode) != 0) return false;
  return writeAll(fd, bytes) && !faults().syncTemporary && fsync(fd) == 0;
}

std::atomic<unsigned> temporaryFileCount = 0;

std::string nextTemporaryName(const std::string& name) {
  return profileTemporaryName(name, static_cast<std::uint32_t>(getpid()), temporaryFileCount++);
}

// A writer killed between naming its temporary file and renaming it leaves the file behind, and
// nothing else would ever remove it. The next writer does, for writers that no longer run; a
// live one's may be about to take the settings file's place.
void removeStaleTemporaries(int folderFd, const std::string& name) {
  const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* folder = fdopendir(listFd);
  if (!folder) {
    close(listFd);
    return;
  }
  while (const dirent* entry = readdir(folder)) {
    const std::optional<std::uint32_t> writer =
        profileTemporaryWriter(entry->d_name, name, std::numeric_limits<pid_t>::max());
    if (!writer || static_cast<pid_t>(*writer) == getpid()) continue;
    if (kill(static_cast<pid_t>(*writer), 0) != 0 && errno == ESRCH)
      unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(folder);
}

enum class Outcome { replaced, failed, unsupported };

// The temporary file has no name while it is written, so that a writer killed meanwhile leaves
// nothing; it is named only for the moment before the rename.
Outcome replaceThroughUnnamedFile(int folderFd, const std::string& name, std::string_view bytes,
                                  const FileContents& old) {
  // 0666 lets the umask decide a new file's permissions, as for any file the user creates.
  const int fd = faults().unnamedTemporary
                     ? (errno = EOPNOTSUPP, -1)
                     : openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::unsupported
                                                                     : Outcome::failed;
  if (!fill(fd, bytes, old)) {
    close(fd);
    return Outcome::failed;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  std::string temporary;
  int linked = -1;
  // A name already taken is a dead writer's of the same process id, which is kept.
  for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
    temporary = nextTemporaryName(name);
    linked = linkat(AT_FDCWD, self.c_str(), folderFd, temporary.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno != EEXIST) break;
  }
  const int linkError = errno;
  if (linked != 0) {
    close(fd);
    // Without /proc the file cannot be named, and a named one is written instead.
    return linkError == ENOENT ? Outcome::unsupported : Outcome::failed;
  }
  if (close(fd) == 0 && !faults().replace &&
      renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) == 0)
    return Outcome::replaced;
  unlinkat(folderFd, temporary.c_str(), 0);
  return Outcome::failed;
}

bool replaceThroughNamedFile(int folderFd, const std::string& name, std::string_view bytes,
                             const FileContents& old) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = nextTemporaryName(name);
    fd = openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  bool written = fill(fd, bytes, old);
  written = close(fd) == 0 && written;
  if (written && !faults().replace &&
      renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) == 0)
    return true;
  unlinkat(folderFd, temporary.c_str(), 0);
  return false;
}

// Writes the whole new file beside the old one, flushes it and renames it into place, so that a
// crash or a full disk leaves either the old file or the new one, never a part.
bool replaceFile(int folderFd, const std::string& name, std::string_view bytes,
                 const FileContents& old) {
  if (faults().createTemporary) return false;
  removeStaleTemporaries(folderFd, name);
  Outcome outcome = replaceThroughUnnamedFile(folderFd, name, bytes, old);
  if (outcome == Outcome::unsupported)
    outcome = replaceThroughNamedFile(folderFd, name, bytes, old) ? Outcome::replaced
                                                                   : Outcome::failed;
  if (outcome != Outcome::replaced) return false;
  // The rename is on the disk only once the folder is; the file in place is the new one
  // whatever this answers, so the save has succeeded.
  fsync(folderFd);
  return true;
}

// A folder opened once, so that every check and every step of a rewrite concerns the same
// folder, whatever is renamed around it meanwhile.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path)
      : fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenFolder() {
    if (fd >= 0) close(fd);  // which releases a lock taken on it
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // Whether the folder is open and only its user may change what it holds: it is the user's,
  // and no one else may write it, but for a group of the user's own.
  bool isUsersOwn() const;

  // Each write reads the file, changes keys and replaces the file whole, so two writers that
  // read the same file would each put back a file without the other's keys. An exclusive lock on
  // the file's folder, held from the read to the rename, makes their steps follow each other.
  // The folder and not a file beside the settings: a lock file would stay behind for good, and
  // the settings file itself is a new one after each rename.
  bool lock() const {
    int locked;
    do locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
  }

  const int fd;
};

// A user private group, as Debian's useradd makes one for each user, has that user alone, so a
// folder that it may write is the user's alone too.
bool isUsersPrivateGroup(gid_t group) {
  std::vector<char> buffer(16384);
  passwd user{};
  passwd* foundUser = nullptr;
  if (getpwuid_r(geteuid(), &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser ||
      foundUser->pw_gid != group)
    return false;
  const std::string userName = foundUser->pw_name;
  ::group entry{};
  ::group* foundGroup = nullptr;
  if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &foundGroup) != 0 || !foundGroup)
    return false;
  if (userName != foundGroup->gr_name) return false;
  for (char** member = foundGroup->gr_mem; member && *member; ++member)
    if (userName != *member) return false;
  return true;
}

bool OpenFolder::isUsersOwn() const {
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_uid != geteuid()) return false;
  if (info.st_mode & S_IWOTH) return false;
  return !(info.st_mode & S_IWGRP) || isUsersPrivateGroup(info.st_gid);
}

// The file a write changes: the name itself, or where a symbolic link in its place leads, so
// that the link stays and its target is rewritten beside itself. A link is followed only when it
// is the user's, in a folder of the user's; nullopt where it is not, or leads nowhere.
std::optional<PlacedName> fileToWrite(const PlacedName& named) {
  const OpenFolder folder(named.folder);
  if (!folder.isUsersOwn()) return std::nullopt;
  struct stat info;
  if (fstatat(folder.fd, named.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::optional(named) : std::nullopt;
  // What else stands there is looked at once it is opened.
  if (!S_ISLNK(info.st_mode)) return named;
  if (info.st_uid != geteuid()) return std::nullopt;
  char target[PATH_MAX];
  if (!realpath((named.folder + "/" + named.name).c_str(), target)) return std::nullopt;
  return placed(target);
}

// Permissions that forbid writing are kept even where the caller could override them, as an
// administrator can on Windows but does not through the read-only attribute.
bool mayWrite(int folderFd, const std::string& name, const FileContents& file) {
  if (file.status != FileContents::read) return true;
  return (file.mode & 0222) != 0 && faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

void setProfileFaults(const ProfileFaults& injected) { faults() = injected; }

std::optional<std::string> readProfileText(const char* fileName) {
  const std::string path = resolve(fileName, false);
  if (path.empty()) return std::nullopt;
  FileContents file = readFile(path);
  if (file.status != FileContents::read) return std::nullopt;
  return std::move(file.bytes);
}

// The file is read, changed in memory, written beside itself and renamed into its place.
bool rewriteProfile(const char* fileName, std::string_view section,
                    std::span<const ProfileEntry> entries) {
  const std::string named = resolve(fileName, true);
  if (named.empty()) return false;
  const std::optional<PlacedName> target = fileToWrite(placed(named));
  if (!target) return false;
  // A link's target lies in a folder of its own, which must be the user's as well.
  const OpenFolder folder(target->folder);
  if (!folder.isUsersOwn() || !folder.lock()) return false;
  const FileContents file =
      readOpened(openat(folder.fd, target->name.c_str(), readFlags | O_NOFOLLOW));
  // A file that exists but cannot be read, or was read only in part, must not be replaced by
  // one made from what was read; nor may one of another user's be replaced by one of ours.
  if (file.status == FileContents::failed || !file.whole) return false;
  if (file.status == FileContents::read && file.owner != geteuid()) return false;
  if (!mayWrite(folder.fd, target->name, file)) return false;
  return replaceFile(folder.fd, target->name, withProfileEntries(file.bytes, section, entries),
                     file);
}
