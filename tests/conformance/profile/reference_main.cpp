// Reads every settings file of the profile table with the profile functions of the system it
// runs on (Wine's, under the tests), rewrites those that ask for it, and lists the values read,
// for the profile's conformance test to compare with.
//   zof-profile-reference <output folder>
// <output folder>/profile.txt gets one line per reading: the case's name, with "+written" after
// the rewrite by Windows' WritePrivateProfileStringA and "+saved" after the same rewrite by the
// saver's own (platform/profile_text.h), and the values of the keys in the table's order.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/profile_text.h"
#include "tests/conformance/profile/profile_cases.h"

namespace {

bool writeBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void listValues(std::FILE* list, const std::string& name, const std::string& path) {
  std::fprintf(list, "%s", name.c_str());
  for (const char* key : profileKeys())
    std::fprintf(list, " %u",
                 GetPrivateProfileIntA(profileSection, key, profileDefault, path.c_str()));
  std::fprintf(list, "\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zof-profile-reference <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::FILE* list = std::fopen((folder + "/profile.txt").c_str(), "w");
  if (!list) {
    std::fprintf(stderr, "cannot write %s/profile.txt\n", folder.c_str());
    return 1;
  }
  int failures = 0;
  for (const ProfileCase& c : profileCases()) {
    const std::string path = folder + "\\" + c.name + ".ini";
    if (!writeBytes(path, c.bytes)) {
      std::fprintf(stderr, "%s: cannot write %s\n", c.name, path.c_str());
      ++failures;
      continue;
    }
    listValues(list, c.name, path);
    if (!c.rewritten) continue;
    bool written = true;
    for (const char* key : writtenKeys)
      written =
          WritePrivateProfileStringA(profileSection, key, writtenText, path.c_str()) && written;
    if (!written) {
      std::fprintf(stderr, "%s: WritePrivateProfileStringA failed\n", c.name);
      ++failures;
      continue;
    }
    listValues(list, std::string(c.name) + "+written", path);
    // The same keys set by the rewrite that Zof.scr's dialog saves with, read by Windows.
    const std::string saved = folder + "\\" + c.name + "+saved.ini";
    if (!writeBytes(saved, withProfileEntries(c.bytes, profileSection, writtenEntries()))) {
      std::fprintf(stderr, "%s: cannot write %s\n", c.name, saved.c_str());
      ++failures;
      continue;
    }
    listValues(list, std::string(c.name) + "+saved", saved);
  }
  if (std::fclose(list) != 0) ++failures;
  const int count = static_cast<int>(profileCases().size());
  std::printf("%d profile cases read, %d failed\n", count - failures, failures);
  return failures ? 1 : 0;
}
