#!/usr/bin/env bash
# The installed zof on Wayland: the package's own zof, unpacked where every user may run it,
# through the whole Wayland end-to-end test, unchanged.
#   wayland-test.sh FOLDER WAYLAND_TEST SEAT_INPUT FAKE_TOUCH
# FOLDER holds the package (make-package.sh); WAYLAND_TEST, SEAT_INPUT and FAKE_TOUCH are the
# Wayland test and its input programs.
set -uo pipefail
folder=$1
wayland_test=$2
seat_input=$3
fake_touch=$4

package=$(ls "$folder"/zof_*.deb 2>/dev/null | head -n 1)
if [ -z "$package" ]; then
  echo "FAIL: no package in $folder; make-package.sh makes it" >&2
  exit 1
fi
# The test runs sway and zof as an unprivileged user when it runs as root.
outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-wayland-package.XXXXXX")
trap 'rm -rf "$outer"' EXIT
chmod 755 "$outer"
dpkg-deb -x "$package" "$outer/root" || { echo "FAIL: dpkg-deb cannot unpack $package" >&2; exit 1; }
chmod -R a+rX "$outer/root"
"$wayland_test" "$outer/root/usr/bin/zof" "$seat_input" "$fake_touch"
