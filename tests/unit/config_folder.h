// A fresh configuration folder for every test, so that no test sees or changes the user's own.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ConfigFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ZOF_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      savedEnvironment.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zof-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    setenv("ZOF_CONFIG_DIR", folder.c_str(), 1);
  }

  void TearDown() override {
    for (const auto& [name, value] : savedEnvironment) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  std::string path(const std::string& name = "KivScrSvr.ini") const {
    return (folder / name).string();
  }

  void writeFile(const std::string& bytes, const std::string& name = "KivScrSvr.ini") const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  // The file's bytes, or nullopt when there is no such file.
  std::optional<std::string> readFile(const std::string& name = "KivScrSvr.ini") const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::set<std::string> folderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::filesystem::path folder;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

// While alive, no file can grow past `bytes`: writes fail as on a full disk. Unlike permissions,
// this limit holds for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    savedSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved{};
  void (*savedSignal)(int) = nullptr;
};
