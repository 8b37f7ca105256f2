#!/usr/bin/env bash
# zof on a Wayland compositor, as a user meets it: the saver over the output and what closes it,
# a picture of its own on a second output and outputs that go while it runs, zof --idle, the
# commands that stay X11's, the dialog, and the end of the compositor under each mode. Runs on a
# headless sway of its own, driven by seat-input (a virtual keyboard and pointer) and watched with
# grim; then, for a table of other compositors (weston, mutter, kwin), the saver's frames, what
# closes it, a second zof /s, zof --idle and the compositor's end, each compositor nested in an
# Xvfb, whose screenshots show its output and whose keys and pointer xdotool drives, and on KWin,
# whose fake input touches the output (fake-touch), a finger, on Wayland and on KWin's Xwayland.
# Sway refuses to run as root, so as root the script runs itself as the user zofwl, made if absent,
# from copies of the programs and scripts in a folder that it may enter, since the build's own
# folders may be closed to others (as root's home is).
#   zof-wayland-test.sh ZOF SEAT_INPUT FAKE_TOUCH
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../lib/common.sh
. "$here/../../lib/common.sh"
[ $# -eq 3 ] || fail_setup "usage: zof-wayland-test.sh ZOF SEAT_INPUT FAKE_TOUCH"
zof=$1
seat_input=$2
fake_touch=$3
require_tools sway swaymsg swayidle grim convert identify cmp runuser setpriv timeout pgrep \
  weston weston-info mutter kwin_wayland Xwayland dbus-run-session Xvfb xdotool import

# The screenshots stay in shots/ of the folder the test runs in, for people to look at.
shots=${ZOF_TEST_SHOTS:-$PWD/shots}
test_user=zofwl
if [ "$(id -u)" -eq 0 ]; then
  id "$test_user" >/dev/null 2>&1 || useradd -r -m "$test_user" ||
    fail_setup "cannot make the user $test_user that sway runs as"
  outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-wayland-user.XXXXXX") || fail_setup "cannot make a folder"
  at_exit 'rm -rf "$outer"'
  mkdir -p "$outer/tests/e2e/wayland" "$outer/tests/lib" "$outer/shots"
  cp "$zof" "$outer/zof" && cp "$seat_input" "$outer/seat-input" && cp "$fake_touch" "$outer/fake-touch" &&
    cp "$0" "$outer/tests/e2e/wayland/" && cp "$here/../../lib/common.sh" "$outer/tests/lib/" ||
    fail_setup "cannot copy the programs for the user $test_user into $outer"
  chmod -R a+rX "$outer" && chown "$test_user" "$outer/shots"
  setpriv --reuid="$test_user" --regid="$(id -g "$test_user")" --init-groups \
    env -i PATH="$PATH" HOME="$(getent passwd "$test_user" | cut -d: -f6)" USER="$test_user" \
    LANG=C.UTF-8 ZOF_TEST_SHOTS="$outer/shots" \
    "$outer/tests/e2e/wayland/$(basename "$0")" "$outer/zof" "$outer/seat-input" "$outer/fake-touch"
  status=$?
  rm -rf "$shots"
  cp -r "$outer/shots" "$shots" && echo "the screenshots are kept in $shots"
  exit "$status"
fi
mkdir -p "$shots"
make_work_folder zof-wayland

# Never the user's own settings: the earth, whose sky and ground have fixed colours and places.
export ZOF_CONFIG_DIR=$work/config
mkdir -p "$ZOF_CONFIG_DIR"
printf '[KivScrnSvr]\nBackType=3\n' >"$ZOF_CONFIG_DIR/KivScrSvr.ini"
sky='#001E50'
ground='#3C0000'
desktop='#3F3F3F'  # what sway shows where no client draws
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK GDK_BACKEND
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

output_size=1024x768
# A second output smaller than the first, so that a picture of the wrong size shows.
second_size=800x600
layout_width=1024
layout_height=768

code=none
# Waits up to 5 s for `pid` to end, as the X11 test does; its exit code goes to `code`, or
# "none" if it did not end.
await_exit() {
  wait_for_exit "$1" 5000
  code=$exit_status
}

sway_pid=
# Starts a headless sway with one output, and the virtual keyboard and pointer on its seat.
start_sway() {
  {
    echo "xwayland disable"
    echo "default_border none"
    echo "output HEADLESS-1 resolution $output_size position 0 0"
    echo "output HEADLESS-2 resolution $second_size position 1024 0"
  } >"$work/sway.config"
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.config" >>"$work/sway.log" 2>&1 &
  sway_pid=$!
  track "$sway_pid"
  export WAYLAND_DISPLAY='' SWAYSOCK=''
  if ! wait_until 10000 eval '[ -S "$XDG_RUNTIME_DIR"/wayland-1 ] && ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1'; then
    fail "sway did not start: $(tail -n 5 "$work/sway.log")"
    return 1
  fi
  WAYLAND_DISPLAY=wayland-1
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
  wait_until 10000 swaymsg -t get_outputs >/dev/null || { fail "sway does not answer"; return 1; }
  layout_width=1024
  start_seat_input
}

stop_sway() {
  stop_seat_input
  kill "$sway_pid" 2>/dev/null
  wait "$sway_pid" 2>/dev/null
  rm -f "$XDG_RUNTIME_DIR"/sway-ipc.*.sock "$XDG_RUNTIME_DIR"/wayland-1*
}

# seat-input runs as a coprocess: a command goes to its input, and "done" comes back once sway
# has taken it.
start_seat_input() {
  coproc SEAT { "$seat_input" 2>>"$work/seat-input.log"; }
  track "$SEAT_PID"
  local reply=
  read -r -t 10 reply <&"${SEAT[0]}"
  [ "$reply" = ready ] || { fail "seat-input did not start: $(cat "$work/seat-input.log")"; return 1; }
}
stop_seat_input() {
  local pid=$SEAT_PID
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
input() {
  local reply=
  echo "$*" >&"${SEAT[1]}"
  read -r -t 5 reply <&"${SEAT[0]}"
  [ "$reply" = "done" ] || fail "seat-input did not carry out '$*': $(tail -n 2 "$work/seat-input.log")"
}
pointer_to() { input move "$1" "$2" "$layout_width" "$layout_height"; }

add_output() {
  swaymsg create_output >/dev/null || fail "swaymsg create_output failed"
  layout_width=$((1024 + ${second_size%x*}))
}

shot_count=0
shot=
last_shot_name=
# A screenshot of one output into shots/, numbered in the order taken; its path goes to `shot`.
# Shots taken one after another under the same name, while waiting for a look, share a file.
screenshot() {
  if [ "$2" != "$last_shot_name" ]; then
    shot_count=$((shot_count + 1))
    last_shot_name=$2
  fi
  shot=$shots/$(printf '%02d' "$shot_count")-${2//\//}.png
  grim -o "$1" "$shot" 2>>"$work/grim.log"
}

# The colour that most pixels of `geometry` have, as #RRGGBB.
commonest_colour() {
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    sort -rn | head -n 1 | grep -o '#[0-9A-F]\{6\}'
}
# The earth: its sky over the top rows and its ground over the bottom ones.
shows_earth() {
  [ "$(commonest_colour "$1" 400x100+0+0)" = "$sky" ] &&
    [ "$(commonest_colour "$1" 400x100+0+660)" = "$ground" ]
}
# The earth of the shot's own size: sky above its middle row and ground below it, so that the
# horizon of a picture of another size, shown from the top-left corner, gives it away.
shows_earth_of_its_size() {
  local height
  height=$(identify -format '%h' "$1" 2>/dev/null) || return 1
  [ "$(commonest_colour "$1" "400x40+0+$((height / 2 - 60))")" = "$sky" ] &&
    [ "$(commonest_colour "$1" "400x40+0+$((height / 2 + 30))")" = "$ground" ] &&
    [ "$(commonest_colour "$1" "400x60+0+0")" = "$sky" ] &&
    [ "$(commonest_colour "$1" "400x60+0+$((height - 60))")" = "$ground" ]
}
shows_black() { [ "$(convert "$1" -format '%[fx:maxima]' info: 2>/dev/null)" = 0 ]; }
shows_desktop() { [ "$(commonest_colour "$1" "$output_size+0+0")" = "$desktop" ]; }
# An output comes to look so: at once where all is well, within the tests' patience on a loaded
# machine, where a nested compositor's outputs may take seconds to follow a change.
becomes() {
  local look=$1 output=$2 name=$3
  wait_until "$patience_ms" eval 'screenshot "$output" "$name" && shows_'"$look"' "$shot"'
}

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}

# Starts the saver and waits until HEADLESS-1, or the output named, shows the earth.
start_saver_on() {
  start_zof /s
  becomes earth "$1" saver || { fail "$1 did not show the earth: $shot"; return 1; }
}
start_saver() { start_saver_on HEADLESS-1; }

# Ends the saver through the input `action`, and checks that it exits 0 within the bound.
close_with() {
  local what=$1
  shift
  local before
  before=$(now_ms)
  "$@"
  await_exit "$zof_pid"
  if [ "$code" = 0 ]; then
    note "$what: exited 0, $((exited_at - before)) ms after the input"
  else
    fail "$what: exit code $code, not 0"
    kill -9 "$zof_pid" 2>/dev/null
  fi
}

frames_show_the_earth_and_change() {
  screenshot HEADLESS-1 desktop
  shows_desktop "$shot" || fail "sway's empty output is not $desktop: $shot"
  start_saver || return
  local first=$shot
  if ! wait_until "$patience_ms" eval 'screenshot HEADLESS-1 later && ! convert "$first" rgb:- | cmp -s - <(convert "$shot" rgb:-)'; then
    fail "the frames stayed the same for $patience_text: $first $shot"
  fi
  shows_earth "$shot" || fail "the earth is gone a frame later: $shot"
  close_with "the saver, by a key" input key 30
}

# The commits that a log of WAYLAND_DEBUG holds: how many, and whether at least `count`.
#   commit_count <log>
#   has_commits <log> <count>
commit_count() { grep -c -- '-> wl_surface@[0-9]*\.commit()' "$1"; }
has_commits() { [ "$(commit_count "$1")" -ge "$2" ]; }
# Their times, in the log's milliseconds, one a line.
commit_times() { sed -n 's/^\[ *\([0-9]*\)\.[0-9]*\] *-> wl_surface@[0-9]*\.commit().*/\1/p' "$1"; }
# How the commits have come so far: "none" before four came within a second, the pace of a
# compositor that calls for frames; "paced" from then on; "slowed" once the last four, all since
# then, came at least half a second apart each, as frames do that no call lets go.
commit_pace() {
  commit_times "$1" | awk '{ t[NR] = $1 }
    !paced && NR >= 4 && t[NR] - t[NR - 3] < 1000 { paced = NR }
    END {
      slowed = paced && NR - 3 >= paced && t[NR] - t[NR - 1] >= 500 &&
               t[NR - 1] - t[NR - 2] >= 500 && t[NR - 2] - t[NR - 3] >= 500
      print slowed ? "slowed" : paced ? "paced" : "none"
    }'
}

# The saver until it has committed 30 times, more than the 20 frames that the cases ask for, or
# for the tests' patience, with the requests that it sends, and sway's events, in debug.log.
run_saver_with_wayland_debug() {
  WAYLAND_DEBUG=1 "$zof" /s 2>"$work/debug.log" &
  zof_pid=$!
  track "$zof_pid"
  wait_until "$patience_ms" eval 'has_commits "$work/debug.log" 30 || ! running "$zof_pid"'
  close_with "the saver that told its requests ($1), by SIGTERM" kill -TERM "$zof_pid"
}

# Each frame tells sway only the rectangles that changed, read from the requests that zof sends
# (WAYLAND_DEBUG): after the first whole pictures (the black that the picture's surface shows
# before GTK's first appears, and the first frame), a frame of the earth changes a few rows of
# lines, stars and circles, far from half the output, in at most 18 rectangles, since sway
# repaints the bounding box of more than 20.
frames_damage_only_what_changed() {
  run_saver_with_wayland_debug damage
  local shares
  shares=$(sed -n 's/.*-> wl_surface@[0-9]*\.damage\(_buffer\)*(-*[0-9]*, -*[0-9]*, \([0-9]*\), \([0-9]*\)).*/\2 \3/p
                   s/.*-> wl_surface@[0-9]*\.commit().*/commit/p' "$work/debug.log" |
    awk -v whole=$((1024 * 768)) '$1 == "commit" { if (area) print int(100 * area / whole) ":" rectangles; area = 0; rectangles = 0; next }
                                  { area += $1 * $2; rectangles++ }')
  local frames largest most
  frames=$(wc -w <<<"$shares")
  largest=$(tr ' ' '\n' <<<"$shares" | tail -n +4 | cut -d: -f1 | sort -n | tail -n 1)
  most=$(tr ' ' '\n' <<<"$shares" | cut -d: -f2 | sort -n | tail -n 1)
  if [ "$frames" -lt 20 ]; then
    fail "zof committed $frames damaged frames in $patience_text, not 20 or more"
  elif [ "$largest" -ge 50 ]; then
    fail "a frame after the first damaged $largest% of the output: $(tr '\n' ' ' <<<"$shares")"
  elif [ "$most" -gt 18 ]; then
    fail "a frame damaged $most rectangles, not 18 or fewer: $(tr '\n' ' ' <<<"$shares")"
  else
    note "damage: $frames frames, after the first at most $largest% of the output each, in at most $most rectangles"
  fi
}

frames_reuse_their_buffers() {
  run_saver_with_wayland_debug buffers
  local pools frames
  pools=$(grep -c -- '-> wl_shm@[0-9]*\.create_pool(' "$work/debug.log")
  frames=$(commit_count "$work/debug.log")
  if [ "$frames" -lt 20 ]; then
    fail "zof committed $frames frames in $patience_text, not 20 or more"
  elif [ "$pools" -gt 6 ]; then
    fail "zof made $pools shared-memory pools for $frames commits, not 6 or fewer"
  else
    note "buffers: $pools shared-memory pools for $frames commits"
  fi
}

closing_inputs() {
  # Each case: what it is, the input, and whether it closes the saver.
  local cases=(
    "a key (A)|key 30|closes"
    "a move of 2 + 2 pixels|move 102 102|stays"
    "a move of 3 + 2 pixels|move 103 102|closes"
    "the left button|button 272|closes"
    "the right button|button 273|closes"
    "the middle button|button 274|closes"
  )
  local c what action effect
  local open=false
  for c in "${cases[@]}"; do
    IFS='|' read -r what action effect <<<"$c"
    if ! $open; then
      pointer_to 100 100
      start_saver || return
      # Where the pointer is seen first, whenever sway tells the saver.
      pointer_to 100 100
      open=true
    fi
    if [ "$effect" = stays ]; then
      # shellcheck disable=SC2086  # the action is a list of words
      [ "${action%% *}" = move ] && pointer_to ${action#move } || input $action
      sleep 0.5
      running "$zof_pid" || { fail "$what closed the saver"; open=false; }
    else
      # shellcheck disable=SC2086
      if [ "${action%% *}" = move ]; then close_with "$what" pointer_to ${action#move }
      else close_with "$what" input $action; fi
      open=false
    fi
  done
}

# Where the dialog's Cancel button is in a shot: 57 and 23 pixels in from the bottom right corner
# of what is light below the first 40 rows (where weston has its panel): the dialog's grey,
# focused or not, and its fields. To `cancel_x`
# and `cancel_y`.
cancel_x=
cancel_y=
find_cancel() {
  local box width height left top
  box=$(convert "$1" -crop 1024x728+0+40 +repage -colorspace gray -threshold 85% -format %@ info: 2>/dev/null)
  IFS='x+' read -r width height left top <<<"$box"
  [ -n "$top" ] && [ "$width" -gt 300 ] || return 1
  cancel_x=$((left + width - 57))
  cancel_y=$((40 + top + height - 23))
}

# The saver appears under a pointer that has not moved, as swayidle starts it after idle time,
# over the dialog's Cancel button: one click ends the saver and reaches nothing beneath, so that
# the dialog stays; the same click once the saver is gone ends the dialog, which shows that the
# button was there.
a_click_unmoved_ends_only_the_saver() {
  local dialog_pid
  "$zof" /c 2>>"$work/zof.stderr" &
  dialog_pid=$!
  track "$dialog_pid"
  becomes dialog HEADLESS-1 dialog-under-the-saver || { fail "the dialog did not draw: $shot"; kill "$dialog_pid"; return; }
  find_cancel "$shot" || { fail "no dialog's Cancel button found in $shot"; kill "$dialog_pid"; return; }
  pointer_to "$cancel_x" "$cancel_y"
  start_saver || { kill "$dialog_pid"; return; }
  close_with "the left button, the pointer unmoved since the saver came" input button 272
  running "$dialog_pid" || fail "the click that ended the saver also pressed Cancel on the dialog beneath"
  input button 272
  await_exit "$dialog_pid"
  [ "$code" = 0 ] || { fail "Cancel was not at $cancel_x, $cancel_y of the dialog: $shot"; kill "$dialog_pid"; }
}

# As on X11, a second zof /s leaves the saver that shows on top and ends at once with 0, and
# zof --idle shows none of its own while it shows.
a_second_saver_keeps_the_first() {
  start_saver || return
  local first=$zof_pid before
  before=$(now_ms)
  timeout 8 "$zof" /s 2>>"$work/zof.stderr"
  code=$?
  if [ "$code" != 0 ]; then
    fail "a second zof /s beside the saver exited with $code, not 0"
  else
    note "a second zof /s ended with 0 after $(($(now_ms) - before)) ms"
  fi
  running "$first" || fail "the saver ended when a second zof /s started"
  start_zof --idle 1
  local idle=$zof_pid
  sleep 2
  zof_pid=$first
  close_with "the first saver, by a key" input key 30
  # The key is the seat's use, and zof --idle shows the saver on the next idle second, alone.
  becomes earth HEADLESS-1 idle-after-the-first || fail "zof --idle did not show the saver after the first: $shot"
  zof_pid=$idle
  close_with "zof --idle beside the first saver, by SIGTERM" kill -TERM "$idle"
}

# The zof processes on this test's sway, told by the runtime folder in their environment, since
# swayidle lets go of what it starts.
savers_running() {
  local pid count=0
  for pid in $(pgrep -x -u "$(id -u)" zof); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
      count=$((count + 1))
  done
  echo "$count"
}

# The README's swayidle line: the saver after 2 s idle. A small move over it is the seat's use to
# sway, and 2 s later swayidle runs zof /s again, which must leave the first alone; then one key
# ends the saver, and it does not come back before the seat has been idle 2 s once more.
swayidle_recipe_ends_with_one_key() {
  mkdir -p "$work/bin"
  ln -sf "$zof" "$work/bin/zof"
  pointer_to 200 200
  PATH=$work/bin:$PATH swayidle timeout 2 'zof /s' >>"$work/swayidle.log" 2>&1 &
  local idle_pid=$!
  track "$idle_pid"
  becomes earth HEADLESS-1 swayidle-saver || { fail "swayidle did not start the saver: $shot"; kill "$idle_pid"; return; }
  pointer_to 200 200
  pointer_to 201 202
  sleep 3
  local savers
  savers=$(savers_running)
  [ "$savers" = 1 ] || fail "$savers savers run after a small move and 3 s, not 1"
  input key 30
  if ! wait_until 3000 eval '[ "$(savers_running)" = 0 ]'; then
    fail "one key did not end every saver: $(savers_running) still run"
  else
    local back=false
    local until=$(($(now_ms) + 1500))
    while [ "$(now_ms)" -lt "$until" ]; do
      [ "$(savers_running)" = 0 ] || { back=true; break; }
      sleep 0.1
    done
    if $back; then
      fail "swayidle started the saver again less than 2 s after the key"
    else
      becomes earth HEADLESS-1 swayidle-next-idle || fail "swayidle did not start the saver at the next idle time: $shot"
      input key 30
      wait_until 3000 eval '[ "$(savers_running)" = 0 ]' || fail "a key did not end the saver of the next idle time"
    fi
  fi
  kill "$idle_pid"
  wait "$idle_pid" 2>/dev/null
}

signals_end_it() {
  local signal
  for signal in TERM INT HUP; do
    start_saver || return
    close_with "SIG$signal" kill -"$signal" "$zof_pid"
  done
}

commands_under_wayland() {
  # Each case: the exit code, the arguments, and words of the one line that zof says.
  local cases=(
    "255|/p 5|the preview draws into an X window"
    "255|/p 0|the preview draws into an X window"
    "255|--window-id 0x400001|--window-id draws into an X window"
    "255|--root --window-id 5|--window-id draws into an X window"
    "255|/p 5 --wayland|the preview draws into an X window"
    "255|--idle|--idle takes the seconds"
    "255|--idle 0|--idle takes the seconds"
    "255|--idle soon|--idle takes the seconds"
    "255|--idle 5 /s|takes no mode beside it"
    "255|--idle 5 --root|takes no mode beside it"
    "255|/x|neither a mode nor an option"
    "255|/s --no-such-setting 3|--no-such-setting"
    "255|/a|Windows 95 and 98"
  )
  local c expected arguments words
  for c in "${cases[@]}"; do
    IFS='|' read -r expected arguments words <<<"$c"
    # shellcheck disable=SC2086
    timeout 5 "$zof" $arguments 2>"$work/refused.stderr"
    code=$?
    [ "$code" = "$expected" ] || fail "zof $arguments exited with $code, not $expected: $(cat "$work/refused.stderr")"
    [ "$(wc -l <"$work/refused.stderr")" = 1 ] && grep -qF -- "$words" "$work/refused.stderr" ||
      fail "zof $arguments said '$(cat "$work/refused.stderr")', not one line with '$words'"
  done
  timeout 5 "$zof" --help >"$work/help.stdout" 2>&1
  code=$?
  [ "$code" = 0 ] && grep -q -- '--wayland' "$work/help.stdout" && grep -q -- '--idle' "$work/help.stdout" ||
    fail "zof --help exited with $code and did not name --wayland and --idle: $(head -n 3 "$work/help.stdout")"
  # --x11 takes the X11 host, which finds no X display here.
  timeout 5 "$zof" --x11 /s 2>"$work/refused.stderr"
  code=$?
  [ "$code" = 255 ] || fail "zof --x11 /s without an X display exited with $code, not 255"
  grep -q 'X display' "$work/refused.stderr" || fail "zof --x11 /s said: $(cat "$work/refused.stderr")"
  # Without a compositor to connect to, WAYLAND_DISPLAY still picks the Wayland host.
  WAYLAND_DISPLAY=no-such-compositor timeout 5 "$zof" /s 2>"$work/refused.stderr"
  code=$?
  [ "$code" = 255 ] || fail "zof /s with no compositor exited with $code, not 255"
  grep -q 'cannot connect to the Wayland compositor' "$work/refused.stderr" ||
    fail "zof /s with no compositor said: $(cat "$work/refused.stderr")"
}

# The setting options hold on Wayland as on X11: space instead of the file's earth, its sky
# black where the earth's is blue, and a value out of range refused before anything shows.
setting_options_hold() {
  start_zof /s --background space
  becomes space HEADLESS-1 option-space || fail "zof /s --background space did not show space: $shot"
  close_with "zof /s --background space, by a key" input key 30
  timeout 5 "$zof" /s --lines 256 2>"$work/refused.stderr"
  code=$?
  [ "$code" = 255 ] && grep -q -- '--lines' "$work/refused.stderr" ||
    fail "zof /s --lines 256 exited with $code and said '$(cat "$work/refused.stderr")'"
}
# Space: black between the planet at the top left and the visitor at the bottom right.
shows_space() {
  [ "$(commonest_colour "$1" 400x200+350+250)" = '#000000' ] && ! shows_earth "$1"
}

# --root draws as the desktop's background, as on X11 it draws on the root window: input is
# left to the windows above it and never ends it, and a window opened over it hides it.
root_draws_on_the_desktop() {
  pointer_to 100 100
  start_zof --root
  becomes earth HEADLESS-1 root || { fail "zof --root did not show the earth: $shot"; kill "$zof_pid"; return; }
  local inputs=("key 30" "button 272" "move 400 400 $layout_width $layout_height")
  local action
  for action in "${inputs[@]}"; do
    # shellcheck disable=SC2086
    input $action
  done
  sleep 0.5
  running "$zof_pid" || { fail "a key, a button or a move ended zof --root"; return; }
  local dialog_pid
  "$zof" /c 2>>"$work/zof.stderr" &
  dialog_pid=$!
  track "$dialog_pid"
  becomes dialog HEADLESS-1 root-under-a-window || fail "a window did not come over zof --root: $shot"
  input key 1
  await_exit "$dialog_pid"
  [ "$code" = 0 ] || fail "the dialog over zof --root did not end on Escape: exit code $code"
  becomes earth HEADLESS-1 root-again || fail "zof --root did not show again once the window went: $shot"
  close_with "zof --root, by SIGTERM" kill -TERM "$zof_pid"
}

# GDK picks Wayland for the dialog by itself; sway tiles it over the output.
dialog_opens_on_wayland() {
  start_zof /c
  if ! wait_until 10000 eval 'swaymsg -t get_tree | grep -q "\"app_id\": \"zof\""'; then
    fail "no window of zof's on sway: $(swaymsg -t get_tree | grep -o '"app_id": "[^"]*"')"
    kill "$zof_pid"
    return
  fi
  becomes dialog HEADLESS-1 dialog || fail "the dialog did not draw: $shot"
  # Escape is Cancel.
  close_with "the dialog, by Escape" input key 1
}
# The dialog stands in the middle of the output, light grey over whatever is under it: sway's
# empty desktop, or the earth of zof --root.
shows_dialog() {
  [ "$(convert "$1" -crop 200x200+412+284 +repage -format '%[fx:mean > 0.7]' info: 2>/dev/null)" = 1 ]
}

second_output_shows_a_picture_of_its_size_and_closes_on_input() {
  add_output
  pointer_to 1500 300
  start_saver || return
  becomes earth_of_its_size HEADLESS-1 cover-first ||
    fail "HEADLESS-1 does not show the earth of its size: $shot"
  becomes earth_of_its_size HEADLESS-2 cover ||
    fail "HEADLESS-2 does not show the earth of its size ($second_size): $shot"
  local size
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = "$second_size" ] || fail "the shot of HEADLESS-2 is $size, not $second_size"
  pointer_to 1500 300
  pointer_to 1502 302
  sleep 0.5
  running "$zof_pid" || fail "a move of 2 + 2 pixels on HEADLESS-2 closed the saver"
  close_with "the left button on HEADLESS-2" input button 272
}

# Debian 12's sway cannot turn a headless output off (it fails to commit the change), so outputs
# are unplugged on a second sway nested in the first: each of its outputs is a window there, and
# closing that window unplugs the output.
outputs_that_go_leave_it_running() {
  local outer_display=$WAYLAND_DISPLAY outer_sock=$SWAYSOCK
  WLR_BACKENDS=wayland WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.config" >>"$work/nested-sway.log" 2>&1 &
  local nested_pid=$!
  track "$nested_pid"
  local nested_sock=
  if ! wait_until 10000 eval '[ -S "$XDG_RUNTIME_DIR"/wayland-2 ] && nested_sock=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | grep -vxF "$outer_sock") &&
      SWAYSOCK=$nested_sock swaymsg -t get_outputs >/dev/null 2>&1'; then
    fail "the nested sway did not start: $(tail -n 5 "$work/nested-sway.log")"
    return
  fi
  unplug() { SWAYSOCK=$outer_sock swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null; }
  export WAYLAND_DISPLAY=wayland-2 SWAYSOCK=$nested_sock
  swaymsg create_output >/dev/null || fail "the nested sway made no second output"
  # The nested outputs are as large as the windows that the outer sway tiles them in.
  start_zof /s
  becomes earth_of_its_size WL-1 saver || { fail "WL-1 does not show the earth of its size: $shot"; return 1; }
  becomes earth_of_its_size WL-2 unplug-cover || fail "WL-2 does not show the earth of its size: $shot"
  local steps=(
    "unplug WL-2|WL-1 earth_of_its_size"
    "plug WL-3|WL-3 earth_of_its_size"
    "unplug WL-1|WL-3 earth_of_its_size"
  )
  local step change look output
  for step in "${steps[@]}"; do
    IFS='|' read -r change look <<<"$step"
    output=${look% *}
    case $change in
      unplug*) unplug "${change#unplug }" ;;
      plug*) swaymsg create_output >/dev/null ;;
    esac
    sleep 0.5
    running "$zof_pid" || { fail "zof ended at: $change"; break; }
    becomes "${look#* }" "$output" "after-${change// /-}" ||
      fail "after '$change' $output does not show ${look#* }: $shot"
  done
  running "$zof_pid" && close_with "the saver after outputs came and went, by SIGTERM" kill -TERM "$zof_pid"
  kill "$nested_pid"
  wait "$nested_pid" 2>/dev/null
  export WAYLAND_DISPLAY=$outer_display SWAYSOCK=$outer_sock
}

# On an output of scale 2 the picture is drawn in the output's own pixels, so it has details one
# pixel wide; drawn at half the size and doubled, every 2 x 2 block would be of one colour.
scaled_output_gets_a_sharp_picture() {
  swaymsg output HEADLESS-1 scale 2 >/dev/null || { fail "sway took no scale for HEADLESS-1"; return; }
  start_saver || { swaymsg output HEADLESS-1 scale 1 >/dev/null; return; }
  local size
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = "$output_size" ] || fail "the shot of the scaled output is $size, not $output_size"
  shows_earth_of_its_size "$shot" || fail "the scaled output does not show the earth of its size: $shot"
  local detail
  detail=$(convert "$shot" \( +clone -sample 50% -sample 200% \) -metric AE -compare -format '%[distortion]' info: 2>/dev/null)
  if [ -z "$detail" ] || [ "${detail%.*}" -lt 1000 ]; then
    fail "the picture on the scaled output has ${detail:-no} pixels that a doubled picture would not: $shot"
  else
    note "scale 2: $detail pixels differ from the picture at half size doubled"
  fi
  close_with "the saver on the scaled output, by a key" input key 30
  swaymsg output HEADLESS-1 scale 1 >/dev/null
}

idle_shows_and_hides_the_saver() {
  start_zof --idle 2
  sleep 1
  screenshot HEADLESS-1 idle-waiting
  shows_desktop "$shot" || fail "zof --idle 2 showed something before 2 s: $shot"
  becomes earth HEADLESS-1 idle-shown || fail "the saver did not appear after 2 s idle: $shot"
  input key 30
  becomes desktop HEADLESS-1 idle-hidden || fail "a key did not hide the saver: $shot"
  running "$zof_pid" || fail "zof --idle ended on a key"
  becomes earth HEADLESS-1 idle-shown-again || fail "the saver did not appear again: $shot"
  pointer_to 300 300
  pointer_to 600 300
  becomes desktop HEADLESS-1 idle-hidden-by-pointer || fail "the pointer did not hide the saver: $shot"
  close_with "zof --idle, by SIGTERM" kill -TERM "$zof_pid"
}

# Short of memory, the saver shows its picture or says what ran short and exits 1: never an
# output left showing the desktop while it runs, nor an end inside GTK's start. The limits walk
# through GTK's start, the first buffer of each output, the stages' pictures and the render
# threads, in steps narrower than a stack.
saver_short_of_memory_shows_or_says_why() {
  local limit
  for limit in $(seq 80000 4000 300000); do
    under_limit 'screenshot HEADLESS-1 limited && shows_earth "$shot"' -v "$limit" /s || continue
    kill -TERM "$limited_pid"
    wait_for_exit "$limited_pid" 5000
    [ "$exit_status" = 0 ] ||
      fail "zof /s worked under ulimit -v $limit, and then exited with $exit_status on SIGTERM"
    [ "$exit_status" != none ] || kill -9 "$limited_pid" 2>/dev/null
  done
}

# Each mode, shown or waiting, ends with one line and a code of its own when sway goes.
lost_compositor_ends_each_mode() {
  local cases=("/s|earth" "--root|earth" "--idle 1|earth" "--idle 100|desktop" "/c|dialog")
  local c arguments look
  for c in "${cases[@]}"; do
    IFS='|' read -r arguments look <<<"$c"
    start_sway || return
    : >"$work/zof.stderr"
    # shellcheck disable=SC2086
    start_zof $arguments
    sleep 0.5
    becomes "$look" HEADLESS-1 "before-losing-sway-${arguments// /-}" ||
      fail "zof $arguments did not show what it shows: $shot"
    stop_seat_input
    kill -9 "$sway_pid"
    await_exit "$zof_pid"
    local lines
    lines=$(wc -l <"$work/zof.stderr")
    if [ "$code" = none ] || [ "$code" = 0 ] || [ "$code" -ge 128 ]; then
      fail "zof $arguments ended with '$code' when sway was killed, not an error code of its own"
    elif [ "$lines" != 1 ] || ! grep -q '^zof: lost the Wayland compositor' "$work/zof.stderr"; then
      fail "zof $arguments said $lines lines when sway was killed, not zof's one: $(cat "$work/zof.stderr")"
    else
      note "zof $arguments, sway killed: exit $code, '$(cat "$work/zof.stderr")'"
    fi
    kill -9 "$zof_pid" 2>/dev/null
    wait "$sway_pid" 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR"/sway-ipc.*.sock "$XDG_RUNTIME_DIR"/wayland-1*
  done
  : >"$work/zof.stderr"
}

# The compositor can also go while the dialog is still starting, where GDK waits for replies in
# loops of its own: killed at moments spread over the first 90 ms of the dialog's start, sway
# leaves the dialog ending with 1 and zof's one line, or with 255 and the line that no display
# could be opened when it went before the connection; never running on, silent or by a signal.
lost_compositor_during_the_dialogs_start() {
  local delay lost=0 unopened=0 lines
  for delay in 0.005 0.015 0.025 0.035 0.045 0.055 0.065 0.075 0.085 0.095 \
    0.02 0.03 0.04 0.05 0.06; do
    start_sway || return
    stop_seat_input
    : >"$work/zof.stderr"
    start_zof /c
    sleep "$delay"
    kill -9 "$sway_pid"
    wait "$sway_pid" 2>/dev/null
    await_exit "$zof_pid"
    lines=$(wc -l <"$work/zof.stderr")
    if [ "$code" = none ]; then
      fail "zof /c was still running 5 s after sway was killed $delay s into its start"
      kill -9 "$zof_pid" 2>/dev/null
    elif [ "$code" = 1 ] && [ "$lines" = 1 ] && grep -q '^zof: lost the Wayland compositor' "$work/zof.stderr"; then
      lost=$((lost + 1))
    elif [ "$code" = 255 ] && [ "$lines" = 1 ] && grep -q '^zof: GTK cannot open the display' "$work/zof.stderr"; then
      unopened=$((unopened + 1))
    else
      fail "zof /c ended with $code when sway was killed $delay s into its start, saying: $(head -c 300 "$work/zof.stderr")"
    fi
    rm -f "$XDG_RUNTIME_DIR"/sway-ipc.*.sock "$XDG_RUNTIME_DIR"/wayland-1*
  done
  note "$lost starts lost the compositor, $unopened never reached it"
  : >"$work/zof.stderr"
}

# Whatever zof said on stderr in the cases before that no case asked for.
nothing_else_on_stderr() {
  [ -s "$work/zof.stderr" ] && fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
  return 0
}

# --- Other compositors, nested in an Xvfb --------------------------------------------------

# Headless, none of them can be watched or driven here: weston's screenshots of a headless output
# come out transparent, and neither mutter's nor kwin's headless outputs take a seat's input from
# outside. Each runs instead as a window on an Xvfb of its own, with its output the size of
# sway's above.
xvfb_pid=
nested_pid=
nested_name=
nested_socket=zof-nested
start_xvfb() {
  : >"$work/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/xvfb.display" >>"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  track "$xvfb_pid"
  wait_until 10000 eval '[ -s "$work/xvfb.display" ]' || { fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"; return 1; }
  nested_x=:$(head -n 1 "$work/xvfb.display")
}
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}

# Starts the compositor `nested_name` on the Xvfb, its output 1024 x 768 pixels at the scale
# `nested_scale`, on a socket of its own named in $nested_socket, and waits until it takes clients; `nested_pid` is
# the compositor's own process. KWin runs Xwayland too where `nested_xwayland` is true.
nested_scale=1
nested_xwayland=false
nested_starts=0
start_nested() {
  local attempt
  for attempt in 1 2; do
    start_nested_once && return 0
    [ "$nested_answered" = no ] || return 1
    stop_nested
  done
  fail "$nested_name took no client on its socket within $patience_text, in two starts: $(tail -n 3 "$work/$nested_name.log")"
  return 1
}

# One start of the compositor for start_nested; where it never answers on its socket,
# `nested_answered` is "no" and nothing has failed yet: KWin nested in a loaded Xvfb now and then
# opens its socket and answers nothing on it, which is its start's fault, not zof's, and a second
# start of it answers.
nested_answered=
start_nested_once() {
  nested_answered=
  # A socket of its own each time: a compositor that ends late removes its socket's name as it
  # goes, which with one name for all could be the next compositor's socket.
  nested_starts=$((nested_starts + 1))
  nested_socket=zof-nested-$nested_starts
  local log=$work/$nested_name.log
  case $nested_name in
    weston)
      DISPLAY=$nested_x weston --backend=x11-backend.so --socket="$nested_socket" \
        --width=1024 --height=768 --idle-time=0 >>"$log" 2>&1 &
      ;;
    mutter)
      # At a scale above 1, mutter lays its outputs out in pixels, as GNOME does unless
      # fractional scaling is on.
      DISPLAY=$nested_x MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 \
        MUTTER_DEBUG_NUM_DUMMY_MONITORS=1 MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$nested_scale dbus-run-session -- \
        mutter --nested --wayland --no-x11 --wayland-display="$nested_socket" >>"$log" 2>&1 &
      ;;
    kwin)
      # kwin_wayland carries a file capability that a process of an unprivileged user here may
      # not take; a copy, without it, runs. It draws with QPainter (KWIN_COMPOSE=Q): with OpenGL
      # it would draw through llvmpipe, on every core of a machine that other tests share. Its
      # size is in units of the scale; fake-touch may touch it without being a trusted client.
      # With Xwayland it runs a program that tells the X display's name in xwayland.display.
      [ -x "$work/kwin_wayland" ] || cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
      local xwayland=()
      if $nested_xwayland; then
        : >"$work/xwayland.display"
        printf '#!/bin/sh\necho "$DISPLAY" >"%s"\n' "$work/xwayland.display" >"$work/tell-display"
        chmod +x "$work/tell-display"
        xwayland=(--xwayland "$work/tell-display")
      fi
      DISPLAY=$nested_x KWIN_COMPOSE=Q KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 dbus-run-session -- \
        "$work/kwin_wayland" --x11-display "$nested_x" --scale "$nested_scale" \
        --width $((1024 / nested_scale)) --height $((768 / nested_scale)) --no-lockscreen --no-global-shortcuts \
        --socket "$nested_socket" "${xwayland[@]}" >>"$log" 2>&1 &
      ;;
  esac
  local runner=$!
  track "$runner"
  if ! wait_until 20000 eval '[ -S "$XDG_RUNTIME_DIR/$nested_socket" ]'; then
    fail "$nested_name did not start: $(tail -n 3 "$log")"
    return 1
  fi
  nested_pid=$runner
  # Under dbus-run-session, the compositor is its child.
  local process=$nested_name own
  [ "$nested_name" = kwin ] && process=kwin_wayland
  own=$(pgrep -P "$runner" -x "$process" | head -n 1)
  [ -n "$own" ] && nested_pid=$own
  # The socket comes before the compositor answers on it; a client's round trip tells.
  if ! wait_until "$patience_ms" eval 'WAYLAND_DISPLAY=$nested_socket timeout 5 weston-info >/dev/null 2>&1'; then
    nested_answered=no
    return 1
  fi
  # The output shows a first frame of its own before any client's.
  sleep 1
}
stop_nested() {
  kill "$nested_pid" 2>/dev/null
  wait_until 5000 eval '! running "$nested_pid"'
  kill -9 "$nested_pid" 2>/dev/null
  sleep 0.2
}

start_nested_zof() {
  WAYLAND_DISPLAY=$nested_socket DISPLAY='' "$zof" "$@" 2>>"$work/nested-zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}
nested_shot() {
  if [ "$1" != "$last_shot_name" ]; then
    shot_count=$((shot_count + 1))
    last_shot_name=$1
  fi
  shot=$shots/$(printf '%02d' "$shot_count")-$nested_name$([ "$nested_scale" = 1 ] || echo "-scale$nested_scale")-$1.png
  DISPLAY=$nested_x import -window root -crop "$output_size+0+0" +repage "$shot" 2>>"$work/import.log"
}
nested_becomes() {
  local look=$1 name=$2
  wait_until "$patience_ms" eval 'nested_shot "$name" && shows_'"$look"' "$shot"'
}
nested_input() { DISPLAY=$nested_x xdotool "$@"; }

# Whatever zof said on stderr there that no step asked for.
nested_stderr_is_empty() {
  [ -s "$work/nested-zof.stderr" ] && fail "zof on $nested_name wrote on stderr: $(head -n 5 "$work/nested-zof.stderr")"
  : >"$work/nested-zof.stderr"
}

nested_frames_change() {
  nested_input mousemove 500 400
  start_nested_zof /s
  nested_becomes earth saver || { fail "$nested_name did not show the earth: $shot"; kill "$zof_pid"; return 1; }
  local first=$shot
  sleep 1
  nested_shot a-second-later
  shows_earth "$shot" || fail "on $nested_name the earth is gone a second later: $shot"
  convert "$first" rgb:- | cmp -s - <(convert "$shot" rgb:-) &&
    fail "on $nested_name two frames 1 s apart are the same: $first $shot"
  return 0
}

nested_second_saver_keeps_the_first() {
  local before
  before=$(now_ms)
  WAYLAND_DISPLAY=$nested_socket DISPLAY='' timeout 8 "$zof" /s 2>>"$work/nested-zof.stderr"
  code=$?
  [ "$code" = 0 ] || fail "on $nested_name a second zof /s exited with $code, not 0"
  running "$zof_pid" || fail "on $nested_name the saver ended when a second zof /s started"
  nested_shot beside-a-second
  shows_earth "$shot" || fail "on $nested_name the saver was not on top after a second zof /s: $shot"
  [ "$code" = 0 ] && note "$nested_name: a second zof /s ended with 0 after $(($(now_ms) - before)) ms"
}

nested_closing_inputs() {
  # Each case: what it is, and the xdotool command that closes the saver.
  local cases=(
    "a key|key a"
    "the left button|click 1"
    "a move of 20 pixels|mousemove_relative 20 0"
  )
  local c what action
  for c in "${cases[@]}"; do
    IFS='|' read -r what action <<<"$c"
    running "$zof_pid" || { nested_input mousemove 500 400; start_nested_zof /s; }
    nested_becomes earth "before-${what// /-}" || { fail "$nested_name did not show the earth: $shot"; kill "$zof_pid"; return; }
    # Where the pointer is seen first, whenever the compositor tells the saver.
    nested_input mousemove 501 400
    sleep 0.3
    # shellcheck disable=SC2086  # the action is a list of words
    close_with "$nested_name, $what" nested_input $action
  done
}

# The saver appears under a pointer that has not moved, over a window that a click would end: a
# first saver, which a second one started by the socket's whole path (and so with a lock of its
# own) covers; the dialog's buttons take no clicks of xdotool's on weston. One click ends the
# saver on top and not the one beneath, which a click ends once the other is gone.
nested_click_unmoved_ends_only_the_saver() {
  nested_input mousemove 500 400
  WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$nested_socket DISPLAY='' "$zof" /s 2>>"$work/nested-zof.stderr" &
  local beneath=$!
  track "$beneath"
  nested_becomes earth saver-beneath || { fail "$nested_name did not show the first saver: $shot"; kill "$beneath"; return; }
  # Its requests and events in a file of their own, so that the click waits until the compositor
  # has given it the pointer, which it must without a move: once on KWin a click right after the
  # picture showed reached neither saver.
  WAYLAND_DEBUG=client WAYLAND_DISPLAY=$nested_socket DISPLAY='' "$zof" /s --background space 2>"$work/over.debug" &
  zof_pid=$!
  track "$zof_pid"
  if ! nested_becomes space over-the-saver; then
    fail "$nested_name did not show the second saver over the first: $shot"
    kill "$zof_pid" "$beneath"
    return
  fi
  wait_until "$patience_ms" grep -q 'wl_pointer@[0-9]*\.enter(' "$work/over.debug" ||
    fail "$nested_name did not give the pointer that had not moved to the saver over it"
  close_with "$nested_name, the left button, the pointer unmoved since the saver came" nested_input click 1
  running "$beneath" || fail "on $nested_name the click that ended the saver also ended the one beneath"
  # Weston looks for the surface under the pointer again only when it moves.
  nested_input mousemove 501 400
  zof_pid=$beneath
  close_with "$nested_name, the saver beneath, by the left button" nested_input click 1
}

# At a scale of 2 the picture has the output's pixels, whatever units the compositor lays its
# outputs out in: the earth of the output's size, its horizon in the middle; and a click without
# a move ends it.
nested_picture_has_the_outputs_pixels() {
  nested_input mousemove 500 400
  start_nested_zof /s
  nested_becomes earth_of_its_size scaled || { fail "$nested_name at scale $nested_scale does not show the earth of its size: $shot"; kill "$zof_pid"; return; }
  close_with "$nested_name at scale $nested_scale, the left button, the pointer unmoved" nested_input click 1
}

# A finger on the output ends the saver as a click does; at scale 1, also zof on KWin's Xwayland,
# which asks for no touch events of XInput 2, where the finger comes down at the pointer, so that
# only the press of the first button that the X server makes of it can end the saver.
nested_touch_ends_it() {
  coproc TOUCH { WAYLAND_DISPLAY=$nested_socket "$fake_touch" 2>>"$work/fake-touch.log"; }
  track "$TOUCH_PID"
  local reply=
  read -r -t 10 reply <&"${TOUCH[0]}"
  [ "$reply" = ready ] || { fail "fake-touch did not start on $nested_name: $(cat "$work/fake-touch.log")"; return; }
  start_nested_zof /s
  if nested_becomes earth before-a-touch; then
    close_with "$nested_name at scale $nested_scale, a finger" touch_at 200 150
  else
    fail "$nested_name did not show the earth: $shot"
    kill "$zof_pid"
  fi
  if [ "$nested_scale" = 1 ]; then
    local x_display
    if ! wait_until 20000 eval '[ -s "$work/xwayland.display" ]'; then
      fail "$nested_name started no Xwayland: $(tail -n 3 "$work/$nested_name.log")"
    else
      x_display=$(cat "$work/xwayland.display")
      nested_input mousemove 500 400
      DISPLAY=$x_display WAYLAND_DISPLAY='' "$zof" --x11 /s 2>>"$work/nested-zof.stderr" &
      zof_pid=$!
      track "$zof_pid"
      if nested_becomes earth x11-before-a-touch; then
        close_with "zof on $nested_name's Xwayland, a finger where the pointer is" touch_at 500 400
      else
        fail "zof on $nested_name's Xwayland did not show the earth: $shot"
        kill "$zof_pid"
      fi
    fi
  fi
  local pid=$TOUCH_PID
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
touch_at() {
  local reply=
  echo "touch $1 $2" >&"${TOUCH[1]}"
  read -r -t 5 reply <&"${TOUCH[0]}"
  [ "$reply" = "done" ] || fail "fake-touch did not touch $1, $2: $(tail -n 2 "$work/fake-touch.log")"
}

# Where the compositor tells idle time (kwin), the saver shows after 1 s without input and a key
# hides it; elsewhere zof --idle says in one line that it cannot and exits 1.
nested_idle() {
  local idle=$1
  start_nested_zof --idle 1
  if [ "$idle" = none ]; then
    await_exit "$zof_pid"
    [ "$code" = 1 ] && [ "$(wc -l <"$work/nested-zof.stderr")" = 1 ] &&
      grep -q 'tells no idle time' "$work/nested-zof.stderr" ||
      fail "zof --idle 1 on $nested_name, which tells no idle time, ended with $code and said: $(cat "$work/nested-zof.stderr")"
    : >"$work/nested-zof.stderr"
    return
  fi
  nested_becomes earth idle-shown || { fail "zof --idle 1 on $nested_name did not show the saver: $shot"; kill "$zof_pid"; return; }
  nested_input key a
  nested_becomes not_earth idle-hidden || fail "a key did not hide the idle saver on $nested_name: $shot"
  running "$zof_pid" || fail "zof --idle ended on a key on $nested_name"
  close_with "zof --idle on $nested_name, by SIGTERM" kill -TERM "$zof_pid"
}
shows_not_earth() { ! shows_earth "$1"; }

nested_lost_compositor() {
  start_nested_zof /s
  nested_becomes earth before-losing || { fail "$nested_name did not show the earth: $shot"; kill "$zof_pid"; return; }
  kill -9 "$nested_pid"
  await_exit "$zof_pid"
  if [ "$code" != 1 ] || [ "$(wc -l <"$work/nested-zof.stderr")" != 1 ] ||
    ! grep -q '^zof: lost the Wayland compositor' "$work/nested-zof.stderr"; then
    fail "zof /s on $nested_name, killed, ended with '$code' and said: $(cat "$work/nested-zof.stderr")"
    kill -9 "$zof_pid" 2>/dev/null
  fi
  : >"$work/nested-zof.stderr"
}

# Each compositor, the idle protocol it offers ("none" where it offers none), the scale of its
# output, and whether a finger can touch it here: only KWin takes touches from a client. At a
# scale of 2, the picture's size and a click.
other_compositors() {
  local table=(
    "weston|none|1|untouched"
    "mutter|none|1|untouched"
    "kwin|ext-idle-notify-v1|1|touched"
    "mutter|none|2|untouched"
    "kwin|ext-idle-notify-v1|2|touched"
  )
  start_xvfb || return
  local row idle touch touched=()
  for row in "${table[@]}"; do
    IFS='|' read -r nested_name idle nested_scale touch <<<"$row"
    : >"$work/nested-zof.stderr"
    start_nested || continue
    if [ "$nested_scale" = 1 ]; then
      if nested_frames_change; then
        nested_second_saver_keeps_the_first
        close_with "$nested_name, SIGTERM" kill -TERM "$zof_pid"
      fi
      nested_closing_inputs
      nested_click_unmoved_ends_only_the_saver
      nested_idle "$idle"
    else
      nested_picture_has_the_outputs_pixels
    fi
    nested_stderr_is_empty
    [ "$nested_scale" = 1 ] && nested_lost_compositor
    stop_nested
    [ "$touch" = touched ] && touched+=("$nested_name|$nested_scale")
  done
  # Last, each on a compositor of its own, the one at scale 1 (with Xwayland) at the very end:
  # KWin's Xwayland takes the Xvfb's socket file away while it runs, after which mutter could not
  # open the Xvfb's display; and once KWin stopped taking clients after a touch.
  local scale
  for scale in 2 1; do
    for row in "${touched[@]}"; do
      IFS='|' read -r nested_name nested_scale <<<"$row"
      [ "$nested_scale" = "$scale" ] || continue
      : >"$work/nested-zof.stderr"
      [ "$nested_scale" = 1 ] && nested_xwayland=true
      if start_nested; then
        nested_touch_ends_it
        nested_stderr_is_empty
        stop_nested
      fi
      nested_xwayland=false
    done
  done
  stop_xvfb
}

# A compositor that puts its outputs to sleep stops calling for frames, and the saver then
# shows one a second at most, composing next to nothing, until it is called again: on a headless
# weston that sleeps after 4 idle seconds, the commits that zof sends (WAYLAND_DEBUG) come at the
# compositor's pace, four or more within a second, and then slow to at most 2 a second, and
# SIGTERM still ends it at once. Each waits on the commits themselves, for the tests' patience.
sleeping_outputs_get_no_frames() {
  local socket=wayland-sleep log=$work/sleep-debug.log
  weston --backend=headless-backend.so --socket="$socket" --idle-time=4 --width=1024 \
    --height=768 >>"$work/sleeping-weston.log" 2>&1 &
  local weston_pid=$!
  track "$weston_pid"
  if ! wait_until 10000 eval '[ -S "$XDG_RUNTIME_DIR/$socket" ]'; then
    fail "the headless weston did not start: $(tail -n 5 "$work/sleeping-weston.log")"
    return
  fi
  WAYLAND_DEBUG=client WAYLAND_DISPLAY=$socket "$zof" /s 2>"$log" &
  zof_pid=$!
  track "$zof_pid"
  local pace=none
  wait_until "$patience_ms" eval 'pace=$(commit_pace "$log"); [ "$pace" = slowed ] || ! running "$zof_pid"'
  close_with "zof /s on a sleeping output, by SIGTERM" kill -TERM "$zof_pid"
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  # Commits a second, from the first second after the connection, for the note.
  local counts
  counts=$(commit_times "$log" |
    awk 'NR == 1 { start = $1 } { count[int(($1 - start) / 1000)]++; last = int(($1 - start) / 1000) }
         END { for (s = 0; s <= last; s++) printf "%d ", count[s] }')
  case $pace in
    none) fail "zof never committed four frames within a second, before weston slept: $counts commits a second" ;;
    paced) fail "zof went on committing more than 2 frames a second for $patience_text while weston slept: $counts commits a second" ;;
    *) note "commits a second: $counts" ;;
  esac
}

[ -n "${ZOF_TEST_SHOTS:-}" ] || note "screenshots in $shots"
start_sway || finish_cases
run_case frames_show_the_earth_and_change
run_case frames_damage_only_what_changed
run_case frames_reuse_their_buffers
run_case closing_inputs
run_case a_click_unmoved_ends_only_the_saver
run_case signals_end_it
run_case a_second_saver_keeps_the_first
run_case swayidle_recipe_ends_with_one_key
run_case commands_under_wayland
run_case dialog_opens_on_wayland
run_case setting_options_hold
run_case root_draws_on_the_desktop
run_case scaled_output_gets_a_sharp_picture
run_case idle_shows_and_hides_the_saver
run_case second_output_shows_a_picture_of_its_size_and_closes_on_input
run_case outputs_that_go_leave_it_running
run_case saver_short_of_memory_shows_or_says_why
# Before the compositor's end, whose cases expect a line each.
run_case nothing_else_on_stderr
stop_sway
run_case lost_compositor_ends_each_mode
run_case lost_compositor_during_the_dialogs_start
run_case sleeping_outputs_get_no_frames
run_case other_compositors
finish_cases
