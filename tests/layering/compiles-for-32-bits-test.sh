#!/usr/bin/env bash
# Everything below the hosts compiles for a 32-bit x86 target (g++ -m32), without a warning:
# there a pointer has 32 bits, and there is no __int128. The WebAssembly build's unit tests show
# what runs differently on a 32-bit target; this shows what would not compile on one.
#   compiles-for-32-bits-test.sh SOURCE_FOLDER GENERATED_FOLDER
set -uo pipefail
source_folder=$1
generated_folder=$2
# shellcheck source=../lib/common.sh
. "$(dirname "$0")/../lib/common.sh"
[ -d "$source_folder/platform" ] || fail_setup "$source_folder is not Zof's source folder"
[ -f "$generated_folder/zof_version.h" ] || fail_setup "$generated_folder holds no zof_version.h"
require_tools g++
echo '#include <cstdio>' | g++ -m32 -x c++ -fsyntax-only - 2>/dev/null ||
  fail_setup "g++ -m32 finds no 32-bit C library (Debian: apt-get install g++-multilib; ./dev test installs it)"

#   compiles_without_a_warning <folder>
compiles_without_a_warning() {
  local file output count=0
  while IFS= read -r file; do
    count=$((count + 1))
    output=$(g++ -m32 -std=c++20 -Wall -Wextra -fsyntax-only -I"$source_folder" \
      -I"$generated_folder" "$file" 2>&1) || { fail "${file#"$source_folder"/} does not compile: $output"; continue; }
    [ -z "$output" ] || fail "${file#"$source_folder"/}: $output"
  # The views and back ends of one target only: GTK's, Windows' and the browser page's storage.
  done < <(find "$source_folder/$1" -name '*.cpp' -not -path '*/gtk/*' -not -path '*/win32/*' \
    -not -name local_storage.cpp | sort)
  [ "$count" -gt 0 ] || fail "no source in $1/"
  note "$count sources"
}
for folder in platform settings draw scenes overlays saver; do
  run_named_case "$folder/ compiles for 32 bits" compiles_without_a_warning "$folder"
done
finish_cases
