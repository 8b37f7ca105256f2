#!/usr/bin/env bash
# What Zof.scr's dialog does with the settings file when OK cannot save it as a whole, under
# Wine, worked from outside as a user works it: %APPDATA%\Zof on a tmpfs of 64 KiB with more or
# less room left, and special files in the file's place. After each OK the file is either the
# old bytes or the whole new content, the same bytes as zof writes for the same change, never a
# mix, and the dialog says which: it closes when it saved, and shows "Error" and stays open when
# it did not. As root, in a mount namespace of its own.
#   save-under-wine.sh <Zof.scr> <output folder>
# The output folder receives failures/<case>.png.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../lib/small_disk.sh
. "$here/../../lib/small_disk.sh"
# shellcheck source=../../lib/wine.sh
. "$here/../../lib/wine.sh"

[ $# -eq 2 ] || fail_setup "usage: save-under-wine.sh <Zof.scr> <output folder>"
if [ -z "${ZOF_PRIVATE_MOUNTS:-}" ]; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  require_wine
fi
enter_private_mounts "$@"
require_tools xvfb-run Xvfb xauth xdotool xwininfo import
rerun_under_xvfb --seconds 300 1024x768 -- "$@"

saver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2/failures"
failure_dir=$(cd "$2" && pwd)/failures
rm -f "$failure_dir"/*.png

make_work_folder zof-save-wine
export LANG=C.UTF-8
fresh_wine_prefix
config=$(windows_folder APPDATA)/Zof
[ "$config" != /Zof ] || fail_setup "Wine names no APPDATA folder"
settings=$config/KivScrSvr.ini
# The file ends its lines with CR LF, as on Windows.
line_break=$'\r\n'

found=
window_named() {
  found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}
keys() { xdotool key --delay 100 "$@"; }
digits() { sed 's/./& /g' <<<"$1"; }

# Opens Zof.scr's dialog, types `number` into the first three number fields and presses Enter;
# then `outcome` is "saved" when the dialog closed with status 0, "refused" when it showed
# "Error" and stayed open (and was then closed with Escape), or what else it did.
outcome=
ok_with_first_three() {
  local number=$1 pid dialog
  outcome="no dialog"
  "$wine" "$saver" /c >/dev/null 2>&1 &
  pid=$!
  if ! wait_until "$patience_ms" window_named "Screen saver"; then
    kill "$pid" 2>/dev/null
    return 0
  fi
  dialog=$found
  sleep 0.5  # the controls are drawn after the window appears
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  # shellcheck disable=SC2046  # one key a word
  keys $(digits "$number") Tab $(digits "$number") Tab $(digits "$number") Return
  if wait_until 10000 eval '! running "$pid" || window_named Error'; then
    if ! running "$pid"; then
      wait "$pid"
      local code=$?
      outcome=saved
      [ "$code" -eq 0 ] || outcome="closed with status $code"
      return 0
    fi
    outcome="Error shown"
    xdotool windowfocus --sync "$found" 2>/dev/null
    keys Return
    wait_until 10000 eval '! window_named Error' || outcome="Error could not be dismissed"
    if running "$pid" && window_named "Screen saver"; then
      [ "$outcome" = "Error shown" ] && outcome=refused
      xdotool windowfocus --sync "$found" 2>/dev/null
      keys Escape
    else
      outcome="closed after Error"
    fi
  else
    outcome="neither closed nor said Error within 10 s"
  fi
  wait_for_exit "$pid" 10000 || kill "$pid" 2>/dev/null
}

# What stands in the file's place. A refused save changes nothing there.
special_cases=(
  "a FIFO in the file's place|mkfifo \"\$settings\""
  "a folder in the file's place|mkdir \"\$settings\""
  "a link to /dev/zero|ln -s /dev/zero \"\$settings\""
  "a link that leads nowhere|ln -s \"\$config/missing.ini\" \"\$settings\""
  "a link loop|ln -s \"\$config/loop\" \"\$settings\" && ln -s \"\$settings\" \"\$config/loop\""
)
refused_in_place() {
  rm -rf "$config"
  mkdir -m 0700 "$config"
  eval "$1" || fail_setup "cannot make: $1"
  folder_state "$config" >"$work/state-before"
  ok_with_first_three 77
  [ "$outcome" = refused ] || fail "OK did not say Error and stay open: $outcome"
  folder_state "$config" | cmp -s - "$work/state-before" ||
    fail "something changed: $(folder_state "$config" | diff "$work/state-before" - | head -n 8)"
}

# A writer killed between writing its new file and moving it into place leaves the file behind;
# the next save removes it, and only it: names that no writer makes stay.
the_next_save_removes_what_a_killed_writer_left() {
  rm -rf "$config"
  mkdir -m 0700 "$config"
  settings_file_of 400 $'\r\n' >"$settings"
  settings_file_typed "$settings" 77 >"$work/expected.ini"
  printf 'cut short' >"$config/.KivScrSvr.ini.999999.0.tmp"
  printf 'kept' >"$config/.KivScrSvr.ini.old"
  printf 'kept' >"$config/.KivScrSvr.ini.0999999.0.tmp"
  printf 'kept' >"$config/.KivScrSvr.ini.99999999999.0.tmp"
  ok_with_first_three 77
  [ "$outcome" = saved ] || fail "OK did not save: $outcome"
  cmp -s "$settings" "$work/expected.ini" || fail "the file is not the whole new content"
  local left
  left=$(find "$config" -mindepth 1 -printf '%f\n' | sort | paste -sd ' ')
  [ "$left" = ".KivScrSvr.ini.0999999.0.tmp .KivScrSvr.ini.99999999999.0.tmp .KivScrSvr.ini.old KivScrSvr.ini" ] ||
    fail "the folder holds: $left"
}

for entry in "${small_disk_cases[@]}"; do
  IFS='|' read -r name size room typed saved <<<"$entry"
  run_named_case "$name" on_a_small_disk "$size" "$room" "$typed" "$saved"
done
for entry in "${special_cases[@]}"; do
  run_named_case "${entry%%|*}" refused_in_place "${entry#*|}"
done
run_case the_next_save_removes_what_a_killed_writer_left
[ "$failures" -eq 0 ] || echo "screenshots of the failures in $failure_dir" >&2
finish_cases
