#!/usr/bin/env bash
# Makes the Debian package of this build as ./dev package does, into a folder of its own, so that
# the tests never judge a package left over from an earlier build.
#   make-package.sh CPACK_CONFIG FOLDER
set -euo pipefail
config=$1
folder=$2

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; ./dev test installs cmake and dpkg-dev" >&2
    exit 1
  fi
done
rm -rf "$folder"
mkdir -p "$folder"
cpack -G DEB --config "$config" -B "$folder" >"$folder/cpack.log" 2>&1 || {
  cat "$folder/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
}
packages=("$folder"/zof_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "FAIL: cpack made ${#packages[@]} packages, not one: ${packages[*]}" >&2
  exit 1
fi
echo "made ${packages[0]}"
