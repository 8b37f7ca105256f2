#!/usr/bin/env bash
# zof on an X server, as a user, a control panel and xscreensaver meet it: the full-screen window
# and what closes it, also on the worst settings a file can hold, the exit codes of commands it
# cannot carry out, with or without a display, one saver at a time, the preview inside another
# program's window, drawing into a window named by XSCREENSAVER_WINDOW, and how every mode ends
# when its server goes away, also at any moment of its start. Runs on two Xvfb servers, with
# MIT-SHM and without it, so that both ways of presenting frames are shown. The dialog of the
# configuration modes has zof-dialog-test.sh, and xscreensaver's options have zof-options-test.sh.
#   zof-x11-test.sh ZOF PARENT_WINDOW VANISHING_DISPLAY
set -uo pipefail
zof=$1
parent_window=$2
vanishing_display=$3

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run Xvfb xdotool xwininfo xdpyinfo import convert ipcs timeout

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

# The screen or a part of it is drawn by the saver, or white (the desktop or the parent).
becomes() {
  local look=$1 geometry=$2 name=$3
  wait_until "$patience_ms" eval 'screenshot "$name" && is_'"$look"' "$shot" "$geometry"'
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
  if ! wait_until "$patience_ms" has_saver_windows 1; then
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

# The root window's id in decimal, as /p takes it.
root_id() { echo $(($(xwininfo -root | awk '/Window id:/ { print $4 }'))); }

commands_that_cannot_run() {
  local cases=(
    "255 /p 0"
    "255 /p 1"
    "255 /p 18446744073709551615"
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
  XSCREENSAVER_WINDOW=0x timeout 5 "$zof" /s 2>/dev/null
  code=$?
  [ "$code" = 255 ] || fail "XSCREENSAVER_WINDOW=0x zof /s exited with $code, not 255"
  # A WAYLAND_DISPLAY that names no compositor picks Wayland all the same, for the dialog as for
  # the saver, though an X display is at hand.
  for arguments in /s /c ""; do
    refuses 255 WAYLAND_DISPLAY=no-such-compositor "$arguments" "'no-such-compositor'"
  done
}

# One row of a table of commands that zof refuses: with the environment's assignments (words,
# or none) and the arguments (words), outside XSCREENSAVER_WINDOW unless the row sets it, zof
# exits with `expected` at once and says one line, which holds `message` when one is given.
#   refuses <expected> <environment> <arguments> [message]
refuses() {
  local expected=$1 environment=$2 arguments=$3 message=${4:-} code
  # shellcheck disable=SC2086  # both are lists of words
  env -u XSCREENSAVER_WINDOW $environment timeout 5 "$zof" $arguments 2>"$work/refused.stderr"
  code=$?
  local what="$environment zof $arguments"
  [ "$code" = "$expected" ] || fail "$what exited with $code, not $expected: $(cat "$work/refused.stderr")"
  [ "$(wc -l <"$work/refused.stderr")" = 1 ] ||
    fail "$what said not one line: $(cat "$work/refused.stderr")"
  [ -z "$message" ] || grep -qF -- "$message" "$work/refused.stderr" ||
    fail "$what said '$(cat "$work/refused.stderr")', without '$message'"
}

# A window id beyond 32 bits names no window wherever it is given, though Xlib would cut it to
# the root's id: each is refused with 255 and one line, and the root is left as it was.
ids_beyond_32_bits_name_no_window() {
  local root_id beyond
  root_id=$(root_id)
  beyond=$((4294967296 + root_id))
  local cases=(
    # environment                                    | arguments                | the message
    "|/p $beyond|zof: $beyond is not an X window id"
    "|--window-id $beyond|zof: --window-id takes a window id (0x... or decimal), not '$beyond'"
    "|--window-id $(printf '0x%x' "$beyond")|not '$(printf '0x%x' "$beyond")'"
    "XSCREENSAVER_WINDOW=$beyond|/s|zof: XSCREENSAVER_WINDOW is not a window id: '$beyond'"
    "XSCREENSAVER_WINDOW=$(printf '0x%x' "$beyond")|--root|is not a window id"
    "XSCREENSAVER_WINDOW=$beyond||is not a window id"
  )
  local c environment arguments message
  for c in "${cases[@]}"; do
    IFS='|' read -r environment arguments message <<<"$c"
    refuses 255 "$environment" "$arguments" "$message"
  done
  screenshot root-after-ids-beyond-32-bits
  is_white "$shot" "$screen_geometry+0+0" || fail "something was drawn on the root: $shot"
}

# Every mode needs a display, and says in one line that it has none.
commands_without_a_display() {
  local root_id
  root_id=$(root_id)
  local cases=(
    # environment                 | arguments
    "|/c"
    "|/c:$root_id"
    "|"
    "|/s"
    "|/p $root_id"
    "|--root"
    "|--window-id $root_id"
    "XSCREENSAVER_WINDOW=$root_id|/s"
    "XSCREENSAVER_WINDOW=$root_id|--root"
    "XSCREENSAVER_WINDOW=$root_id|"
  )
  local c environment arguments
  for c in "${cases[@]}"; do
    IFS='|' read -r environment arguments <<<"$c"
    refuses 255 "DISPLAY= $environment" "$arguments" "zof: no display is set"
  done
}

# The largest counts a hand-edited file can hold, with the lines packed tightest, make the
# longest frames; closing gives up the frame under way instead of waiting for its end.
full_screen_closes_on_a_key_with_the_worst_settings() {
  mkdir -p "$ZOF_CONFIG_DIR"
  printf '[KivScrnSvr]\nLineNum=10000\nLineDist=1\nCircleNum=10000\nStarNum=10000\nGStarNum=10000\n' \
    >"$ZOF_CONFIG_DIR/KivScrSvr.ini"
  if start_full_screen; then
    sleep 1
    close_with "xdotool key a, with the worst settings" xdotool key a
  fi
  rm -f "$ZOF_CONFIG_DIR/KivScrSvr.ini"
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

# True when at most one of the processes runs; how many do goes to `running_count`.
at_most_one_running() {
  local pid
  running_count=0
  for pid in "$@"; do running "$pid" && running_count=$((running_count + 1)); done
  [ "$running_count" -le 1 ]
}

# Savers started together, within a few milliseconds, leave exactly one on the screen, whatever
# the timing: the others end with 0, and one key ends the one left. Several rounds, since a race
# shows only in some of them.
full_screen_savers_started_together_leave_one() {
  local round pids pid i running_count code
  for round in 1 2 3 4 5; do
    pids=()
    for i in 1 2 3 4 5 6 7 8 9 10; do
      "$zof" /s 2>>"$work/zof.stderr" &
      pids+=($!)
      track "$!"
    done
    wait_until "$patience_ms" at_most_one_running "${pids[@]}"
    [ "$running_count" = 1 ] || fail "round $round: $running_count of 10 savers started together still run"
    wait_until "$patience_ms" has_saver_windows 1 || fail "round $round: $(saver_windows) Zof windows, not one"
    for pid in "${pids[@]}"; do
      if running "$pid"; then
        zof_pid=$pid
      else
        wait "$pid"
        code=$?
        [ "$code" = 0 ] || fail "round $round: a saver that found another exited with $code, not 0"
      fi
    done
    [ "$running_count" = 1 ] || { kill "${pids[@]}" 2>/dev/null; continue; }
    becomes drawn "$screen_geometry+0+0" "together-$round" || fail "round $round: the saver left drew nothing: $shot"
    close_with "round $round: the one saver of ten, by a key" xdotool key a
    has_saver_windows 0 || fail "round $round: a Zof window is left after the saver ended"
  done
}

# While another program holds the keyboard and the pointer, a full-screen saver could not be
# closed: it never covers the screen, and says why with 1 after its retries. xscreensaver grabs
# for itself, so its window is drawn into all the same.
full_screen_is_refused_while_another_program_holds_the_input() {
  local shown=0 code
  start_parent_window "$parent_window" --grab 300x200+600+400 || return
  "$zof" /s 2>"$work/grabbed.stderr" &
  zof_pid=$!
  track "$zof_pid"
  while running "$zof_pid"; do
    [ -z "$(xdotool search --onlyvisible --name '^Zof$' 2>/dev/null)" ] || shown=1
    sleep 0.05
  done
  wait "$zof_pid"
  code=$?
  [ "$code" = 1 ] || fail "zof /s under another's grabs exited with $code, not 1"
  [ "$shown" = 0 ] || fail "zof /s under another's grabs mapped its window"
  [ "$(cat "$work/grabbed.stderr")" = "zof: the keyboard and the pointer are grabbed by another program, so nothing could end the saver" ] ||
    fail "zof /s under another's grabs said: $(head -c 300 "$work/grabbed.stderr")"
  XSCREENSAVER_WINDOW=$parent_id start_zof /s
  becomes drawn 300x200+600+400 grabbed-xscreensaver-window ||
    fail "under the grabs, nothing was drawn into XSCREENSAVER_WINDOW: $shot"
  close_with "drawing into XSCREENSAVER_WINDOW under another's grabs, by SIGTERM" kill -TERM "$zof_pid"
  end_parent_window
}

# An InputOnly window takes no drawing, whichever way it is named: 1 and one line, at once.
input_only_windows_are_refused() {
  start_parent_window "$parent_window" --input-only || return
  local hex
  hex=$(printf '0x%x' "$parent_id")
  local cases=(
    # environment             | arguments
    "|/p $parent_id"
    "|--window-id $hex"
    "|--root --window-id $hex"
    "XSCREENSAVER_WINDOW=$hex|/s"
    "XSCREENSAVER_WINDOW=$parent_id|--root"
    "XSCREENSAVER_WINDOW=$hex|"
  )
  local c environment arguments
  for c in "${cases[@]}"; do
    IFS='|' read -r environment arguments <<<"$c"
    refuses 1 "$environment" "$arguments" "zof: window $hex is InputOnly, which nothing can be drawn in"
  done
  end_parent_window
}

preview_lives_in_its_parent_until_the_parent_ends() {
  local code
  start_parent || return
  becomes white "$parent_area" parent || fail "the parent window did not show: $shot"
  start_zof /p "$parent_id"
  if ! wait_until "$patience_ms" eval 'xwininfo -children -id "$parent_id" | grep -q "\"Zof\".*200x150+0+0"'; then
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
  for signal in TERM INT HUP; do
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

# A hang-up ends --root as SIGTERM does: the root gets its own background back.
root_gets_its_background_back_after_a_hang_up() {
  env -u XSCREENSAVER_WINDOW "$zof" --root 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
  becomes drawn "$screen_geometry+0+0" root-before-hang-up || fail "zof --root did not draw on the root: $shot"
  close_with "zof --root, by SIGHUP" kill -HUP "$zof_pid"
  becomes white "$screen_geometry+0+0" root-after-hang-up || fail "the root did not get its background back: $shot"
}

# More than one colour in `geometry`: a picture of the saver, not a window left black.
#   is_pictured <image> <geometry>
is_pictured() { [ "$(convert "$1" -crop "$2" +repage -format '%k' info: 2>/dev/null)" -gt 1 ] 2>/dev/null; }

# One mode under one limit of `ulimit`, as under_limit runs it; one that works ends by SIGTERM.
#   works_or_says_why_under <mode> <option> <value>
works_or_says_why_under() {
  local mode=$1 option=$2 value=$3
  local works='screenshot limited && is_pictured "$shot" "$screen_geometry+0+0"'
  if [ "$mode" = /c ]; then
    works='[ -n "$(xdotool search --onlyvisible --name "^Screen saver\$" 2>/dev/null)" ]'
  fi
  # One that said why it could not work has passed already.
  under_limit "$works" "$option" "$value" "$mode" || return 0
  kill -TERM "$limited_pid"
  wait_for_exit "$limited_pid" 5000
  # The dialog has no handler of its own for SIGTERM, which ends it as it ends any program.
  if [ "$mode" = /s ] && [ "$exit_status" != 0 ]; then
    fail "zof $mode worked under ulimit $option $value, and then exited with $exit_status on SIGTERM"
  fi
  [ "$exit_status" != none ] || kill -9 "$limited_pid" 2>/dev/null
  wait_until 5000 has_saver_windows 0 || fail "zof $mode under ulimit $option $value left a Zof window"
}

# The stage's pictures and the render thread come near the end of the saver's start, and the
# dialog's toolkit makes threads and pipes as it goes: the limits below walk through all of them.
# Steps of 4 MB are narrower than a thread's stack. The dialog is left out of the memory limits:
# there Debian 12's fontconfig now and then crashes in a thread of Pango's, inside
# FcFontSetSort, when an allocation fails.
every_mode_works_or_says_why_short_of_memory_or_descriptors() {
  local limit
  for limit in $(seq 40000 4000 140000); do works_or_says_why_under /s -v "$limit"; done
  for limit in 5 6 7 8 9 12; do
    works_or_says_why_under /s -n "$limit"
    works_or_says_why_under /c -n "$limit"
  done
}

# A server of the case's own, which the case may end; `own_display` is its name, `own_server`
# its pid. The arguments go to Xvfb.
start_own_server() {
  : >"$work/own-display"
  Xvfb -displayfd 3 -screen 0 "${screen_geometry}x24" -wr -nolisten tcp "$@" \
    3>"$work/own-display" 2>>"$work/own-server.stderr" &
  own_server=$!
  track "$own_server"
  own_display=
  wait_until "$patience_ms" eval '[ -s "$work/own-display" ]' && own_display=:$(head -n 1 "$work/own-display")
  [ -n "$own_display" ] || { fail "Xvfb $* named no display within $patience_text"; return 1; }
}

# What zof said in the file, without GLib's warnings of the accessibility bridge, which looks for
# its bus on the X server where no session bus is at hand, and their blank lines; and without what
# Xlib says after the loss where vanishing-display cut one of the server's replies in half, which a
# server that dies does not do: Xlib then sets up the next extension that zof asks for from memory
# that nothing wrote, and refuses the event numbers it finds there.
zofs_lines() {
  tr -d '\r' <"$1" | grep -v -e '^$' -e '^(zof:[0-9]*): dbind-WARNING' |
    awk '/^zof: lost the connection/ { lost = 1 } !(lost && /^Xlib: ignoring invalid extension event [0-9]+$/)'
}

# What the dialog may say when its server goes while GTK is still starting: nothing, as GDK ends
# the process, or Xlib's own words (ended by CR LF) before GDK has put its handler in place: one
# line when the read failed for a broken pipe or a reset, two for any other error.
in_gtks_start() {
  [ -z "$1" ] || [[ $1 == "X connection to "*" broken (explicit kill or server shutdown)." ]] ||
    [[ $1 == "XIO:  fatal IO error "*$'\n'"      after "*" requests ("*" known processed) with "*" events remaining." ]]
}

# Starts zof in a mode of the table below on the current DISPLAY, its stderr in lost.stderr, and
# waits until it draws, or for the dialog until its window shows.
start_mode() {
  case $1 in
    preview | xscreensaver-window | window-id) start_parent || return ;;
  esac
  case $1 in
    full-screen) "$zof" /s 2>"$work/lost.stderr" & ;;
    preview) "$zof" /p "$parent_id" 2>"$work/lost.stderr" & ;;
    xscreensaver-window) XSCREENSAVER_WINDOW=$parent_id "$zof" /s 2>"$work/lost.stderr" & ;;
    root) "$zof" --root 2>"$work/lost.stderr" & ;;
    window-id) "$zof" --window-id "$(printf '0x%x' "$parent_id")" 2>"$work/lost.stderr" & ;;
    dialog) "$zof" /c 2>"$work/lost.stderr" & ;;
  esac
  zof_pid=$!
  track "$zof_pid"
  shot=
  case $1 in
    full-screen | root) becomes drawn "$screen_geometry+0+0" "$1-on-$DISPLAY" ;;
    preview | xscreensaver-window | window-id) becomes drawn "$parent_area" "$1-on-$DISPLAY" ;;
    dialog) wait_until "$patience_ms" eval '[ -n "$(xdotool search --name "^Screen saver\$" 2>/dev/null)" ]' ;;
  esac || { fail "$1 on $DISPLAY showed nothing: ${shot:-no screenshot}; zof said: $(head -c 300 "$work/lost.stderr")"; return 1; }
}

# The X server going away mid-frame ends every mode as closing its window does: the saver stops
# its render thread before anything it draws with is freed, and exits 1 with one line; so does
# the dialog, in GTK's place. Nothing crashes or aborts. The arguments go to each Xvfb.
losing_the_server_ends_every_mode_cleanly() {
  local cases=(
    # mode               | signal to the server
    "full-screen|KILL" "full-screen|TERM"
    "preview|KILL" "preview|TERM"
    "xscreensaver-window|KILL" "xscreensaver-window|TERM"
    "root|KILL" "root|TERM"
    "window-id|KILL" "window-id|TERM"
    "dialog|KILL" "dialog|TERM"
  )
  local c mode signal message
  for c in "${cases[@]}"; do
    IFS='|' read -r mode signal <<<"$c"
    start_own_server "$@" || continue
    local -x DISPLAY=$own_display
    if ! start_mode "$mode"; then
      kill -9 "$zof_pid" "$own_server" 2>/dev/null
      continue
    fi
    # Waited for at once, so that the shell reports its death by a signal nowhere.
    { kill -"$signal" "$own_server" && wait "$own_server"; } 2>/dev/null
    wait_for_exit "$zof_pid" 5000
    message="zof: lost the connection to the X display '$own_display'"
    if [ "$exit_status" = none ]; then
      fail "$mode: still running 5 s after the server got SIG$signal"
      kill -9 "$zof_pid" 2>/dev/null
    elif [ "$exit_status" != 1 ]; then
      fail "$mode: exit code $exit_status, not 1, after the server got SIG$signal: $(head -c 300 "$work/lost.stderr")"
    elif [ "$(zofs_lines "$work/lost.stderr")" != "$message" ]; then
      fail "$mode: after the server got SIG$signal, stderr was not \"$message\" but: $(head -c 300 "$work/lost.stderr")"
    else
      note "$mode: exited 1 when the server got SIG$signal"
    fi
  done
}

# Starts vanishing-display with its arguments on the current DISPLAY; its name goes to `cut_display`
# and its pid to `cut_proxy`. Each takes a display number after the one before: the session bus
# that GLib launches for the dialog, and its helpers, outlive a cut zof and may connect to its
# display a moment later, where they would count as the next start's first connection.
next_cut_number=64
start_vanishing_display() {
  start_writing "$work/vanishing.out" "$vanishing_display" "$@" "$next_cut_number" 2>"$work/vanishing.stderr"
  cut_proxy=$started_pid
  cut_display=
  wait_until "$patience_ms" eval '[ -s "$work/vanishing.out" ]' && cut_display=$(head -n 1 "$work/vanishing.out")
  if [ -z "$cut_display" ]; then
    # What the proxy was doing tells why.
    fail "vanishing-display $* named no display within $patience_text; its process: $(ps -o pid=,stat=,wchan:24=,etime= -p "$cut_proxy" 2>&1); its stderr: $(head -c 300 "$work/vanishing.stderr")"
    return 1
  fi
  next_cut_number=$(( ${cut_display##*:} + 1 ))
  [ "$next_cut_number" -lt 1900 ] || next_cut_number=64
}

# zof in a mode of start_mode's, on a display that forwards to the case's server.
start_through() {
  local display=$1 mode=$2
  case $mode in
    full-screen) DISPLAY=$display "$zof" /s 2>"$work/lost.stderr" & ;;
    root) DISPLAY=$display "$zof" --root 2>"$work/lost.stderr" & ;;
    window-id) DISPLAY=$display "$zof" --window-id "$parent_id" 2>"$work/lost.stderr" & ;;
    dialog) DISPLAY=$display "$zof" /c 2>"$work/lost.stderr" & ;;
  esac
  zof_pid=$!
  track "$zof_pid"
}

# The server going away at any moment of the start, not only once frames are drawn: inside
# XOpenDisplay, between the full-screen window's requests, while the frames' connection is being
# set up. vanishing-display first counts what the server sends each of zof's two connections
# after their setup replies until the saver draws, then cuts each connection right after its
# setup reply and at 15 more points spread over the first three quarters of that count. Every cut ends zof with 1 and the
# loss in one line; never with 0, silently or by a signal. The dialog's one connection is GTK's,
# which ends the process with 1 by itself while GTK is still starting (see in_gtks_start); after
# that the loss has zof's line too. Its start must not crash either, as GTK's probe of OpenGL did. Without a
# session bus GLib asks the X server for one, and the accessibility bridge warns when that fails;
# such warnings of GLib's are not zof's lines.
the_server_vanishing_at_any_moment_of_the_start() {
  local modes=(full-screen root window-id dialog)
  local mode connection step counts total k lost unreached loss_line said silent
  start_own_server || return
  local -x DISPLAY=$own_display
  start_parent || return
  for mode in "${modes[@]}"; do
    start_vanishing_display 0 never || return
    start_through "$cut_display" "$mode"
    case $mode in
      full-screen | root) becomes drawn "$screen_geometry+0+0" "vanishing-$mode" ;;
      window-id) becomes drawn "$parent_area" "vanishing-$mode" ;;
      dialog) wait_until "$patience_ms" eval '[ -n "$(xdotool search --name "^Screen saver\$" 2>/dev/null)" ]' ;;
    esac || fail "$mode through vanishing-display drew nothing: $shot"
    kill -TERM "$zof_pid"
    wait_for_exit "$zof_pid" 5000
    # The dialog takes no signal of its own and ends by SIGTERM's default (143).
    [ "$exit_status" = 0 ] || { [ "$mode" = dialog ] && [ "$exit_status" = 143 ]; } ||
      fail "$mode through vanishing-display exited with $exit_status after SIGTERM, not 0"
    local connections=(0 1)
    [ "$mode" = dialog ] && connections=(0)
    # The proxy counts a connection once it has seen its end, which may come after zof's.
    for connection in "${connections[@]}"; do
      wait_until 5000 grep -q "^connection $connection: " "$work/vanishing.out"
    done
    kill -TERM "$cut_proxy" 2>/dev/null
    wait "$cut_proxy" 2>/dev/null
    cp "$work/vanishing.out" "$work/vanishing-counts.out"
    counts=$(sed -n 's/^connection \([01]\): \([0-9]*\) bytes$/\1: \2/p' "$work/vanishing-counts.out" | sort | tr '\n' ',')
    lost=0 unreached=0 silent=0
    for connection in "${connections[@]}"; do
      total=$(sed -n "s/^connection $connection: \([0-9]*\) bytes\$/\1/p" "$work/vanishing-counts.out")
      [ -n "$total" ] || { fail "$mode: vanishing-display counted nothing on connection $connection"; continue; }
      for step in $(seq 0 15); do
        # Over the first three quarters: the rest is mostly frames and events once drawn.
        k=$((total * step * 3 / 64))
        start_vanishing_display "$connection" "$k" || return
        start_through "$cut_display" "$mode"
        if ! wait_until 2000 eval '! running "$cut_proxy"'; then
          # This start took fewer bytes than the counted one: the cut never came.
          unreached=$((unreached + 1))
          kill -9 "$zof_pid" "$cut_proxy" 2>/dev/null
          wait "$cut_proxy" 2>/dev/null
          continue
        fi
        wait "$cut_proxy" 2>/dev/null
        if ! wait_for_exit "$zof_pid" 5000; then
          fail "$mode: still running 5 s after the server vanished at byte $k of connection $connection"
          kill -9 "$zof_pid" 2>/dev/null
          continue
        fi
        loss_line="zof: lost the connection to the X display '$cut_display'"
        said=$(zofs_lines "$work/lost.stderr")
        if [ "$exit_status" = 1 ] && { [ "$said" = "$loss_line" ] || { [ "$mode" = dialog ] && in_gtks_start "$said"; }; }; then
          lost=$((lost + 1))
          [ -n "$said" ] || silent=$((silent + 1))
        else
          fail "$mode: exit code $exit_status after the server vanished at byte $k of connection $connection, stderr: $(head -c 300 "$work/lost.stderr")"
        fi
      done
    done
    note "$mode (bytes after the setups, by connection: ${counts%,}): $lost cuts lost the connection ($silent of them silently, in GTK's start), $unreached never came"
  done
  kill -USR1 "$parent_pid"
  kill -TERM "$own_server" 2>/dev/null
  wait "$own_server" 2>/dev/null
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

if [ "$ZOF_TEST_SERVER" = shared ]; then
  run_named_case "the server has MIT-SHM" expect_server_extension yes
  run_named_case "full screen closes on a move of more than four pixels, through one shared segment" \
    full_screen_closes_on_a_move_of_more_than_four_pixels 1
  run_case full_screen_closes_on_keys_and_buttons
  run_case full_screen_closes_on_a_key_with_the_worst_settings
  run_case commands_that_cannot_run
  run_case ids_beyond_32_bits_name_no_window
  run_case commands_without_a_display
  run_case second_full_screen_saver_raises_the_first
  run_case full_screen_savers_started_together_leave_one
  run_case full_screen_is_refused_while_another_program_holds_the_input
  run_case input_only_windows_are_refused
  run_case preview_lives_in_its_parent_until_the_parent_ends
  run_case xscreensaver_window_is_drawn_into_until_a_signal
  run_case root_gets_its_background_back_after_a_hang_up
  run_case every_mode_works_or_says_why_short_of_memory_or_descriptors
  run_named_case "losing the server ends every mode cleanly, on servers with MIT-SHM" \
    losing_the_server_ends_every_mode_cleanly
  run_case the_server_vanishing_at_any_moment_of_the_start
else
  run_named_case "the server has no MIT-SHM" expect_server_extension no
  run_named_case "full screen closes on a move of more than four pixels, with no shared segment" \
    full_screen_closes_on_a_move_of_more_than_four_pixels 0
  run_case preview_lives_in_its_parent_until_the_parent_ends
  run_named_case "losing the server ends every mode cleanly, on servers without MIT-SHM" \
    losing_the_server_ends_every_mode_cleanly -extension MIT-SHM
fi
run_case zof_wrote_nothing_on_stderr
finish_cases
