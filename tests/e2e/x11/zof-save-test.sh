#!/usr/bin/env bash
# What zof's dialog does with the settings file when OK cannot save it as a whole, worked from
# outside as a user works it: the settings folder on a tmpfs of 64 KiB with more or less room
# left, special files in the file's place, and a folder or a file that another user controls.
# After each OK the file is either the old bytes or the whole new content, never a mix, and the
# dialog says which: it closes when it saved, and shows "Error" and stays open when it did not.
# As root, in a mount namespace of its own.
#   zof-save-test.sh ZOF
set -uo pipefail
zof=$1

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../lib/small_disk.sh
. "$here/../../lib/small_disk.sh"
enter_private_mounts "$@"
# shellcheck source=../../lib/xvfb.sh
. "$here/../../lib/xvfb.sh"
require_tools xvfb-run xdotool import
rerun_under_xvfb --seconds 240 1024x768 -noreset -- "$@"

make_work_folder zof-save
config=$work/config
export ZOF_CONFIG_DIR=$config
settings=$config/KivScrSvr.ini
line_break=$'\n'
other_user=54321

describe_failure() {
  echo "windows with a name: $(xdotool search --name '.' getwindowname %@ 2>/dev/null | tr '\n' ',')"
  ls -la "$config" 2>&1 | sed 's/^/  /'
}

found=
window_named() {
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}
keys() { xdotool key --delay 50 "$@"; }

# Opens zof's dialog, types `number` into the first three number fields and presses Enter; then
# `outcome` is "saved" when the dialog closed with status 0, "refused" when it showed "Error" and
# stayed open (and was then closed with Escape), or what else it did.
outcome=
ok_with_first_three() {
  local number=$1 pid dialog
  outcome="no dialog"
  "$zof" /c 2>>"$work/zof.stderr" &
  pid=$!
  track "$pid"
  wait_until 10000 window_named "Screen saver" || { kill -9 "$pid"; return 0; }
  dialog=$found
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 2))
  keys $(sed 's/./& /g' <<<"$number") Tab $(sed 's/./& /g' <<<"$number") Tab \
    $(sed 's/./& /g' <<<"$number") Return
  if wait_until 10000 eval '! running "$pid" || window_named Error'; then
    if ! running "$pid"; then
      wait "$pid"
      local code=$?
      outcome=saved
      [ "$code" -eq 0 ] || outcome="closed with status $code"
      return 0
    fi
    outcome="Error shown"
    xdotool mousemove --window "$found" 20 20
    keys Return
    wait_until 10000 eval '! window_named Error' || outcome="Error could not be dismissed"
    if window_named "Screen saver"; then
      [ "$outcome" = "Error shown" ] && outcome=refused
      xdotool mousemove $((X + WIDTH / 2)) $((Y + 2))
      keys Escape
    else
      outcome="closed after Error"
    fi
  else
    outcome="neither closed nor said Error within 10 s"
  fi
  wait_until 10000 eval '! running "$pid"' || kill -9 "$pid"
}

# What stands in the file's place, and where a link leads. A refused save changes nothing there.
special_cases=(
  "a FIFO in the file's place|mkfifo \"\$settings\""
  "a folder in the file's place|mkdir \"\$settings\""
  "a link to /dev/zero|ln -s /dev/zero \"\$settings\""
  "a link that leads nowhere|ln -s \"\$config/missing.ini\" \"\$settings\""
  "a link loop|ln -s \"\$config/loop\" \"\$settings\" && ln -s \"\$settings\" \"\$config/loop\""
  "a folder of another user's|cp \"\$work/before.ini\" \"\$settings\" && chown $other_user \"\$config\""
  "a folder that others may write|cp \"\$work/before.ini\" \"\$settings\" && chmod 0777 \"\$config\""
  "a link to another user's file|ln -s \"\$work/victim/notes\" \"\$settings\""
)
refused_in_place() {
  rm -rf "$config" "$work/victim"
  mkdir -m 0700 "$config" "$work/victim"
  settings_file_of 400 $'\n' >"$work/before.ini"
  # Another user's private file, which a link in a shared folder could lead to.
  printf 'private notes\n' >"$work/victim/notes"
  chmod 0600 "$work/victim/notes"
  chown -R "$other_user" "$work/victim"
  eval "$1" || fail_setup "cannot make: $1"
  folder_state "$config" "$work/victim" >"$work/state-before"
  ok_with_first_three 77
  [ "$outcome" = refused ] || fail "OK did not say Error and stay open: $outcome"
  folder_state "$config" "$work/victim" | cmp -s - "$work/state-before" ||
    fail "something changed: $(folder_state "$config" "$work/victim" | diff "$work/state-before" - | head -n 8)"
}

for entry in "${small_disk_cases[@]}"; do
  IFS='|' read -r name size room typed saved <<<"$entry"
  run_named_case "$name" on_a_small_disk "$size" "$room" "$typed" "$saved"
done
for entry in "${special_cases[@]}"; do
  run_named_case "${entry%%|*}" refused_in_place "${entry#*|}"
done
[ ! -s "$work/zof.stderr" ] || note "zof wrote on stderr: $(head -n 3 "$work/zof.stderr")"
finish_cases
