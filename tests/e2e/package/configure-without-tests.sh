#!/usr/bin/env bash
# ./dev deb makes the package from the deb preset's build, without the tests, which needs neither
# GoogleTest nor Google Benchmark: that preset's configure, in a folder of its own, succeeds where
# it may find neither, and holds the package's rules.
#   configure-without-tests.sh SOURCE FOLDER
set -uo pipefail
# shellcheck source=../../lib/common.sh
. "$(dirname "$0")/../../lib/common.sh"
require_tools cmake
source=$1
folder=$2
rm -rf "$folder"
at_exit 'rm -rf "$folder"'

configures_without_googletest_and_google_benchmark() {
  if ! cmake -S "$source" --preset deb -B "$folder" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$folder.log" 2>&1; then
    fail "the configure failed: $(grep -A 3 'CMake Error' "$folder.log" | head -n 8)"
    return
  fi
  [ -f "$folder/CPackConfig.cmake" ] || fail "the configure holds no package rules"
  ! grep -rqs --include=CTestTestfile.cmake 'add_test' "$folder" || fail "the build without tests has tests"
  rm -f "$folder.log"
}

run_case configures_without_googletest_and_google_benchmark
finish_cases
