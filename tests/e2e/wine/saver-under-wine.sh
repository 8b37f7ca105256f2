#!/usr/bin/env bash
# Zof.scr as Windows runs it, under Wine on a virtual X screen of 1024 x 768: the full-screen
# saver and what closes it, also on the worst settings a file can hold, a second start, the
# preview inside another program's window and its refusal of the desktop's, and the exit codes
# of the other modes. Every wait has a deadline; a failure says what was seen and keeps a
# screenshot.
#   saver-under-wine.sh <Zof.scr> <zof-preview-parent.exe> <output folder>
# The output folder receives full-screen.png and preview.png, and failures/<case>.png.
set -uo pipefail
# shellcheck source=../../lib/wine.sh
. "$(dirname "$0")/../../lib/wine.sh"

[ $# -eq 3 ] || fail_setup "usage: saver-under-wine.sh <Zof.scr> <zof-preview-parent.exe> <output folder>"
if ! inside_xvfb; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  [ -f "$2" ] || fail_setup "no preview parent at $2: build the Windows target first (./dev build)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth xdotool xwininfo import compare convert timeout
rerun_under_xvfb --seconds 150 1024x768 -- "$@"

saver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
parent=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkdir -p "$3/failures"
output=$(cd "$3" && pwd)
failure_dir=$output/failures
rm -f "$output"/*.png "$failure_dir"/*.png

make_work_folder zof-wine-e2e
# Wine shows the dialog's Japanese texts only under a Japanese UTF-8 locale.
export LANG=ja_JP.UTF-8
fresh_wine_prefix

# The saver's own window: its title is string resource 1, and a full-screen one covers the screen.
full_screen_windows() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Zof": ("zof.scr"' | grep -c ' 1024x768+0+0 '
}
has_full_screen_window() { [ "$(full_screen_windows)" -ge 1 ]; }

saver_pid=
start_saver() {
  "$wine" "$saver" "$@" &
  saver_pid=$!
}

# Starts the full-screen saver and waits for its window. Under load Wine may still know the
# window of the saver that the case before closed, for a moment after that process ended; a new
# saver that finds it hands over to it and ends at once with status 0, as it should. Such a start
# is made again, twice at most, and noted.
start_full_screen_saver() {
  local attempt
  for attempt in 1 2 3; do
    start_saver /s
    wait_until "$patience_ms" eval 'has_full_screen_window || ! running "$saver_pid"' || return 1
    has_full_screen_window && return 0
    wait "$saver_pid" || return 1
    note "start $attempt ended at once with status 0, finding a saver that had just ended"
  done
  return 1
}

# Ends a saver that a failed case left running, so that the next case starts on a clear screen.
stop_saver() {
  if running "$saver_pid"; then
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  fi
  return 0
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The full-screen saver composes frames over the whole screen.
full_screen_shows_frames() {
  xdotool mousemove 500 400
  import -window root "$work/desktop.png"
  if ! start_full_screen_saver; then
    fail "no 1024x768 window titled Zof at +0+0 within $patience_text"
  else
    # A frame covers the desktop, and a later one changes the picture, each within the tests'
    # patience.
    local total=$((1024 * 768)) changed=0 moved=0
    wait_until "$patience_ms" eval 'import -window root "$work/frame-a.png" &&
      changed=$(differing_pixels "$work/desktop.png" "$work/frame-a.png") && [ "$changed" -gt 0 ] 2>/dev/null'
    wait_until "$patience_ms" eval 'import -window root "$work/frame-b.png" &&
      moved=$(differing_pixels "$work/frame-a.png" "$work/frame-b.png") && [ "$moved" -gt 0 ] 2>/dev/null'
    note "pixels that differ from the desktop: $changed of $total; between two later screenshots: $moved"
    [ "$changed" -gt 0 ] 2>/dev/null || fail "the screen still shows the desktop after $patience_text"
    [ "$moved" -gt 0 ] 2>/dev/null || fail "the picture did not change within $patience_text: no frames are being drawn"
    cp "$work/frame-a.png" "$output/full-screen.png"
  fi
  xdotool key Escape
  wait_for_exit "$saver_pid" 5000 || fail "Escape did not end the saver within 5 s"
  stop_saver
}

# What closes the full-screen saver, and what does not. The cursor starts at (500, 400).
#   full_screen_after <xdotool command> <closes: yes or no>
full_screen_after() {
  local action=$1 closes=$2 input_at input_pid
  xdotool mousemove 500 400
  if ! start_full_screen_saver; then
    fail "the saver's window did not appear within $patience_text"
    stop_saver
    return
  fi
  sleep 0.5
  input_at=$(now_ms)
  # In the background, since xdotool stays on after it has sent its input (100 ms after a
  # click), and waiting for it first would count that time as the saver's.
  # shellcheck disable=SC2086  # the action is a list of words
  xdotool $action &
  input_pid=$!
  if [ "$closes" = yes ]; then
    if wait_for_exit "$saver_pid" 5000; then
      note "closed; the process ended $((exited_at - input_at)) ms after the input was sent, status $exit_status"
      [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
    else
      fail "still running 5 s after the input"
    fi
  else
    sleep 1.5
    if ! running "$saver_pid"; then
      fail "the saver closed"
    elif [ "$(full_screen_windows)" -ne 1 ]; then
      fail "the saver runs but its window is gone"
    else
      note "still running 1.5 s later"
      xdotool key a
      wait_for_exit "$saver_pid" 5000 || fail "a key did not end it afterwards"
    fi
  fi
  wait "$input_pid"
  stop_saver
}
closing_cases=(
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

# The largest counts a hand-edited file can hold, with the lines packed tightest, make frames of
# a second under Wine; closing gives up the frame under way instead of waiting for its end. The
# file is the one that older savers kept for everyone in the Windows directory.
full_screen_with_the_worst_settings_closes_on_a_key() {
  local worst_settings=$WINEPREFIX/drive_c/windows/KivScrSvr.ini input_at input_pid
  printf '[KivScrnSvr]\r\nLineNum=10000\r\nLineDist=1\r\nCircleNum=10000\r\nStarNum=10000\r\nGStarNum=10000\r\n' \
    >"$worst_settings"
  xdotool mousemove 500 400
  if start_full_screen_saver; then
    sleep 2
    input_at=$(now_ms)
    xdotool key a &
    input_pid=$!
    if wait_for_exit "$saver_pid" 5000; then
      note "closed; the process ended $((exited_at - input_at)) ms after the key was sent, status $exit_status"
      [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
    else
      fail "still running 5 s after the key"
    fi
    wait "$input_pid"
  else
    fail "the saver's window did not appear within $patience_text"
  fi
  stop_saver
  rm -f "$worst_settings"
}

# A second full-screen start hands over to the running saver and ends.
second_full_screen_start() {
  xdotool mousemove 500 400
  local first_pid windows
  if start_full_screen_saver; then
    first_pid=$saver_pid
    start_saver /s
    if wait_for_exit "$saver_pid" 10000; then
      note "the second start ended after $exit_ms ms with status $exit_status"
      [ "$exit_status" -eq 0 ] || fail "the second start ended with status $exit_status, not 0"
    else
      fail "the second start still runs after 10 s"
      stop_saver
    fi
    windows=$(full_screen_windows)
    note "saver windows on the screen: $windows"
    [ "$windows" -eq 1 ] || fail "$windows full-screen saver windows, not 1"
    running "$first_pid" || fail "the first saver ended"
    saver_pid=$first_pid
  else
    fail "the first saver's window did not appear within $patience_text"
  fi
  xdotool key a
  wait_for_exit "$saver_pid" 5000 || fail "a key did not end the first saver"
  stop_saver
}

# The preview lives inside the given window, ignores input and ends with it, whether the window
# follows /p as a word of its own or after a colon.
#   preview_inside_a_window <separator: " " or ":">
preview_inside_a_window() {
  local separator=$1
  start_writing "$work/parent.out" "$wine" "$parent" 6 2>/dev/null
  local parent_pid=$started_pid window started black destroying_at child
  # The handle comes once the window is up, which a loaded machine may take long to reach.
  wait_until "$patience_ms" eval '[ -s "$work/parent.out" ] || ! running "$parent_pid"'
  window=$(head -n 1 "$work/parent.out" | tr -d '\r')
  if ! [[ $window =~ ^[0-9]+$ ]]; then
    if running "$parent_pid"; then
      fail "the preview parent printed no window handle within $patience_text: '$window'"
    else
      fail "the preview parent ended before it printed a window handle: '$window'"
    fi
    kill "$parent_pid" 2>/dev/null
    return
  fi
  started=$(now_ms)
  if [ "$separator" = : ]; then start_saver "/p:$window"; else start_saver /p "$window"; fi
  sleep 1.5
  xdotool mousemove 150 150 sleep 0.2 mousemove 200 200 key a click 1
  sleep 1
  if running "$saver_pid"; then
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
  if wait_for_exit "$saver_pid" 15000; then
    destroying_at=$(sed -n 's/^destroying at \([0-9]*\).*/\1/p' "$work/parent.out")
    if [ -z "$destroying_at" ]; then
      fail "ended $((exited_at - started)) ms after it started, but the parent did not say when it destroyed its window"
    else
      note "ended $((exited_at - destroying_at)) ms after the parent began destroying its window" \
        "($((exited_at - started)) ms after it started), status $exit_status"
    fi
    [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status, not 0"
  else
    fail "still running 15 s after it started, though the parent goes after 6 s"
  fi
  wait_for_exit "$parent_pid" 10000 || fail "the preview parent did not end"
  child=$(grep '^child ' "$work/parent.out" | tr -d '\r')
  note "the parent saw: ${child:-no child window}"
  [ "$child" = "child class=ZofScreenSaverWindow rect=0,0,200,150 visible=1 process=other" ] ||
    fail "the preview is not one visible child of another process filling the 200 x 150 client area"
  stop_saver
  kill "$parent_pid" 2>/dev/null
  return 0
}

# Modes that end at once. Wine hands the low 8 bits of the exit code to the shell: -1 is 255.
#   ends_at_once <expected status> [argument...]
ends_at_once() {
  local expected=$1
  shift
  start_saver "$@"
  if wait_for_exit "$saver_pid" 20000; then
    note "status $exit_status after $exit_ms ms"
    [ "$exit_status" -eq "$expected" ] || fail "status $exit_status, not $expected"
  else
    fail "still running after 20 s"
    stop_saver
  fi
}
exit_cases=(
  # name                               | arguments  | status
  "preview without a window|/p 0|255"
  "preview without a window after a colon|/p:0|255"
  "preview of a window that does not exist|/p 12345|255"
  "password change|/a|255"
  "password change with a window|/a 123|255"
  "an unknown letter|/x|255"
)

# No input ends a preview, so one in the desktop window, or in any window whose client area
# takes the whole virtual screen, would cover the screen for good: both are refused as parents.
preview_in_the_desktop_window() {
  local desktop
  desktop=$("$wine" "$parent" 0 --desktop 2>/dev/null | tr -d '\r')
  [[ $desktop =~ ^[0-9]+$ ]] ||
    { fail "the preview parent printed no desktop handle: '$desktop'"; return; }
  note "GetDesktopWindow() is $desktop"
  ends_at_once 255 /p "$desktop"
}
preview_in_a_window_over_the_whole_screen() {
  start_writing "$work/screen-parent.out" "$wine" "$parent" 60 --screen 2>/dev/null
  local parent_pid=$started_pid window
  wait_until "$patience_ms" eval '[ -s "$work/screen-parent.out" ] || ! running "$parent_pid"'
  window=$(head -n 1 "$work/screen-parent.out" | tr -d '\r')
  if [[ $window =~ ^[0-9]+$ ]]; then
    ends_at_once 255 /p "$window"
  else
    fail "the preview parent printed no window handle: '$window'"
  fi
  kill "$parent_pid" 2>/dev/null
  wait "$parent_pid" 2>/dev/null
  return 0
}

# The configuration modes show dialog 2003 until it is closed; the settings that OK saves are
# the user's own.
settings_file=$(windows_folder APPDATA)/Zof/KivScrSvr.ini
[ "$settings_file" != /Zof/KivScrSvr.ini ] || fail_setup "Wine names no APPDATA folder"
dialog_window() { xdotool search --name '^Screen saver$' 2>/dev/null | head -n 1; }
dialog=
has_dialog() { dialog=$(dialog_window) && [ -n "$dialog" ]; }
wait_for_dialog() {
  wait_until 20000 has_dialog || return 1
  sleep 0.5  # the controls are drawn after the window appears
}

#   dialog_closed_by "<keys>" <settings line afterwards, or none> [argument...]
dialog_closed_by() {
  local keys=$1 after=$2
  shift 2
  rm -f "$settings_file"
  start_saver "$@"
  if ! wait_for_dialog; then
    fail "no window titled 'Screen saver' within 20 s"
    stop_saver
    return
  fi
  [ -f "$output/dialog.png" ] || import -window "$dialog" "$output/dialog.png"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  # shellcheck disable=SC2086  # the keys are a list of words
  xdotool key --delay 100 $keys
  if wait_for_exit "$saver_pid" 10000; then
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
}
dialog_cases=(
  # name                                                | arguments | keys           | file afterwards
  "configuration, Escape|/c|Escape|none"
  "configuration owned by a window that does not exist, Escape|/c:12345|Escape|none"
  "no arguments, Escape||Escape|none"
  "configuration, a line count typed and Enter|/c|End BackSpace BackSpace 4 2 Return|LineNum=42"
)

# An out-of-range line count brings up the range message; the dialog stays open and writes
# nothing, and Escape then closes it.
message=
has_message() { message=$(xdotool search --name '^Caution$' 2>/dev/null | head -n 1) && [ -n "$message" ]; }
configuration_a_line_count_out_of_range() {
  rm -f "$settings_file"
  start_saver /c
  if ! wait_for_dialog; then
    fail "no window titled 'Screen saver' within 20 s"
    stop_saver
    return
  fi
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --delay 100 End BackSpace BackSpace 3 0 0 Return
  if ! wait_until 10000 has_message; then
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
  if wait_for_exit "$saver_pid" 10000; then
    [ "$exit_status" -eq 0 ] || fail "status $exit_status, not 0"
  else
    fail "the dialog is still open 10 s after Escape"
    stop_saver
  fi
  [ ! -f "$settings_file" ] || fail "the dialog wrote $settings_file"
}

# The dialog's labels read under any system locale: under C.UTF-8 it shows what it shows under
# ja_JP.UTF-8, but for its caption, whose font Wine chooses by the locale, and the caret. Labels
# in another font, as '?' or as boxes, would differ in thousands of pixels.
#   dialog_under <locale> <screenshot>
dialog_under() {
  LANG=$1 start_saver /c
  if ! wait_for_dialog; then
    fail "no window titled 'Screen saver' within 20 s under $1"
    stop_saver
    return 1
  fi
  import -window "$dialog" "$2"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Escape
  wait_for_exit "$saver_pid" 10000 || fail "the dialog under $1 did not close on Escape"
  stop_saver
}
dialog_labels_read_under_any_locale() {
  dialog_under ja_JP.UTF-8 "$work/dialog-ja.png" && dialog_under C.UTF-8 "$work/dialog-c.png" ||
    return 0
  cp "$work/dialog-c.png" "$output/dialog-c-utf8.png"
  local part
  for part in ja c; do
    convert "$work/dialog-$part.png" -gravity south -crop 100%x85%+0+0 +repage "$work/body-$part.png"
  done
  local differing
  differing=$(differing_pixels "$work/body-ja.png" "$work/body-c.png")
  note "$differing pixels below the caption differ between ja_JP.UTF-8 and C.UTF-8"
  [ "$differing" -lt 100 ] 2>/dev/null ||
    fail "the dialog under C.UTF-8 differs from the one under ja_JP.UTF-8 in $differing pixels: its labels do not read"
}

# The message boxes read under any system locale as the dialog's labels do: the range message
# "Caution" and the "Error" of a save that failed show, below their captions, the same pixels
# under C.UTF-8 and zh_CN.UTF-8 as under ja_JP.UTF-8, OK button included. Wine's message font
# shows no Japanese outside ja_JP, so boxes there would differ in hundreds of pixels.
#   message_box_under <locale> <title> <shot> <key>...
message_box_under() {
  local locale=$1 title=$2 shot=$3 box
  shift 3
  LANG=$locale start_saver /c
  if ! wait_for_dialog; then
    fail "no window titled 'Screen saver' within 20 s under $locale"
    stop_saver
    return 1
  fi
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --delay 100 "$@"
  if ! wait_until 10000 eval 'box=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$box" ]'; then
    fail "no message box titled '$title' within 10 s under $locale"
    stop_saver
    return 1
  fi
  sleep 0.5  # the controls are drawn after the window appears
  import -window "$box" "$shot"
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  wait_until 5000 eval '! xdotool search --name "^$title\$" >/dev/null 2>&1' ||
    fail "the box '$title' under $locale did not close on Enter"
  dialog=$(dialog_window)
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Escape
  wait_for_exit "$saver_pid" 10000 || fail "the dialog under $locale did not close on Escape"
  stop_saver
}
message_locales=(ja_JP.UTF-8 C.UTF-8 zh_CN.UTF-8)
message_cases=(
  # name       | title   | what brings it up
  "range|Caution|the line count 300 and OK"
  "not-saved|Error|a file where the settings' folder goes, and OK"
)
message_boxes_read_under_any_locale() {
  local locale name title why keys shot differing settings_folder
  settings_folder=$(dirname "$settings_file")
  for locale in "${message_locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${locale%.UTF-8}\.utf-\?8" ||
      fail_setup "the locale $locale is missing (./dev generates it with locale-gen)"
  done
  for entry in "${message_cases[@]}"; do
    IFS='|' read -r name title why <<<"$entry"
    for locale in "${message_locales[@]}"; do
      rm -rf "$settings_folder"
      if [ "$name" = not-saved ]; then
        echo "not a folder" >"$settings_folder"
        keys=(Return)
      else
        keys=(End BackSpace BackSpace 3 0 0 Return)
      fi
      shot=$work/message-$name-$locale.png
      message_box_under "$locale" "$title" "$shot" "${keys[@]}" || continue
      [ "$locale" = ja_JP.UTF-8 ] && cp "$shot" "$output/message-$name.png"
      convert "$shot" -gravity south -crop 100%x80%+0+0 +repage "$work/message-body-$name-$locale.png"
    done
    rm -rf "$settings_folder"
    for locale in "${message_locales[@]:1}"; do
      [ -f "$work/message-body-$name-$locale.png" ] && [ -f "$work/message-body-$name-ja_JP.UTF-8.png" ] ||
        continue
      differing=$(differing_pixels "$work/message-body-$name-ja_JP.UTF-8.png" "$work/message-body-$name-$locale.png")
      note "'$title' ($why): $differing pixels below the caption differ between ja_JP.UTF-8 and $locale"
      [ "$differing" -lt 20 ] 2>/dev/null ||
        fail "the box '$title' under $locale differs from the one under ja_JP.UTF-8 in $differing pixels: its text does not read"
    done
  done
}

run_case full_screen_shows_frames
for entry in "${closing_cases[@]}"; do
  IFS='|' read -r name action closes <<<"$entry"
  run_named_case "full screen, $name" full_screen_after "$action" "$closes"
done
run_named_case "full screen with the worst settings, a key" full_screen_with_the_worst_settings_closes_on_a_key
run_case second_full_screen_start
run_named_case "preview inside a window, /p HWND" preview_inside_a_window " "
run_named_case "preview inside a window, /p:HWND" preview_inside_a_window :
for entry in "${exit_cases[@]}"; do
  IFS='|' read -r name arguments expected <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are a list of words
  run_named_case "$name ($arguments)" ends_at_once "$expected" $arguments
done
run_case preview_in_the_desktop_window
run_case preview_in_a_window_over_the_whole_screen
for entry in "${dialog_cases[@]}"; do
  IFS='|' read -r name arguments keys after <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are a list of words
  run_named_case "$name" dialog_closed_by "$keys" "$after" $arguments
done
run_named_case "configuration, a line count out of range" configuration_a_line_count_out_of_range
run_case dialog_labels_read_under_any_locale
run_case message_boxes_read_under_any_locale
[ "$failures" -eq 0 ] || echo "screenshots of the failures in $failure_dir" >&2
finish_cases
