#!/usr/bin/env bash
# zof on an X server, as a user, a control panel and xscreensaver meet it: the full-screen window
# and what closes it, the exit codes of commands it cannot carry out, one saver at a time, the
# preview inside another program's window, and drawing into a window named by
# XSCREENSAVER_WINDOW. Runs on two Xvfb servers, with MIT-SHM and without it, so that both ways
# of presenting frames are shown. The dialog of the configuration modes has zof-dialog-test.sh.
#   zof-x11-test.sh ZOF PARENT_WINDOW
set -uo pipefail
zof=$1
parent_window=$2

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run xdotool xwininfo xdpyinfo import convert ipcs

screen_geometry=1024x768
# A white root (-wr): no frame of the saver is near white, so a drawn window shows against it.
if ! inside_xvfb; then
  status=0
  ZOF_TEST_SERVER=shared run_self_under_xvfb "$screen_geometry" -wr -- "$@" || status=1
  ZOF_TEST_SERVER=plain run_self_under_xvfb "$screen_geometry" -wr -extension MIT-SHM -- "$@" || status=1
  exit $status
fi

case_tag="[$ZOF_TEST_SERVER] "
make_work_folder zof-x11
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings

shot_count=0
# Takes a screenshot of the root window; its path goes to `shot`.
shot=
screenshot() {
  shot_count=$((shot_count + 1))
  shot=$work/$shot_count-$1.png
  import -window root "$shot" 2>/dev/null
}

# Mean brightness (0 to 1) of `geometry` in the image.
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info: 2>/dev/null; }
is_drawn() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m < 0.9) }'; }
is_white() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m > 0.99) }'; }
# The screen or a part of it is drawn by the saver, or white (the desktop or the parent).
becomes() {
  local look=$1 geometry=$2 name=$3
  wait_until 5000 eval 'screenshot "$name" && is_'"$look"' "$shot" "$geometry"'
}

# The shared memory segments that the process made, which are there as long as one side uses them.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid' | wc -l; }

saver_windows() { xwininfo -root -children | grep -c '"Zof"'; }
has_saver_windows() { [ "$(saver_windows)" -eq "$1" ]; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}

# Starts a full-screen saver and waits until it covers the screen.
start_full_screen() {
  start_zof /s
  if ! wait_until 5000 has_saver_windows 1; then
    fail "no Zof window appeared: $(xwininfo -root -children | grep -v '^ *$' | tail -n 5)"
    return 1
  fi
  local geometry
  geometry=$(xwininfo -root -children | awk '/"Zof"/ { print $(NF - 1) }')
  [ "$geometry" = "$screen_geometry+0+0" ] || fail "the Zof window is $geometry, not $screen_geometry+0+0"
  becomes drawn "$screen_geometry+0+0" full-screen ||
    fail "the screen was not drawn (mean $(mean_of "$shot" "$screen_geometry+0+0")): $shot"
}

start_parent() { start_parent_window "$parent_window"; }
parent_area=200x150+40+30

# Ends a saver through the input `action`, and checks that it exits 0 promptly.
close_with() {
  local what=$1
  shift
  local before input
  before=$(now_ms)
  # In the background, since xdotool stays on after it has sent its input (100 ms after a
  # click), and waiting for it first would count that time as the saver's.
  "$@" &
  input=$!
  wait_for_exit "$zof_pid" 5000
  wait "$input"
  if [ "$exit_status" = 0 ]; then
    note "$what: exited 0, $((exited_at - before)) ms after the input"
  else
    fail "$what: exit code $exit_status, not 0"
    kill -9 "$zof_pid" 2>/dev/null
  fi
}

expect_server_extension() {
  local has=no extensions
  extensions=$(xdpyinfo -queryExtensions)
  grep -q 'MIT-SHM' <<<"$extensions" && has=yes
  [ "$has" = "$1" ] || fail "the server's MIT-SHM is '$has', not '$1' as this run needs"
}

full_screen_closes_on_a_move_of_more_than_four_pixels() {
  screenshot desktop
  is_white "$shot" "$screen_geometry+0+0" || fail "the desktop is not white before the saver: $shot"
  start_full_screen || return
  local segments
  segments=$(segments_of "$zof_pid")
  [ "$segments" = "$1" ] || fail "zof shares $segments memory segments with the server, not $1"
  xdotool mousemove_relative -- 2 2
  sleep 0.5
  running "$zof_pid" || fail "a move of 2 + 2 pixels closed the saver"
  close_with "a move of one more pixel (5 in all)" xdotool mousemove_relative -- 1 0
  has_saver_windows 0 || fail "a Zof window is left after the saver ended"
  [ "$(segments_of "$zof_pid")" = 0 ] || fail "the shared memory outlived zof"
}

full_screen_closes_on_keys_and_buttons() {
  local closers=("key a" "click 1" "click 2" "click 3") closer
  for closer in "${closers[@]}"; do
    start_full_screen || return
    # shellcheck disable=SC2086  # each closer is a list of words
    close_with "xdotool $closer" xdotool $closer
  done
}

commands_that_cannot_run() {
  local cases=(
    "255 /p 0"
    "255 /p 1"
    "255 /a"
    "255 /a 5"
    "255 /x"
  )
  local c expected arguments code
  for c in "${cases[@]}"; do
    expected=${c%% *}
    arguments=${c#"$expected"}
    # shellcheck disable=SC2086
    timeout 5 "$zof" $arguments 2>"$work/refused.stderr"
    code=$?
    [ "$code" = "$expected" ] || fail "zof$arguments exited with $code, not $expected: $(cat "$work/refused.stderr")"
    [ -s "$work/refused.stderr" ] || fail "zof$arguments said nothing on stderr"
  done
  # The dialog needs a display as much as the saver does.
  DISPLAY= timeout 5 "$zof" /c 2>"$work/refused.stderr"
  code=$?
  [ "$code" = 255 ] || fail "zof /c without a display exited with $code, not 255"
  [ -s "$work/refused.stderr" ] || fail "zof /c without a display said nothing on stderr"
  XSCREENSAVER_WINDOW=0x timeout 5 "$zof" /s 2>/dev/null
  code=$?
  [ "$code" = 255 ] || fail "XSCREENSAVER_WINDOW=0x zof /s exited with $code, not 255"
}

second_full_screen_saver_raises_the_first() {
  local code
  start_full_screen || return
  local first=$zof_pid
  start_parent || return
  becomes white "$parent_area" parent-over-saver || fail "the parent window did not show over the saver: $shot"
  timeout 5 "$zof" /s 2>>"$work/zof.stderr"
  code=$?
  [ "$code" = 0 ] || fail "the second zof /s exited with $code, not 0"
  becomes drawn "$parent_area" first-raised || fail "the first saver was not raised over the window: $shot"
  has_saver_windows 1 || fail "$(saver_windows) Zof windows, not one"
  running "$first" || fail "the first saver ended"
  kill -USR1 "$parent_pid"
  zof_pid=$first
  close_with "the first saver, by a key" xdotool key a
}

preview_lives_in_its_parent_until_the_parent_ends() {
  local code
  start_parent || return
  becomes white "$parent_area" parent || fail "the parent window did not show: $shot"
  start_zof /p "$parent_id"
  if ! wait_until 5000 eval 'xwininfo -children -id "$parent_id" | grep -q "\"Zof\".*200x150+0+0"'; then
    fail "no 200x150 Zof child in the parent: $(xwininfo -children -id "$parent_id")"
  fi
  becomes drawn "$parent_area" preview || fail "the preview did not draw (mean $(mean_of "$shot" "$parent_area")): $shot"
  has_saver_windows 0 || fail "the preview made a top-level window"
  xdotool mousemove 100 100 click 1 key a mousemove_relative -- 30 30
  sleep 0.5
  running "$zof_pid" || fail "input closed the preview"
  close_with "the preview, by the end of its parent" kill -USR1 "$parent_pid"
  timeout 5 "$zof" /p "$parent_id" 2>/dev/null
  code=$?
  [ "$code" = 255 ] || fail "zof /p with the id of a destroyed window exited with $code, not 255"
}

xscreensaver_window_is_drawn_into_until_a_signal() {
  local signal
  for signal in TERM INT; do
    start_parent || return
    XSCREENSAVER_WINDOW=$(printf '0x%x' "$parent_id") start_zof /s
    becomes drawn "$parent_area" "in-window-$signal" || fail "nothing was drawn into XSCREENSAVER_WINDOW: $shot"
    has_saver_windows 0 || fail "with XSCREENSAVER_WINDOW zof made a window of its own"
    close_with "drawing into XSCREENSAVER_WINDOW, by SIG$signal" kill -"$signal" "$zof_pid"
    xwininfo -id "$parent_id" >/dev/null 2>&1 || fail "the window lent by XSCREENSAVER_WINDOW is gone"
    kill -USR1 "$parent_pid"
    wait "$parent_pid"
  done
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

if [ "$ZOF_TEST_SERVER" = shared ]; then
  run_named_case "the server has MIT-SHM" expect_server_extension yes
  run_named_case "full screen closes on a move of more than four pixels, through one shared segment" \
    full_screen_closes_on_a_move_of_more_than_four_pixels 1
  run_case full_screen_closes_on_keys_and_buttons
  run_case commands_that_cannot_run
  run_case second_full_screen_saver_raises_the_first
  run_case preview_lives_in_its_parent_until_the_parent_ends
  run_case xscreensaver_window_is_drawn_into_until_a_signal
else
  run_named_case "the server has no MIT-SHM" expect_server_extension no
  run_named_case "full screen closes on a move of more than four pixels, with no shared segment" \
    full_screen_closes_on_a_move_of_more_than_four_pixels 0
  run_case preview_lives_in_its_parent_until_the_parent_ends
fi
run_case zof_wrote_nothing_on_stderr
finish_cases
