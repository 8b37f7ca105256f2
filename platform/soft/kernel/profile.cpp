#include "platform/soft/kernel/profile.h"
#include "platform/soft/test_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string_view byteOrderMark = "\xEF\xBB\xBF";

struct Line {
  std::string text;       // without its line break
  std::string lineBreak;  // "\r\n", "\n", or empty on a last line that has none
};

// A file as lines, so that a rewrite can change one line and give back every other byte as read.
struct Document {
  bool hasByteOrderMark = false;
  std::vector<Line> lines;
  std::string lineBreak = "\n";  // the file's own, for the lines we add
};

struct Entry {
  enum Kind { blank, comment, header, key, other } kind;
  std::string_view name;  // the section of a header, the key of a key line
  std::string_view value;
};

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

Entry classify(std::string_view text) {
  text = trim(text);
  if (text.empty()) return {Entry::blank, {}, {}};
  if (text.front() == ';') return {Entry::comment, {}, {}};
  if (text.front() == '[') {
    const std::string_view inside = text.substr(1);
    return {Entry::header, trim(inside.substr(0, inside.find(']'))), {}};
  }
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {Entry::other, {}, {}};
  return {Entry::key, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

Document parse(std::string_view contents) {
  Document document;
  if (contents.starts_with(byteOrderMark)) {
    document.hasByteOrderMark = true;
    contents.remove_prefix(byteOrderMark.size());
  }
  bool lineBreakSeen = false;
  while (!contents.empty()) {
    const size_t newline = contents.find('\n');
    std::string_view text = contents.substr(0, newline);
    std::string lineBreak;
    if (newline != std::string_view::npos) {
      lineBreak = "\n";
      if (text.ends_with('\r')) {
        text.remove_suffix(1);
        lineBreak = "\r\n";
      }
      if (!lineBreakSeen) document.lineBreak = lineBreak;
      lineBreakSeen = true;
      contents.remove_prefix(newline + 1);
    } else {
      contents = {};
    }
    document.lines.push_back({std::string(text), std::move(lineBreak)});
  }
  return document;
}

std::string join(const Document& document) {
  std::string contents(document.hasByteOrderMark ? byteOrderMark : "");
  for (const Line& line : document.lines) contents += line.text + line.lineBreak;
  return contents;
}

std::optional<size_t> findSection(const Document& document, std::string_view section) {
  for (size_t i = 0; i < document.lines.size(); ++i) {
    const Entry entry = classify(document.lines[i].text);
    if (entry.kind == Entry::header && equalsIgnoringCase(entry.name, section)) return i;
  }
  return std::nullopt;
}

// One past the section's last line: the next header or the end of the file.
size_t sectionEnd(const Document& document, size_t header) {
  size_t i = header + 1;
  while (i < document.lines.size() && classify(document.lines[i].text).kind != Entry::header) ++i;
  return i;
}

std::optional<size_t> findKey(const Document& document, size_t header, std::string_view key) {
  const size_t end = sectionEnd(document, header);
  for (size_t i = header + 1; i < end; ++i) {
    const Entry entry = classify(document.lines[i].text);
    if (entry.kind == Entry::key && equalsIgnoringCase(entry.name, key)) return i;
  }
  return std::nullopt;
}

void setKey(Document& document, std::string_view section, std::string_view key,
            std::string_view text) {
  Line line{std::string(key) + "=" + std::string(text), document.lineBreak};
  std::vector<Line>& lines = document.lines;
  const std::optional<size_t> header = findSection(document, section);
  if (!header) {
    if (!lines.empty() && lines.back().lineBreak.empty())
      lines.back().lineBreak = document.lineBreak;
    lines.push_back({"[" + std::string(section) + "]", document.lineBreak});
    lines.push_back(std::move(line));
    return;
  }
  if (const std::optional<size_t> found = findKey(document, *header, key)) {
    lines[*found].text = std::move(line.text);
    return;
  }
  // Blank lines and comments at a section's end usually set off or introduce the next section,
  // so the new key joins the section's last entry instead.
  size_t last = *header;
  const size_t end = sectionEnd(document, *header);
  for (size_t i = *header + 1; i < end; ++i) {
    const Entry::Kind kind = classify(lines[i].text).kind;
    if (kind == Entry::key || kind == Entry::other) last = i;
  }
  // A file that ended without a line break still does after the new last line.
  if (lines[last].lineBreak.empty()) std::swap(lines[last].lineBreak, line.lineBreak);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, std::move(line));
}

UINT parseLeadingInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic, so that an overlong number wraps modulo 2^32 as on Windows.
  UINT magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = magnitude * 10u + static_cast<UINT>(text[i] - '0');
  return negative ? 0u - magnitude : magnitude;
}

std::string configFolder() {
  if (const char* dir = std::getenv("ZOF_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && *dir == '/')
    return std::string(dir) + "/zof";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/zof";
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
  std::string bytes;
  mode_t mode = 0;
};

FileContents readFile(const std::string& path) {
  // Non-blocking, so that a FIFO in the file's place cannot hang the caller.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {errno == ENOENT ? FileContents::missing : FileContents::failed, {}};
  FileContents file{FileContents::failed, {}};
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    file.mode = info.st_mode & 07777;
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(fd, buffer, sizeof buffer);
      if (count > 0) {
        file.bytes.append(buffer, static_cast<size_t>(count));
      } else if (count == 0) {
        file.status = FileContents::read;
        break;
      } else if (errno != EINTR) {
        break;
      }
    }
  }
  close(fd);
  return file;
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

std::atomic<unsigned> temporaryFileCount = 0;

ProfileFaults& faults() {
  static ProfileFaults injected;
  return injected;
}

// Writes the whole new file beside the old one and renames it into place, so that a crash or a
// full disk leaves either the old file or the new one, never a part. The new file keeps the old
// one's permissions.
bool replaceFile(const std::string& path, std::string_view bytes, const FileContents& old) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string temporary = folder + "/." + name + "." + std::to_string(getpid()) + "." +
                                std::to_string(temporaryFileCount++) + ".tmp";
  // 0666 lets the umask decide a new file's permissions, as for any file the user creates.
  const int fd = faults().createTemporary
                     ? -1
                     : open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = (old.status != FileContents::read || fchmod(fd, old.mode) == 0) &&
                 writeAll(fd, bytes) && !faults().syncTemporary && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (written && !faults().replace && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

void setProfileFaults(const ProfileFaults& injected) { faults() = injected; }

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const UINT fallback = static_cast<UINT>(defaultValue);
  if (!section || !key || !fileName) return fallback;
  const std::string path = resolve(fileName, false);
  if (path.empty()) return fallback;
  const FileContents file = readFile(path);
  if (file.status != FileContents::read) return fallback;
  const Document document = parse(file.bytes);
  const std::optional<size_t> header = findSection(document, section);
  if (!header) return fallback;
  const std::optional<size_t> line = findKey(document, *header, key);
  if (!line) return fallback;
  const std::string_view value = classify(document.lines[*line].text).value;
  return value.empty() ? fallback : parseLeadingInteger(value);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  if (!section || !key || !text || !fileName) return FALSE;
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(text)) return FALSE;
  const std::string path = resolve(fileName, true);
  if (path.empty()) return FALSE;
  const FileContents file = readFile(path);
  // A file that exists but cannot be read must not be replaced by one made from nothing.
  if (file.status == FileContents::failed) return FALSE;
  Document document = parse(file.bytes);
  setKey(document, section, key, text);
  return replaceFile(path, join(document), file) ? TRUE : FALSE;
}
