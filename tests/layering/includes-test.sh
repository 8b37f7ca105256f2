#!/usr/bin/env bash
# The layering of the tree, as its includes show it: each folder includes the headers of its own
# and of the folders below it, and nothing above. The hosts above all see the saver only through
# the screen-saver contract, platform/scrnsave.h, so that a host cannot come to rely on how the
# saver keeps its settings or draws its layers; the platform includes nothing of the saver.
# Programs and tests (tools/, packaging/, tests/, bench/) stand on top and may include anything.
# A name without a folder is a header beside the file or one that the build generates.
#   includes-test.sh SOURCE_FOLDER
set -uo pipefail
source_folder=$1

# shellcheck source=../lib/common.sh
. "$(dirname "$0")/../lib/common.sh"
[ -d "$source_folder/platform" ] || fail_setup "$source_folder is not Zof's source folder"

# Each folder, then the folders whose headers it may include besides its own.
rules=(
  "host | platform"
  "saver | settings draw scenes overlays res platform"
  "settings | res platform"
  "scenes | draw res platform"
  "overlays | draw res platform"
  "draw | res platform"
  "res | platform"
  "platform |"
)

# Every quoted include of the folder's sources that names a folder, as file:line:folder.
includes_of() {
  grep -rnE --include='*.h' --include='*.cpp' --include='*.rc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$source_folder/$1" |
    sed -E 's|^'"$source_folder"'/||; s|^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)/.*|\1:\2|'
}

includes_follow_the_layers() {
  local folder=$1 allowed=$2
  local found=0 place included
  while IFS= read -r line; do
    found=$((found + 1))
    place=${line%:*}
    included=${line##*:}
    [[ " $folder $allowed " == *" $included "* ]] ||
      fail "$place includes from $included/, which $folder/ may not: $(sed -n "${place##*:}p" "$source_folder/${place%:*}")"
  done < <(includes_of "$folder")
  # A folder whose includes were not found at all would pass unseen.
  [ "$found" -gt 0 ] || fail "no include of $folder/ names a folder; the pattern has missed them"
  note "$found includes"
}

# The system headers of the display servers' libraries, which host/zof leaves to the hosts.
display_libraries='X11|gdk|gtk|gtk-layer-shell|wayland-client|wayland-client-protocol'

front_door_knows_no_display_server() {
  local found
  found=$(grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*<('"$display_libraries"')[/.>]' \
    "$source_folder/host/zof")
  [ -z "$found" ] || fail "host/zof/ includes a display server's library: $found"
  # An empty folder would pass unseen.
  [ -f "$source_folder/host/zof/main.cpp" ] || fail "host/zof/main.cpp is not there"
}

# host/FOLDER includes nothing from host/OTHER.
host_leaves_the_other_alone() {
  local folder=$1 other=$2 found
  found=$(grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"host/'"$other"'/' "$source_folder/host/$folder")
  [ -z "$found" ] || fail "host/$folder/ includes from host/$other/: $found"
}

run_named_case "host/zof/ includes no display server's library" front_door_knows_no_display_server
run_named_case "host/x11/ includes nothing of host/wayland/" host_leaves_the_other_alone x11 wayland
run_named_case "host/wayland/ includes nothing of host/x11/" host_leaves_the_other_alone wayland x11

for rule in "${rules[@]}"; do
  IFS='|' read -r folder allowed <<<"$rule"
  folder=${folder// /}
  allowed=$(echo $allowed)
  run_named_case "$folder/ includes only from ${allowed:-itself}" includes_follow_the_layers "$folder" "$allowed"
done
finish_cases
