// The table of settings files that the profile reader of this build and Windows' read, to
// compare the values they give: what a user who copies KivScrSvr.ini from Windows must find.
#pragma once

#include <span>
#include <string_view>

#include "platform/profile_text.h"

struct ProfileCase {
  // Unique, and usable as a file name.
  const char* name;
  std::string_view bytes;
  // Also the file after writing `writtenKey` = `writtenText` into it, read again: where the
  // writer puts a key decides which of two copies a reader finds.
  bool rewritten;
};

std::span<const ProfileCase> profileCases();

// The section and the keys that each case reads, in this order, with `profileDefault` for a
// key that is not found.
constexpr const char* profileSection = "KivScrnSvr";
std::span<const char* const> profileKeys();
constexpr int profileDefault = 99;
// The rewrite of `rewritten` cases: a key that the files hold and one that most of them lack.
constexpr const char* writtenKeys[] = {"LineNum", "GStarNum"};
constexpr const char* writtenText = "42";
// The same rewrite as entries of the saver's own rewrite, which its dialog saves with.
std::span<const ProfileEntry> writtenEntries();
