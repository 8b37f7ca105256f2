# shellcheck shell=bash
# A settings folder on a tmpfs of 64 KiB, filled up to leave as much room as a case asks, and
# the files that the saving tests put in the settings file's place. Mounting takes root; the
# script runs itself again in a mount namespace of its own, so that no mount outlives it or is
# seen outside.
[ -n "${zof_small_disk_loaded:-}" ] && return 0
zof_small_disk_loaded=1
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Outside the namespace: runs this script again inside one and ends with its status.
#   enter_private_mounts "$@"
enter_private_mounts() {
  [ -n "${ZOF_PRIVATE_MOUNTS:-}" ] && return 0
  [ "$(id -u)" -eq 0 ] ||
    fail_setup "mounting a small tmpfs and making files of another user take root (./dev test runs as root)"
  require_tools unshare mount umount mountpoint df dd mkfifo md5sum
  local status=0
  ZOF_PRIVATE_MOUNTS=1 unshare --mount --propagation private "$BASH" "$0" "$@" || status=$?
  exit "$status"
}

# An empty tmpfs of 64 KiB on the folder, in place of what was there.
#   fresh_small_disk <folder>
fresh_small_disk() {
  mountpoint -q "$1" && umount "$1"
  rm -rf "$1" && mkdir -p "$1" && mount -t tmpfs -o size=64k,mode=0700 tmpfs "$1" ||
    fail_setup "cannot mount a tmpfs on $1"
}

# Fills the disk of the folder so that `bytes` are left, or none at all for "none".
#   leave_free <folder> <bytes | none>
leave_free() {
  if [ "$2" = none ]; then
    dd if=/dev/zero of="$1/filler" bs=4096 2>/dev/null
    return 0
  fi
  local available
  available=$(df --output=avail -B1 "$1" | tail -n 1)
  dd if=/dev/zero of="$1/filler" bs=4096 count=$(((available - $2) / 4096)) 2>/dev/null
}

# A settings file of exactly `size` bytes: the nine keys, LineNum=3, LineDist=4 and CircleNum=6
# among them, and a long section of notes, with the line break given.
#   settings_file_of <size> <line break>
settings_file_of() {
  local size=$1 eol=$2 text
  text="[KivScrnSvr]${eol}LineNum=3${eol}LineDist=4${eol}CircleNum=6${eol}BackType=1${eol}"
  text+="StarSpeed=2${eol}StarNum=10${eol}FireSpeed=2${eol}GStarSpeed=2${eol}GStarNum=10${eol}"
  text+="[Notes]${eol}"
  local line
  while [ $((${#text} + 64 + ${#eol})) -lt "$size" ]; do
    line=$(printf 'note%03d=%-52s' $((${#text} % 1000)) 'kept by hand, never read by the saver')
    text+="$line$eol"
  done
  local pad=$((size - ${#text} - ${#eol} - 5))
  text+="last=$(printf '%*s' "$pad" '' | tr ' ' x)$eol"
  printf '%s' "$text"
}

# The settings file with the first three numbers typed as `number`, as a save writes it.
#   settings_file_typed <file> <number>
settings_file_typed() {
  sed -e "s/^LineNum=3\(\r\?\)\$/LineNum=$2\1/" -e "s/^LineDist=4\(\r\?\)\$/LineDist=$2\1/" \
    -e "s/^CircleNum=6\(\r\?\)\$/CircleNum=$2\1/" "$1"
}

# The saving cases on a small disk, each
#   name | size of the file | room left after it (bytes, none, or empty for plenty) | typed | saved
small_disk_cases=(
  "enough room|4094||77|yes"
  "no room at all|4094|none|77|no"
  "room for part of the new file|12000|4096|77|no"
  "a file that grows past the room left|4094|4096|77|no"
  "a new file that just fits the room left|4094|4096|5|yes"
)

# One row of small_disk_cases, in a test that sets `config` (the settings folder), `settings`
# (the file in it) and `line_break`, and whose ok_with_first_three <number> types the number into
# the first three fields, presses OK and sets `outcome` to saved or refused.
#   on_a_small_disk <size> <room> <typed> <saved>
on_a_small_disk() {
  local size=$1 room=$2 typed=$3 saved=$4
  fresh_small_disk "$config"
  settings_file_of "$size" "$line_break" >"$settings"
  settings_file_typed "$settings" "$typed" >"$work/expected.ini"
  cp "$settings" "$work/before.ini"
  [ -z "$room" ] || leave_free "$config" "$room"
  ok_with_first_three "$typed"
  if [ "$saved" = yes ]; then
    [ "$outcome" = saved ] || fail "OK did not save: $outcome"
    cmp -s "$settings" "$work/expected.ini" || fail "the file is not the whole new content: $(diff "$work/expected.ini" "$settings" | head -n 8)"
  else
    [ "$outcome" = refused ] || fail "OK on a full disk did not say Error and stay open: $outcome"
    cmp -s "$settings" "$work/before.ini" || fail "the file changed: $(diff "$work/before.ini" "$settings" | head -n 8)"
  fi
  local left
  left=$(find "$config" -mindepth 1 ! -name KivScrSvr.ini ! -name filler -printf '%f ')
  [ -z "$left" ] || fail "left in the folder: $left"
  umount "$config"
}

# What lies below a folder, for telling that nothing changed: every entry's kind, owner, mode
# and link target, and every regular file's checksum. Special files are not opened.
#   folder_state <folder>...
folder_state() {
  find "$@" -printf '%y %u %m %p -> %l\n' | sort
  find "$@" -type f -exec md5sum {} + | sort
}
