// What tests may do to the profile functions: make the steps of a rewrite fail on purpose.
#pragma once

// Steps of WritePrivateProfileStringA's rewrite that fail on purpose, so that tests can follow
// each way a write goes wrong, also as root, whom permissions do not stop. All work until set.
struct ProfileFaults {
  // No temporary file can be made, as in a read-only folder or on a read-only file system.
  bool createTemporary = false;
  // The temporary file is written in full but cannot be flushed to the disk.
  bool syncTemporary = false;
  // The flushed temporary file cannot take the old file's place.
  bool replace = false;
};
void setProfileFaults(const ProfileFaults& faults);
