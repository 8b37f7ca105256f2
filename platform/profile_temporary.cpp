/*
 * Composes the names of a save's temporary files and recognises them again, without touching the
 * file system or keeping state. One set of templates does the work for narrow and wide names, so
 * the public overloads only pick the character type. temporaryWriter takes apart what
 * temporaryName puts together, so a change of the format must be made in both, or leftover files
 * would no longer be recognised.
 */
#include "platform/profile_temporary.h"

namespace {

// The names on Windows are wide, the same names in the same ASCII characters.
template <typename Char>
std::basic_string<Char> widened(std::string_view ascii) {
  // Copies each character by value without decoding, which is right for ASCII only; the file's own
  // name therefore never passes through here.
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

template <typename Char>
std::basic_string<Char> temporaryName(std::basic_string_view<Char> file, std::uint32_t writer,
                                      std::uint32_t count) {
  std::basic_string<Char> name = widened<Char>(".");
  name += file;
  name += widened<Char>("." + std::to_string(writer) + "." + std::to_string(count) + ".tmp");
  return name;
}

// A number as to_string writes one of 32 bits; nullopt for anything else.
template <typename Char>
std::optional<std::uint32_t> writtenNumber(std::basic_string_view<Char> digits) {
  // A lone "0" passes, as a count may be 0. Ten digits at most also keep the 64-bit sum below from
  // overflowing.
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0'))
    return std::nullopt;
  std::uint64_t value = 0;
  for (const Char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Ten digits can still exceed 32 bits: 4294967296 would become 0 in the cast.
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

template <typename Char>
std::optional<std::uint32_t> temporaryWriter(std::basic_string_view<Char> entry,
                                             std::basic_string_view<Char> file,
                                             std::uint32_t largestWriter) {
  const std::basic_string<Char> dot = widened<Char>(".");
  const std::basic_string<Char> prefix = dot + std::basic_string<Char>(file) + dot;
  const std::basic_string<Char> suffix = widened<Char>(".tmp");
  // The length comes first because prefix and suffix could share a dot: for the file "a", ".a.tmp"
  // matches both ".a." and ".tmp" but has 6 characters, not 7, and removing both would overrun the
  // view.
  if (entry.size() < prefix.size() + suffix.size() || !entry.starts_with(prefix) ||
      !entry.ends_with(suffix))
    return std::nullopt;
  entry.remove_prefix(prefix.size());
  entry.remove_suffix(suffix.size());
  // Dots in the file's own name went with the prefix. In "12.3.4" the writer is 12, and the count
  // "3.4" is refused for its dot.
  const std::size_t between = entry.find(Char('.'));
  if (between == entry.npos) return std::nullopt;
  const std::optional<std::uint32_t> writer = writtenNumber(entry.substr(0, between));
  // No process has the id 0; on Linux, kill() would take it for the caller's process group.
  if (!writer || *writer == 0 || *writer > largestWriter ||
      !writtenNumber(entry.substr(between + 1)))
    return std::nullopt;
  return writer;
}

}  // namespace

std::string profileTemporaryName(std::string_view file, std::uint32_t writer, std::uint32_t count) {
  return temporaryName(file, writer, count);
}

std::wstring profileTemporaryName(std::wstring_view file, std::uint32_t writer,
                                  std::uint32_t count) {
  return temporaryName(file, writer, count);
}

std::optional<std::uint32_t> profileTemporaryWriter(std::string_view entry, std::string_view file,
                                                    std::uint32_t largestWriter) {
  return temporaryWriter(entry, file, largestWriter);
}

std::optional<std::uint32_t> profileTemporaryWriter(std::wstring_view entry,
                                                    std::wstring_view file,
                                                    std::uint32_t largestWriter) {
  return temporaryWriter(entry, file, largestWriter);
}
