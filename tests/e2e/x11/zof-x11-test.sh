#!/usr/bin/env bash
# zof on an X server, as a user, a control panel and xscreensaver meet it: the full-screen window
# and what closes it, the exit codes of commands it cannot carry out, one saver at a time, the
# preview inside another program's window, drawing into a window named by XSCREENSAVER_WINDOW,
# and how every mode ends when its server goes away. Runs on two Xvfb servers, with MIT-SHM and
# without it, so that both ways of presenting frames are shown. The dialog of the configuration modes has zof-dialog-test.sh.
#   zof-x11-test.sh ZOF PARENT_WINDOW
set -uo pipefail
zof=$1
parent_window=$2

for tool in xvfb-run Xvfb xdotool xwininfo xdpyinfo import convert ipcs; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; ./dev test installs xvfb, xdotool, x11-utils and imagemagick" >&2
    exit 1
  fi
done

screen_geometry=1024x768
# A white root (-wr): no frame of the saver is near white, so a drawn window shows against it.
server="-screen 0 ${screen_geometry}x24 -wr"

if [ -z "${ZOF_TEST_SERVER:-}" ]; then
  status=0
  ZOF_TEST_SERVER=shared xvfb-run -a -s "$server" "$0" "$@" || status=1
  ZOF_TEST_SERVER=plain xvfb-run -a -s "$server -extension MIT-SHM" "$0" "$@" || status=1
  exit $status
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zof-x11.XXXXXX")
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
failures=0
started=()
fail() { echo "FAIL [$ZOF_TEST_SERVER]: $*" >&2; failures=$((failures + 1)); }
note() { echo "[$ZOF_TEST_SERVER] $*"; }
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"

# Waits up to 5 s for `pid` to end; its exit code goes to `code`, or "none" if it did not end,
# and the time it was seen gone to `exited_at`. It looks every 10 ms, so that the latencies noted
# below are not mostly the wait's own.
code=none
exited_at=
await_exit() {
  local until=$(($(now_ms) + 5000))
  while running "$1"; do
    if [ "$(now_ms)" -ge "$until" ]; then
      code=none
      return
    fi
    sleep 0.01
  done
  exited_at=$(now_ms)
  wait "$1"
  code=$?
}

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
  within 5 eval 'screenshot "$name" && is_'"$look"' "$shot" "$geometry"'
}

# The shared memory segments that the process made, which are there as long as one side uses them.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid' | wc -l; }

saver_windows() { xwininfo -root -children | grep -c '"Zof"'; }
has_saver_windows() { [ "$(saver_windows)" -eq "$1" ]; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  started+=("$zof_pid")
}

# Starts a full-screen saver and waits until it covers the screen.
start_full_screen() {
  start_zof /s
  if ! within 5 has_saver_windows 1; then
    fail "no Zof window appeared: $(xwininfo -root -children | grep -v '^ *$' | tail -n 5)"
    return 1
  fi
  local geometry
  geometry=$(xwininfo -root -children | awk '/"Zof"/ { print $(NF - 1) }')
  [ "$geometry" = "$screen_geometry+0+0" ] || fail "the Zof window is $geometry, not $screen_geometry+0+0"
  becomes drawn "$screen_geometry+0+0" full-screen ||
    fail "the screen was not drawn (mean $(mean_of "$shot" "$screen_geometry+0+0")): $shot"
}

start_parent() {
  "$parent_window" >"$work/parent.out" 2>>"$work/parent.stderr" &
  parent_pid=$!
  started+=("$parent_pid")
  parent_id=
  within 5 eval '[ -s "$work/parent.out" ]' && parent_id=$(head -n 1 "$work/parent.out")
  [ -n "$parent_id" ] || fail "parent-window printed no id"
}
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
  await_exit "$zof_pid"
  wait "$input"
  if [ "$code" = 0 ]; then
    note "$what: exited 0, $((exited_at - before)) ms after the input"
  else
    fail "$what: exit code $code, not 0"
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

commands_that_cannot_run() {
  # Xlib sends ids in 32 bits: 2^32 more than the root's id would name the root.
  local root_id
  root_id=$(($(xwininfo -root | awk '/Window id:/ { print $4 }')))  # in decimal, as /p takes it
  local cases=(
    "255 /p 0"
    "255 /p 1"
    "255 /p $((4294967296 + root_id))"
    "255 /p 18446744073709551615"
    "255 /a"
    "255 /a 5"
    "255 /x"
  )
  local c expected arguments
  for c in "${cases[@]}"; do
    expected=${c%% *}
    arguments=${c#"$expected"}
    # shellcheck disable=SC2086
    timeout 5 "$zof" $arguments 2>"$work/refused.stderr"
    code=$?
    [ "$code" = "$expected" ] || fail "zof$arguments exited with $code, not $expected: $(cat "$work/refused.stderr")"
    [ -s "$work/refused.stderr" ] || fail "zof$arguments said nothing on stderr"
  done
  # Every mode needs a display, and says in one line that it has none.
  local without_display=(
    # environment                      | arguments
    "|/c"
    "|/s"
    "|/p $root_id"
    "XSCREENSAVER_WINDOW=$root_id|/s"
  )
  local environment
  for c in "${without_display[@]}"; do
    IFS='|' read -r environment arguments <<<"$c"
    # shellcheck disable=SC2086  # both are lists of words
    env DISPLAY= $environment timeout 5 "$zof" $arguments 2>"$work/refused.stderr"
    code=$?
    [ "$code" = 255 ] || fail "$environment zof $arguments without a display exited with $code, not 255"
    [ "$(wc -l <"$work/refused.stderr")" = 1 ] ||
      fail "$environment zof $arguments without a display said not one line: $(cat "$work/refused.stderr")"
  done
  XSCREENSAVER_WINDOW=0x timeout 5 "$zof" /s 2>/dev/null
  code=$?
  [ "$code" = 255 ] || fail "XSCREENSAVER_WINDOW=0x zof /s exited with $code, not 255"
}

second_full_screen_saver_raises_the_first() {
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
  start_parent || return
  becomes white "$parent_area" parent || fail "the parent window did not show: $shot"
  start_zof /p "$parent_id"
  if ! within 5 eval 'xwininfo -children -id "$parent_id" | grep -q "\"Zof\".*200x150+0+0"'; then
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

# A server of the case's own, which the case may end; `own_display` is its name, `own_server`
# its pid. The arguments go to Xvfb.
start_own_server() {
  : >"$work/own-display"
  Xvfb -displayfd 3 -screen 0 "${screen_geometry}x24" -wr -nolisten tcp "$@" \
    3>"$work/own-display" 2>>"$work/own-server.stderr" &
  own_server=$!
  started+=("$own_server")
  own_display=
  within 5 eval '[ -s "$work/own-display" ]' && own_display=:$(head -n 1 "$work/own-display")
  [ -n "$own_display" ] || fail "Xvfb $* named no display within 5 s"
}

# Starts zof in a mode of the table below on the current DISPLAY, its stderr in lost.stderr, and
# waits until it draws, or for the dialog until its window shows.
start_mode() {
  case $1 in
    preview | xscreensaver-window) start_parent || return ;;
  esac
  case $1 in
    full-screen) "$zof" /s 2>"$work/lost.stderr" & ;;
    preview) "$zof" /p "$parent_id" 2>"$work/lost.stderr" & ;;
    xscreensaver-window) XSCREENSAVER_WINDOW=$parent_id "$zof" /s 2>"$work/lost.stderr" & ;;
    dialog) "$zof" /c 2>"$work/lost.stderr" & ;;
  esac
  zof_pid=$!
  started+=("$zof_pid")
  case $1 in
    full-screen) becomes drawn "$screen_geometry+0+0" "$1-on-$DISPLAY" ;;
    preview | xscreensaver-window) becomes drawn "$parent_area" "$1-on-$DISPLAY" ;;
    dialog) within 10 eval '[ -n "$(xdotool search --name "^Screen saver\$" 2>/dev/null)" ]' ;;
  esac || fail "$1 on $DISPLAY showed nothing: ${shot:-no screenshot}"
}

# The X server going away mid-frame ends every mode as closing its window does: the saver stops
# its render thread before anything it draws with is freed, and exits 1 with one line; the
# dialog exits 1 as GTK ends it. Nothing crashes or aborts. The arguments go to each Xvfb.
losing_the_server_ends_every_mode_cleanly() {
  local cases=(
    # mode               | signal to the server
    "full-screen|KILL" "full-screen|TERM"
    "preview|KILL" "preview|TERM"
    "xscreensaver-window|KILL" "xscreensaver-window|TERM"
    "dialog|KILL" "dialog|TERM"
  )
  local c mode signal message
  for c in "${cases[@]}"; do
    IFS='|' read -r mode signal <<<"$c"
    start_own_server "$@" || continue
    local -x DISPLAY=$own_display
    start_mode "$mode" || continue
    # Waited for at once, so that the shell reports its death by a signal nowhere.
    { kill -"$signal" "$own_server" && wait "$own_server"; } 2>/dev/null
    await_exit "$zof_pid"
    message="zof: lost the connection to the X display '$own_display'"
    if [ "$code" = none ]; then
      fail "$mode: still running 5 s after the server got SIG$signal"
      kill -9 "$zof_pid" 2>/dev/null
    elif [ "$code" != 1 ]; then
      fail "$mode: exit code $code, not 1, after the server got SIG$signal: $(head -c 300 "$work/lost.stderr")"
    elif [ "$mode" != dialog ] && [ "$(cat "$work/lost.stderr")" != "$message" ]; then
      fail "$mode: after the server got SIG$signal, stderr was not \"$message\" but: $(head -c 300 "$work/lost.stderr")"
    else
      note "$mode: exited 1 when the server got SIG$signal"
    fi
  done
}

if [ "$ZOF_TEST_SERVER" = shared ]; then
  expect_server_extension yes
  full_screen_closes_on_a_move_of_more_than_four_pixels 1
  full_screen_closes_on_keys_and_buttons
  full_screen_closes_on_a_key_with_the_worst_settings
  commands_that_cannot_run
  second_full_screen_saver_raises_the_first
  preview_lives_in_its_parent_until_the_parent_ends
  xscreensaver_window_is_drawn_into_until_a_signal
  losing_the_server_ends_every_mode_cleanly
else
  expect_server_extension no
  full_screen_closes_on_a_move_of_more_than_four_pixels 0
  preview_lives_in_its_parent_until_the_parent_ends
  losing_the_server_ends_every_mode_cleanly -extension MIT-SHM
fi

if [ -s "$work/zof.stderr" ]; then
  fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
fi
[ "$failures" -eq 0 ] && note "all cases passed"
exit $((failures > 0))
