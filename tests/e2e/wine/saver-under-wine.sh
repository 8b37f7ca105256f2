#!/usr/bin/env bash
# Zof.scr as Windows runs it, under Wine on a virtual X screen of 1024 x 768: the full-screen
# saver and what closes it, a second start, the preview inside another program's window, and the
# exit codes of the other modes. Every wait has a deadline; a failure says what was seen and keeps
# a screenshot.
#   saver-under-wine.sh <Zof.scr> <zof-preview-parent.exe> <output folder>
# The output folder receives full-screen.png and preview.png, and failures/<case>.png.
set -uo pipefail
# shellcheck source=wine-setup.sh
. "$(dirname "$0")/wine-setup.sh"

[ $# -eq 3 ] || fail_setup "usage: saver-under-wine.sh <Zof.scr> <zof-preview-parent.exe> <output folder>"

# Outside the virtual X server: check the tools, then run this script again inside one.
if [ -z "${ZOF_WINE_INSIDE_XVFB:-}" ]; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  [ -f "$2" ] || fail_setup "no preview parent at $2: build the Windows target first (./dev build)"
  require_wine_and "xvfb xauth xdotool x11-utils imagemagick coreutils" \
    xvfb-run Xvfb xauth xdotool xwininfo import compare timeout
  export ZOF_WINE_INSIDE_XVFB=1
  exec timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

saver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
parent=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkdir -p "$3/failures"
output=$(cd "$3" && pwd)
failure_dir=$output/failures
rm -f "$output"/*.png "$failure_dir"/*.png

work=$(mktemp -d "${TMPDIR:-/tmp}/zof-wine-e2e.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all LANG=ja_JP.UTF-8
# A fresh prefix would otherwise stop to offer the Mono and Gecko installers.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
current_case=setup
# What went wrong, what the screen showed, and the screenshot, kept under the case's name.
fail() {
  failures=$((failures + 1))
  local shot
  shot=$failure_dir/$(tr -c 'A-Za-z0-9-' '-' <<<"$current_case" | sed 's/-*$//').png
  import -window root "$shot" 2>/dev/null
  echo "FAIL [$current_case]: $*" >&2
  echo "  top-level X windows of Wine's programs:" >&2
  xwininfo -root -tree 2>/dev/null | grep -F '.exe"' | grep -vF '"Default IME"' | sed 's/^ */    /' >&2
  echo "  screenshot: $shot" >&2
}
note() { echo "[$current_case] $*"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The saver's own window: its title is string resource 1, and a full-screen one covers the screen.
full_screen_windows() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Zof": ("zof.scr"' | grep -c ' 1024x768+0+0 '
}

wait_for_full_screen_window() {
  local deadline=$(($(now_ms) + 15000))
  while [ "$(full_screen_windows)" -lt 1 ]; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Waits at most `seconds` for the process to end; its status in $exit_status, the time it took
# in $exit_ms, when it ended in $exit_at. False when it is still running.
wait_for_exit() {
  local pid=$1 seconds=$2 start
  start=$(now_ms)
  local deadline=$((start + seconds * 1000))
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(now_ms)" -ge "$deadline" ]; then return 1; fi
    sleep 0.01
  done
  exit_at=$(now_ms)
  exit_ms=$((exit_at - start))
  wait "$pid"
  exit_status=$?
}

start_saver() {
  "$wine" "$saver" "$@" &
  saver_pid=$!
}

# Ends a saver that a failed case left running, so that the next case starts on a clear screen.
stop_saver() {
  if kill -0 "$saver_pid" 2>/dev/null; then
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  fi
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

current_case="new Wine prefix"
start=$(now_ms)
if ! "$wine" wineboot -i >"$work/wineboot.log" 2>&1; then
  cat "$work/wineboot.log" >&2
  fail_setup "wineboot -i failed"
fi
# Xvfb runs no window manager, and Wine waits up to 2 s for one to withdraw each managed window
# that it hides; unmanaged windows keep that wait out of the exit latency measured below.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
  fail_setup "cannot make Wine's windows unmanaged"
note "ready in $(($(now_ms) - start)) ms"

# --- The full-screen saver composes frames over the whole screen.
current_case="full screen shows frames"
xdotool mousemove 500 400
import -window root "$work/desktop.png"
start_saver /s
if ! wait_for_full_screen_window; then
  fail "no 1024x768 window titled Zof at +0+0 within 15 s"
else
  sleep 1
  import -window root "$work/frame-a.png"
  sleep 1
  import -window root "$work/frame-b.png"
  total=$((1024 * 768))
  changed=$(differing_pixels "$work/desktop.png" "$work/frame-a.png")
  moved=$(differing_pixels "$work/frame-a.png" "$work/frame-b.png")
  note "pixels that differ from the desktop: $changed of $total; between two screenshots 1 s apart: $moved"
  [ "$changed" -gt 0 ] 2>/dev/null || fail "the screen still shows the desktop"
  [ "$moved" -gt 0 ] 2>/dev/null || fail "the picture did not change within 1 s: no frames are being drawn"
  cp "$work/frame-a.png" "$output/full-screen.png"
fi
xdotool key Escape
wait_for_exit "$saver_pid" 5 || fail "Escape did not end the saver within 5 s"
stop_saver

# --- What closes the full-screen saver, and what does not. The cursor starts at (500, 400).
cases=(
  # name                              | xdotool command        | closes?
  "cursor 1+3 = 4 pixels away|mousemove_relative 1 3|no"
  "cursor 4+0 = 4 pixels away|mousemove_relative -- -4 0|no"
  "cursor 2+3 = 5 pixels away|mousemove_relative 2 3|yes"
  "cursor 3+2 = 5 pixels up and left|mousemove_relative -- -3 -2|yes"
  "a key|key a|yes"
  "the left button|click 1|yes"
  "the right button|click 3|yes"
  "the middle button|click 2|yes"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name action closes <<<"$entry"
  current_case="full screen, $name"
  xdotool mousemove 500 400
  start_saver /s
  if ! wait_for_full_screen_window; then
    fail "the saver's window did not appear within 15 s"
    stop_saver
    continue
  fi
  sleep 0.5
  input_at=$(now_ms)
  # In the background, since xdotool stays on after it has sent its input (100 ms after a
  # click), and waiting for it first would count that time as the saver's.
  # shellcheck disable=SC2086  # the action is a list of words
  xdotool $action &
  input_pid=$!
  if [ "$closes" = yes ]; then
    if wait_for_exit "$saver_pid" 5; then
      note "closed; the process ended $((exit_at - input_at)) ms after the input was sent, status $exit_status"
      [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
    else
      fail "still running 5 s after the input"
    fi
  else
    sleep 1.5
    if ! kill -0 "$saver_pid" 2>/dev/null; then
      fail "the saver closed"
    elif [ "$(full_screen_windows)" -ne 1 ]; then
      fail "the saver runs but its window is gone"
    else
      note "still running 1.5 s later"
      xdotool key a
      wait_for_exit "$saver_pid" 5 || fail "a key did not end it afterwards"
    fi
  fi
  wait "$input_pid"
  stop_saver
done

# --- The largest counts a hand-edited file can hold, with the lines packed tightest, make frames
# of a second under Wine; closing gives up the frame under way instead of waiting for its end.
current_case="full screen with the worst settings, a key"
worst_settings=$WINEPREFIX/drive_c/windows/KivScrSvr.ini
printf '[KivScrnSvr]\r\nLineNum=10000\r\nLineDist=1\r\nCircleNum=10000\r\nStarNum=10000\r\nGStarNum=10000\r\n' \
  >"$worst_settings"
xdotool mousemove 500 400
start_saver /s
if wait_for_full_screen_window; then
  sleep 2
  input_at=$(now_ms)
  xdotool key a &
  input_pid=$!
  if wait_for_exit "$saver_pid" 5; then
    note "closed; the process ended $((exit_at - input_at)) ms after the key was sent, status $exit_status"
    [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
  else
    fail "still running 5 s after the key"
  fi
  wait "$input_pid"
else
  fail "the saver's window did not appear within 15 s"
fi
stop_saver
rm -f "$worst_settings"

# --- A second full-screen start hands over to the running saver and ends.
current_case="second full-screen start"
xdotool mousemove 500 400
start_saver /s
first_pid=$saver_pid
if wait_for_full_screen_window; then
  start_saver /s
  if wait_for_exit "$saver_pid" 10; then
    note "the second start ended after $exit_ms ms with status $exit_status"
    [ "$exit_status" -eq 0 ] || fail "the second start ended with status $exit_status, not 0"
  else
    fail "the second start still runs after 10 s"
    stop_saver
  fi
  windows=$(full_screen_windows)
  note "saver windows on the screen: $windows"
  [ "$windows" -eq 1 ] || fail "$windows full-screen saver windows, not 1"
  kill -0 "$first_pid" 2>/dev/null || fail "the first saver ended"
else
  fail "the first saver's window did not appear within 15 s"
fi
saver_pid=$first_pid
xdotool key a
wait_for_exit "$saver_pid" 5 || fail "a key did not end the first saver"
stop_saver

# --- The preview lives inside the given window, ignores input and ends with it.
current_case="preview inside a window"
"$wine" "$parent" 6 >"$work/parent.out" 2>/dev/null &
parent_pid=$!
deadline=$(($(now_ms) + 15000))
until [ -s "$work/parent.out" ] || [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.05; done
window=$(head -n 1 "$work/parent.out" | tr -d '\r')
if ! [[ $window =~ ^[0-9]+$ ]]; then
  fail "the preview parent printed no window handle within 15 s: '$window'"
else
  started=$(now_ms)
  start_saver /p "$window"
  sleep 1.5
  xdotool mousemove 150 150 sleep 0.2 mousemove 200 200 key a click 1
  sleep 1
  if kill -0 "$saver_pid" 2>/dev/null; then
    note "still running after a key, a click and a 100-pixel cursor movement over it"
  else
    fail "input closed the preview"
  fi
  import -window root "$output/preview.png"
  # The child's area is 200 x 150 at (100, 100) on the screen.
  black=$(convert "$output/preview.png" -crop 200x150+100+100 +repage -fill white +opaque black \
    -format '%[fx:round(w*h*(1-mean))]' info: 2>/dev/null)
  note "black pixels in the preview area: ${black:-?} of 30000 (not judged: Wine 8 does not show" \
    "drawing into a child window whose top-level window belongs to another process)"
  if wait_for_exit "$saver_pid" 15; then
    destroying_at=$(sed -n 's/^destroying at \([0-9]*\).*/\1/p' "$work/parent.out")
    if [ -z "$destroying_at" ]; then
      fail "ended $((exit_at - started)) ms after it started, but the parent did not say when it destroyed its window"
    else
      note "ended $((exit_at - destroying_at)) ms after the parent began destroying its window" \
        "($((exit_at - started)) ms after it started), status $exit_status"
    fi
    [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
  else
    fail "still running 15 s after it started, though the parent goes after 6 s"
  fi
  wait_for_exit "$parent_pid" 10 || fail "the preview parent did not end"
  child=$(grep '^child ' "$work/parent.out" | tr -d '\r')
  note "the parent saw: ${child:-no child window}"
  [ "$child" = "child class=ZofScreenSaverWindow rect=0,0,200,150 visible=1 process=other" ] ||
    fail "the preview is not one visible child of another process filling the 200 x 150 client area"
fi
stop_saver
kill "$parent_pid" 2>/dev/null

# --- Modes that end at once. Wine hands the low 8 bits of the exit code to the shell: -1 is 255.
exit_cases=(
  # name                               | arguments  | status
  "preview without a window|/p 0|255"
  "preview of a window that does not exist|/p 12345|255"
  "password change|/a|255"
  "password change with a window|/a 123|255"
  "an unknown letter|/x|255"
)
for entry in "${exit_cases[@]}"; do
  IFS='|' read -r name arguments expected <<<"$entry"
  current_case="$name ($arguments)"
  # shellcheck disable=SC2086  # the arguments are a list of words
  start_saver $arguments
  if wait_for_exit "$saver_pid" 20; then
    note "status $exit_status after $exit_ms ms"
    [ "$exit_status" -eq "$expected" ] || fail "status $exit_status, not $expected"
  else
    fail "still running after 20 s"
    stop_saver
  fi
done

# --- The configuration modes show dialog 2003 until it is closed; the settings file lives in the
# prefix's Windows directory.
settings_file=$WINEPREFIX/drive_c/windows/KivScrSvr.ini
dialog_window() { xdotool search --name '^Screen saver$' 2>/dev/null | head -n 1; }
wait_for_dialog() {
  local deadline=$(($(now_ms) + 20000))
  dialog=
  until dialog=$(dialog_window) && [ -n "$dialog" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
  sleep 0.5  # the controls are drawn after the window appears
}
dialog_cases=(
  # name                                                | arguments | keys           | file afterwards
  "configuration, Escape|/c|Escape|none"
  "configuration owned by a window that does not exist, Escape|/c:12345|Escape|none"
  "no arguments, Escape||Escape|none"
  "configuration, a line count typed and Enter|/c|End BackSpace BackSpace 4 2 Return|LineNum=42"
)
for entry in "${dialog_cases[@]}"; do
  IFS='|' read -r name arguments keys after <<<"$entry"
  current_case="$name"
  rm -f "$settings_file"
  # shellcheck disable=SC2086  # the arguments are a list of words
  start_saver $arguments
  if ! wait_for_dialog; then
    fail "no window titled 'Screen saver' within 20 s"
    stop_saver
    continue
  fi
  [ -f "$output/dialog.png" ] || import -window "$dialog" "$output/dialog.png"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  # shellcheck disable=SC2086  # the keys are a list of words
  xdotool key --delay 100 $keys
  if wait_for_exit "$saver_pid" 10; then
    note "closed by '$keys', status $exit_status"
    [ "$exit_status" -eq 0 ] || fail "status $exit_status, not 0"
  else
    fail "the dialog is still open 10 s after '$keys'"
    stop_saver
  fi
  if [ "$after" = none ]; then
    [ ! -f "$settings_file" ] || fail "the dialog wrote $settings_file"
  elif ! tr -d '\r' <"$settings_file" 2>/dev/null | grep -qx "$after"; then
    fail "$settings_file does not hold $after: $(cat "$settings_file" 2>/dev/null)"
  fi
done

# An out-of-range line count brings up the range message; the dialog stays open and writes
# nothing, and Escape then closes it.
current_case="configuration, a line count out of range"
rm -f "$settings_file"
start_saver /c
if wait_for_dialog; then
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --delay 100 End BackSpace BackSpace 3 0 0 Return
  deadline=$(($(now_ms) + 10000))
  until message=$(xdotool search --name '^Caution$' 2>/dev/null | head -n 1) && [ -n "$message" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  if [ -z "$message" ]; then
    fail "no message box titled 'Caution' within 10 s of OK with 300 lines"
  else
    import -window root "$output/range-message.png" 2>/dev/null
    note "the range message appeared"
    [ ! -f "$settings_file" ] || fail "the dialog wrote $settings_file with 300 lines"
    xdotool windowfocus --sync "$message" 2>/dev/null
    xdotool key Return
    sleep 0.5
    [ -n "$(dialog_window)" ] || fail "the dialog closed after the range message"
    dialog=$(dialog_window)
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key Escape
  fi
  if wait_for_exit "$saver_pid" 10; then
    [ "$exit_status" -eq 0 ] || fail "status $exit_status, not 0"
  else
    fail "the dialog is still open 10 s after Escape"
    stop_saver
  fi
  [ ! -f "$settings_file" ] || fail "the dialog wrote $settings_file"
else
  fail "no window titled 'Screen saver' within 20 s"
  stop_saver
fi

if [ "$failures" -eq 0 ]; then
  echo "Zof.scr under Wine: all cases passed"
else
  echo "Zof.scr under Wine: $failures failures; screenshots in $failure_dir" >&2
fi
exit $((failures > 0))
