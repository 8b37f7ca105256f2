#include "platform/profile_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using std::size_t;

const std::string_view byteOrderMark = "\xEF\xBB\xBF";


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

int digitValue(char c, std::uint32_t base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < static_cast<int>(base) ? digit : -1;
}

std::uint32_t parseLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Hexadecimal after 0x (but not 0X, which reads as 0), decimal otherwise: a leading 0 makes
  // no octal.
  std::uint32_t base = 10;
  if (i + 1 < text.size() && text[i] == '0' && text[i + 1] == 'x') {
    base = 16;
    i += 2;
  }
  // Unsigned arithmetic, so that an overlong number wraps modulo 2^32 as on Windows.
  std::uint32_t magnitude = 0;
  for (int digit; i < text.size() && (digit = digitValue(text[i], base)) >= 0; ++i)
    magnitude = magnitude * base + static_cast<std::uint32_t>(digit);
  return negative ? 0u - magnitude : magnitude;
}

}  // namespace

bool isUtf16Profile(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::string_view profileReadablePart(std::string_view bytes) {
  if (bytes.size() > profileByteLimit) {
    bytes = bytes.substr(0, profileByteLimit);
    const size_t lastBreak = bytes.find_last_of("\r\n");
    bytes = bytes.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
  }
  size_t lineFeeds = 0;
  for (size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
    if (++lineFeeds == profileLineLimit) return bytes.substr(0, at + 1);
  return bytes;
}

bool isProfileRewritable(std::string_view bytes) {
  // Of a file that a reader does not take whole, the rest would be lost.
  return !isUtf16Profile(bytes) && profileReadablePart(bytes).size() == bytes.size();
}

bool areProfileEntriesWritable(std::string_view section, std::span<const ProfileEntry> entries) {
  const auto hasLineBreak = [](std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
  };
  if (hasLineBreak(section)) return false;
  for (const ProfileEntry& entry : entries)
    if (hasLineBreak(entry.key) || hasLineBreak(entry.text)) return false;
  return true;
}

std::optional<std::uint32_t> profileInt(std::string_view bytes, std::string_view section,
                                        std::string_view key) {
  const Text text(bytes);
  const std::optional<Line> header = findSection(text, section);
  if (!header) return std::nullopt;
  const std::optional<Line> line = findKey(text, *header, key).key;
  if (!line) return std::nullopt;
  const std::string_view value = unquoted(classify(text.text(*line)).value);
  if (value.empty()) return std::nullopt;
  return parseLeadingInteger(value);
}

std::string withProfileEntries(std::string_view bytes, std::string_view section,
                               std::span<const ProfileEntry> entries) {
  std::string result(bytes);
  for (const ProfileEntry& entry : entries) {
    const Edit edit = setKey(Text(result), section, entry.key, entry.text);
    result.replace(edit.from, edit.to - edit.from, edit.text);
  }
  return result;
}
