// One saver at a time on a compositor: the lock's file is the compositor's, the second taker
// gets none while the first holds it, and a lock that cannot be kept never stops a saver.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/wayland/SaverLock.h"

TEST(SaverLock, IsNamedAfterTheCompositorsSocket) {
  struct Case {
    const char* name;
    const char* runtimeFolder;
    const char* display;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"a socket in the runtime folder", "/run/user/5", "wayland-1", "/run/user/5/zof-wayland-1.lock"},
      {"WAYLAND_DISPLAY unset, as libwayland takes it", "/run/user/5", nullptr,
       "/run/user/5/zof-wayland-0.lock"},
      {"WAYLAND_DISPLAY empty", "/run/user/5", "", "/run/user/5/zof-wayland-0.lock"},
      {"a socket named by its whole path", "/run/user/5", "/tmp/w/wl",
       "/run/user/5/zof-_tmp_w_wl.lock"},
      {"no runtime folder", nullptr, "wayland-1", std::nullopt},
      {"an empty runtime folder", "", "wayland-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SaverLock::pathFor(c.runtimeFolder, c.display), c.path) << c.name;
}

TEST(SaverLock, IsHeldByOneSaverAtATime) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zof-lock-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string path = (folder / "zof-wayland-1.lock").string();
  {
    std::unique_ptr<SaverLock> first = SaverLock::take(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(SaverLock::take(path)) << "a second saver took the lock that the first holds";
    EXPECT_TRUE(SaverLock::take((folder / "zof-wayland-2.lock").string()))
        << "the saver of another compositor was kept away";
    first.reset();
    EXPECT_TRUE(SaverLock::take(path)) << "the lock stayed held after the first saver let it go";
  }
  // Where the lock has no place, the saver shows rather than never.
  EXPECT_TRUE(SaverLock::take(std::nullopt));
  EXPECT_TRUE(SaverLock::take((folder / "no-such-folder" / "zof.lock").string()));
  std::filesystem::remove_all(folder);
}
