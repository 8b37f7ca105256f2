// Any bytes as KivScrSvr.ini: the settings load from it, and one key written into it reads back
// as written while the other eight keep the values they had; then the dialog's save of all nine
// leaves exactly the bytes of the in-memory rewrite, which read back as saved. Only a UTF-16
// file, which the profile leaves alone, refuses the writes, and then it keeps every byte. The
// browser's storage, holding the same bytes as a text, reads them alike and is left with the same
// bytes by the same writes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_text.h"
#include "platform/soft/kernel/profile_storage.h"
#include "platform/win.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"

namespace {

// One folder for the whole run, in memory where there is a tmpfs, since every input is written
// and rewritten with an fsync.
class ConfigFolder {
 public:
  ConfigFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/zof-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    setenv("ZOF_CONFIG_DIR", folder.c_str(), 1);
  }
  ~ConfigFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string file() const { return folder + "/KivScrSvr.ini"; }

 private:
  std::string folder;
};

// The browser's storage with the one text.
class MemoryStorage : public ProfileStorage {
 public:
  explicit MemoryStorage(std::string_view text) : text(text) {}
  std::optional<std::string> load(const char*) const override { return text; }
  bool save(const char*, std::string_view bytes) override {
    text = bytes;
    return true;
  }
  std::string text;
};

// Whether the storage reads each of the nine keys as the file is read.
bool readsAlike(const ProfileStorage& storage) {
  const std::optional<std::string> stored = readStoredProfile(storage, "KivScrSvr.ini");
  for (const Setting& setting : settingsTable()) {
    const UINT fromFile = GetPrivateProfileIntA("KivScrnSvr", setting.key, 12345, "KivScrSvr.ini");
    const UINT fromStorage =
        stored ? profileInt(*stored, "KivScrnSvr", setting.key).value_or(12345) : 12345;
    if (fromFile != fromStorage) return false;
  }
  return true;
}

int valuesDiffer(const CSaverSettings& a, const CSaverSettings& b, int CSaverSettings::*skipped) {
  for (const Setting& setting : settingsTable()) {
    if (setting.field != skipped && a.*setting.field != b.*setting.field) return 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ConfigFolder folder;
  {
    std::ofstream out(folder.file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  CSaverSettings before;
  if (!before.Load()) std::abort();
  MemoryStorage storage(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!readsAlike(storage)) {
    std::fprintf(stderr, "the storage reads a key otherwise than the file\n");
    std::abort();
  }

  // A value taken from the file itself, so that every sign and size of number gets written.
  const int written = static_cast<int>(0u - static_cast<unsigned>(before.GStarNum) * 7u);
  char text[16];
  std::snprintf(text, sizeof text, "%d", written);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto fileBytes = [&] {
    std::ifstream in(folder.file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const ProfileEntry lineNum{"LineNum", text};
  const bool storageWrote =
      rewriteStoredProfile(storage, "KivScrSvr.ini", "KivScrnSvr", {&lineNum, 1});
  const bool fileWritten =
      WritePrivateProfileStringA("KivScrnSvr", "LineNum", text, "KivScrSvr.ini");
  if (storageWrote != fileWritten || storage.text != fileBytes()) {
    std::fprintf(stderr, "the storage wrote LineNum otherwise than the file\n");
    std::abort();
  }
  if (!fileWritten) {
    if (!input.starts_with("\xFF\xFE") && !input.starts_with("\xFE\xFF")) {
      std::fprintf(stderr, "writing LineNum=%s failed\n", text);
      std::abort();
    }
    if (CSaverSettings().Save() || fileBytes() != input) {
      std::fprintf(stderr, "a refused write changed the file\n");
      std::abort();
    }
    return 0;
  }
  CSaverSettings after;
  after.Load();
  if (after.LineNum != written) {
    std::fprintf(stderr, "LineNum=%s reads back as %d\n", text, after.LineNum);
    std::abort();
  }
  if (valuesDiffer(before, after, &CSaverSettings::LineNum)) {
    std::fprintf(stderr, "writing LineNum changed another key\n");
    std::abort();
  }

  // Every value moved, so that each of the nine keys is rewritten.
  CSaverSettings saved = after;
  for (const Setting& setting : settingsTable())
    saved.*setting.field = static_cast<int>(static_cast<unsigned>(saved.*setting.field) + 1u);
  const std::string expected =
      withProfileEntries(fileBytes(), "KivScrnSvr", SettingsEntries(saved).entries);
  if (!saved.Save()) {
    std::fprintf(stderr, "saving the nine keys failed\n");
    std::abort();
  }
  if (fileBytes() != expected) {
    std::fprintf(stderr, "the save wrote other bytes than its rewrite\n");
    std::abort();
  }
  if (!rewriteStoredProfile(storage, "KivScrSvr.ini", "KivScrnSvr",
                            SettingsEntries(saved).entries) ||
      storage.text != expected || !readsAlike(storage)) {
    std::fprintf(stderr, "the storage saved the nine keys otherwise than the file\n");
    std::abort();
  }
  CSaverSettings reloaded;
  reloaded.Load();
  if (valuesDiffer(saved, reloaded, nullptr)) {
    std::fprintf(stderr, "the saved keys read back otherwise\n");
    std::abort();
  }
  return 0;
}
