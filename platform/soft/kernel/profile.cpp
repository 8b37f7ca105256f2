#include "platform/soft/kernel/profile.h"
#include "platform/profile.h"
#include "platform/soft/test_hooks.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A settings file that this program writes holds ten lines of about 150 bytes, and one edited by
// hand with comments a few hundred lines. A reader takes no more than the first 65,536 lines
// and 4 MiB of a file, far beyond both and enough for lines of a megabyte, so that each call
// reads and scans little, and the nine reads of a start cost milliseconds whatever lies in
// the file's place.
constexpr size_t readLimit = size_t(4) << 20;
constexpr size_t lineLimit = 65536;

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// What Windows' reader skips around names and values: spaces, tabs, form feeds, vertical tabs.
constexpr std::string_view blanks = " \t\f\v";
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// One line, as offsets into the file's bytes: the text runs from `begin` to `textEnd`, its line
// break from `textEnd` to `end`. `first` is the text's first byte that is not blank.
struct Line {
  size_t begin, first, textEnd, end;
};

// The file's bytes seen as lines in place, so that a rewrite can change one line and give back
// every other byte as read, and no line is copied to be looked at.
class Text {
 public:
  explicit Text(std::string_view bytes)
      : bytes(bytes), start(bytes.starts_with(byteOrderMark) ? byteOrderMark.size() : 0) {}

  std::string_view text(const Line& line) const {
    return bytes.substr(line.begin, line.textEnd - line.begin);
  }
  char firstChar(const Line& line) const { return bytes[line.first]; }

  // Calls `visit` with each line from `from` on, a line's start, whose text holds more than
  // blanks, until it returns false. Up to the line limit of lines are walked for each
  // of the nine keys, mostly lines that no reader wants, so the walk makes no call of its own
  // per short line and steps over blank runs a word at a time.
  template <typename Visit>
  void forEachFilledLine(size_t from, Visit&& visit) const {
    size_t lineBegin;
    for (size_t i = skipBlankWords(from, lineBegin); i < bytes.size();) {
      const char c = bytes[i];
      if (isBlank(c)) {
        ++i;
      } else if (c == '\n' || c == '\r') {
        i = skipBlankWords(i + 1, lineBegin);
      } else {
        const Line line = lineAt(lineBegin, i);
        if (!visit(line)) return;
        i = skipBlankWords(line.end, lineBegin);
      }
    }
  }

  // Whether the text of `line` from `at` on can start with `name`, by its first character:
  // most lines of a long file fail that, and need not be split into name and value.
  bool mayStartWith(const Line& line, size_t at, std::string_view name) const {
    return name.empty() || (at < line.textEnd && lowerCase(bytes[at]) == lowerCase(name.front()));
  }

  // One past the last line; the file's end.
  size_t size() const { return bytes.size(); }
  // Whether the bytes end in a line that has no line break at all.
  bool endsInOpenLine() const {
    return bytes.size() > start && bytes.back() != '\n' && bytes.back() != '\r';
  }

  // The break that new lines take: the file's first, CR LF, LF or CR alone, or LF in a file
  // that has none.
  std::string_view newLineBreak() const {
    const size_t first = bytes.find_first_of("\r\n", start);
    if (first == std::string_view::npos || bytes[first] == '\n') return "\n";
    return first + 1 < bytes.size() && bytes[first + 1] == '\n' ? "\r\n" : "\r";
  }

  const std::string_view bytes;
  const size_t start;  // after a byte-order mark

 private:
  // Steps over blank lines eight bytes at a time, since they can be most of what a long file
  // holds: from `i`, a line's start, to the first word that holds anything else, with
  // `lineBegin` after the last LF passed.
  size_t skipBlankWords(size_t i, size_t& lineBegin) const {
    lineBegin = i;
    if constexpr (std::endian::native == std::endian::little) {
      for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        const std::uint64_t lineFeeds = bytesEqual(word, '\n');
        const std::uint64_t carriageReturns = bytesEqual(word, '\r');
        const std::uint64_t breaks = lineFeeds | carriageReturns;
        if ((breaks | bytesEqual(word, ' ') | bytesEqual(word, '\t')) != highBits) break;
        if (breaks) lineBegin = i + (std::bit_width(breaks) / 8);
      }
    }
    return i;
  }

  static constexpr std::uint64_t highBits = 0x8080808080808080u;

  // The high bit of each byte of `word` that equals `c`.
  static std::uint64_t bytesEqual(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
    const std::uint64_t low = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((x & low) + low) | x) & highBits;
  }

  // Lines break at LF, at CR LF and at CR alone, as Windows' reader breaks them.
  Line lineAt(size_t begin, size_t first) const {
    const size_t lineBreak = findLineBreak(first);
    if (lineBreak == std::string_view::npos) return {begin, first, bytes.size(), bytes.size()};
    const bool crLf = bytes[lineBreak] == '\r' && lineBreak + 1 < bytes.size() &&
                      bytes[lineBreak + 1] == '\n';
    return {begin, first, lineBreak, lineBreak + (crLf ? 2 : 1)};
  }

  // Most lines are short, and a call of memchr costs more than looking at a few bytes.
  size_t findLineBreak(size_t from) const {
    const size_t shortEnd = std::min(bytes.size(), from + 16);
    for (size_t i = from; i < shortEnd; ++i)
      if (bytes[i] == '\n' || bytes[i] == '\r') return i;
    if (shortEnd == bytes.size()) return std::string_view::npos;
    const char* rest = bytes.data() + shortEnd;
    const size_t restSize = bytes.size() - shortEnd;
    const auto* lineFeed = static_cast<const char*>(std::memchr(rest, '\n', restSize));
    const size_t before = lineFeed ? static_cast<size_t>(lineFeed - rest) : restSize;
    const auto* carriageReturn = static_cast<const char*>(std::memchr(rest, '\r', before));
    const char* found = carriageReturn ? carriageReturn : lineFeed;
    return found ? static_cast<size_t>(found - bytes.data()) : std::string_view::npos;
  }
};

struct Entry {
  enum Kind { blank, comment, header, key, other } kind;
  std::string_view name;  // the section of a header, the key of a key line
  std::string_view value;
};

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  return true;
}

Entry classify(std::string_view text) {
  text = trim(text);
  if (text.empty()) return {Entry::blank, {}, {}};
  if (text.front() == ';') return {Entry::comment, {}, {}};
  // A '[' without its ']' opens no section, and ends none: Windows reads past it.
  if (text.front() == '[' && text.find(']') != std::string_view::npos) {
    const std::string_view inside = text.substr(1);
    return {Entry::header, trim(inside.substr(0, inside.find(']'))), {}};
  }
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {Entry::other, {}, {}};
  return {Entry::key, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

// The first header of the section's name.
std::optional<Line> findSection(const Text& text, std::string_view section) {
  std::optional<Line> found;
  text.forEachFilledLine(text.start, [&](const Line& line) {
    if (text.firstChar(line) != '[') return true;
    size_t name = line.first + 1;
    while (name < line.textEnd && isBlank(text.bytes[name])) ++name;
    if (!text.mayStartWith(line, name, section)) return true;
    const Entry entry = classify(text.text(line));
    if (entry.kind != Entry::header || !equalsIgnoringCase(entry.name, section)) return true;
    found = line;
    return false;
  });
  return found;
}

// What a section holds of one key: its first line, and the section's last line that is an entry
// (a key or other text, not a comment), or its header when it has none.
struct KeyInSection {
  std::optional<Line> key;
  Line lastEntry;
};

KeyInSection findKey(const Text& text, const Line& header, std::string_view key) {
  KeyInSection found{std::nullopt, header};
  text.forEachFilledLine(header.end, [&](const Line& line) {
    const char first = text.firstChar(line);
    if (first == '[' && classify(text.text(line)).kind == Entry::header) return false;
    if (first == ';') return true;
    if (text.mayStartWith(line, line.first, key)) {
      const Entry entry = classify(text.text(line));
      if (entry.kind == Entry::key && equalsIgnoringCase(entry.name, key)) {
        found.key = line;
        return false;
      }
    }
    found.lastEntry = line;
    return true;
  });
  return found;
}

// A rewrite: the bytes from `from` to `to` give way to `text`.
struct Edit {
  size_t from, to;
  std::string text;
};

Edit setKey(const Text& text, std::string_view section, std::string_view key,
            std::string_view value) {
  const std::string lineBreak(text.newLineBreak());
  const std::string line = std::string(key) + "=" + std::string(value);
  // What goes after the file's last line before anything is added there, so that the new text
  // starts a line of its own: the file's own break where the last line has none.
  const std::string closing = text.endsInOpenLine() ? lineBreak : "";
  const std::optional<Line> header = findSection(text, section);
  if (!header) {
    return {text.size(), text.size(),
            closing + "[" + std::string(section) + "]" + lineBreak + line + lineBreak};
  }
  const KeyInSection found = findKey(text, *header, key);
  if (found.key) return {found.key->begin, found.key->textEnd, line};
  // Blank lines and comments at a section's end usually set off or introduce the next section,
  // so the new key joins the section's last entry instead.
  const size_t after = found.lastEntry.end;
  if (after != text.size()) return {after, after, line + lineBreak};
  // A file that ended without a line break still does after the new last line.
  if (text.endsInOpenLine()) return {after, after, lineBreak + line};
  return {after, after, closing + line + lineBreak};
}

// A value in quotes, double or single, is read without them, as Windows reads it; a quote that
// is not matched at the value's end stays, and reads as no number.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

int digitValue(char c, UINT base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < static_cast<int>(base) ? digit : -1;
}

UINT parseLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Hexadecimal after 0x (but not 0X, which reads as 0), decimal otherwise: a leading 0 makes
  // no octal.
  UINT base = 10;
  if (i + 1 < text.size() && text[i] == '0' && text[i + 1] == 'x') {
    base = 16;
    i += 2;
  }
  // Unsigned arithmetic, so that an overlong number wraps modulo 2^32 as on Windows.
  UINT magnitude = 0;
  for (int digit; i < text.size() && (digit = digitValue(text[i], base)) >= 0; ++i)
    magnitude = magnitude * base + static_cast<UINT>(digit);
  return negative ? 0u - magnitude : magnitude;
}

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

struct FileContents {
  enum Status { read, missing, failed } status;
  // The whole file; or, when it is longer than the limits, its lines that end within the first
  // lineLimit lines and readLimit bytes, so that no line is read cut short.
  std::string bytes;
  bool whole = true;
  mode_t mode = 0;
};

bool isUtf16(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

FileContents readFile(const std::string& path, bool followLink) {
  // Non-blocking, so that a FIFO in the file's place cannot hang the caller.
  const int fd = open(path.c_str(),
                      O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return {errno == ENOENT ? FileContents::missing : FileContents::failed, {}};
  FileContents file{FileContents::failed, {}};
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    file.mode = info.st_mode & 07777;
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
    // A UTF-16 file is no text in the ANSI code page: nothing of it can be read, and a rewrite
    // in 8-bit text would spoil it for whatever wrote it.
    if (isUtf16(file.bytes)) file.status = FileContents::failed;
  }
  close(fd);
  return file;
}

ProfileFaults& faults() {
  static ProfileFaults injected;
  return injected;
}

// The new file in the order it is written: what comes before the edit, the edit, what follows.
using Pieces = std::array<std::string_view, 3>;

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
bool fill(int fd, const Pieces& pieces, const FileContents& old) {
  if (old.status == FileContents::read && fchmod(fd, old.mode) != 0) return false;
  for (const std::string_view piece : pieces)
    if (!writeAll(fd, piece)) return false;
  return !faults().syncTemporary && fsync(fd) == 0;
}

std::atomic<unsigned> temporaryFileCount = 0;

std::string temporaryPrefix(const std::string& name) { return "." + name + "."; }

std::string nextTemporaryName(const std::string& name) {
  return temporaryPrefix(name) + std::to_string(getpid()) + "." +
         std::to_string(temporaryFileCount++) + ".tmp";
}

// The writer's process id in a temporary file's name, ".<name>.<pid>.<count>.tmp".
std::optional<pid_t> writerOf(std::string_view entry, const std::string& name) {
  const std::string prefix = temporaryPrefix(name);
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return std::nullopt;
  entry.remove_prefix(prefix.size());
  entry.remove_suffix(4);
  const size_t dot = entry.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == entry.size()) return std::nullopt;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(entry.substr(0, dot)) || !digits(entry.substr(dot + 1)) || dot > 9)
    return std::nullopt;
  return static_cast<pid_t>(std::atol(std::string(entry.substr(0, dot)).c_str()));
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
    const std::optional<pid_t> writer = writerOf(entry->d_name, name);
    if (!writer || *writer == getpid()) continue;
    if (kill(*writer, 0) != 0 && errno == ESRCH) unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(folder);
}

enum class Outcome { replaced, failed, unsupported };

// The temporary file has no name while it is written, so that a writer killed meanwhile leaves
// nothing; it is named only for the moment before the rename.
Outcome replaceThroughUnnamedFile(int folderFd, const std::string& name, const Pieces& pieces,
                                  const FileContents& old) {
  // 0666 lets the umask decide a new file's permissions, as for any file the user creates.
  const int fd = faults().unnamedTemporary
                     ? (errno = EOPNOTSUPP, -1)
                     : openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::unsupported
                                                                     : Outcome::failed;
  if (!fill(fd, pieces, old)) {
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

bool replaceThroughNamedFile(int folderFd, const std::string& name, const Pieces& pieces,
                             const FileContents& old) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = nextTemporaryName(name);
    fd = openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  bool written = fill(fd, pieces, old);
  written = close(fd) == 0 && written;
  if (written && !faults().replace &&
      renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) == 0)
    return true;
  unlinkat(folderFd, temporary.c_str(), 0);
  return false;
}

// Writes the whole new file beside the old one and renames it into place, so that a crash or a
// full disk leaves either the old file or the new one, never a part.
bool replaceFile(const std::string& path, const Pieces& pieces, const FileContents& old) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (faults().createTemporary) return false;
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  removeStaleTemporaries(folderFd, name);
  Outcome outcome = replaceThroughUnnamedFile(folderFd, name, pieces, old);
  if (outcome == Outcome::unsupported)
    outcome = replaceThroughNamedFile(folderFd, name, pieces, old) ? Outcome::replaced
                                                                    : Outcome::failed;
  close(folderFd);
  return outcome == Outcome::replaced;
}

// Each write reads the file, changes one key and replaces the file whole, so two writers that
// read the same file would each put back a file without the other's key. An exclusive lock on
// the file's folder, held from the read to the rename, makes their steps follow each other.
// The folder and not a file beside the settings: a lock file would stay behind for good, and
// the settings file itself is a new one after each rename.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int locked;
    do locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~FolderLock() {
    if (fd >= 0) close(fd);  // which releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd >= 0; }

 private:
  int fd = -1;
};

// The file a write changes: the path itself, or where a symbolic link in its place leads, so
// that the link stays and its target is rewritten beside itself. Empty when the link leads
// nowhere.
std::string fileToWrite(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char target[PATH_MAX];
  if (!realpath(path.c_str(), target)) return {};
  return target;
}

// Permissions that forbid writing are kept even where the caller could override them, as an
// administrator can on Windows but does not through the read-only attribute.
bool mayWrite(const std::string& path, const FileContents& file) {
  if (file.status != FileContents::read) return true;
  return (file.mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

void setProfileFaults(const ProfileFaults& injected) { faults() = injected; }

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const UINT fallback = static_cast<UINT>(defaultValue);
  if (!section || !key || !fileName) return fallback;
  const std::string path = resolve(fileName, false);
  if (path.empty()) return fallback;
  const FileContents file = readFile(path, true);
  if (file.status != FileContents::read) return fallback;
  const Text text(file.bytes);
  const std::optional<Line> header = findSection(text, section);
  if (!header) return fallback;
  const std::optional<Line> line = findKey(text, *header, key).key;
  if (!line) return fallback;
  const std::string_view value = unquoted(classify(text.text(*line)).value);
  return value.empty() ? fallback : parseLeadingInteger(value);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  if (!section || !key || !text || !fileName) return FALSE;
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(text)) return FALSE;
  const std::string named = resolve(fileName, true);
  if (named.empty()) return FALSE;
  const std::string path = fileToWrite(named);
  if (path.empty()) return FALSE;
  const FolderLock lock(path);
  if (!lock.held()) return FALSE;
  const FileContents file = readFile(path, false);
  // A file that exists but cannot be read, or was read only in part, must not be replaced by
  // one made from what was read.
  if (file.status == FileContents::failed || !file.whole || !mayWrite(path, file)) return FALSE;
  const Text contents(file.bytes);
  const Edit edit = setKey(contents, section, key, text);
  const std::string_view bytes = file.bytes;
  const Pieces pieces = {bytes.substr(0, edit.from), edit.text, bytes.substr(edit.to)};
  return replaceFile(path, pieces, file) ? TRUE : FALSE;
}

// A bare name already lies in the user's own configuration folder here.
UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

BOOL writeUserProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  return WritePrivateProfileStringA(section, key, text, fileName);
}
