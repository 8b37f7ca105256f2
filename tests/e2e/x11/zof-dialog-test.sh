#!/usr/bin/env bash
# zof's configuration dialog on an X server, worked from outside as a user works it: a value
# typed and OK, a value out of range and the message about it, Cancel and Escape, a click on a
# radio button, Tab and the arrows, the window it is transient for, and the three commands that
# open it. The settings file is checked after each.
#   zof-dialog-test.sh ZOF PARENT_WINDOW
set -uo pipefail
zof=$1
parent_window=$2

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run xdotool xprop import
# Without -noreset the server resets whenever its last client leaves, as it does between two
# cases here, and refuses the connections that come in meanwhile.
rerun_under_xvfb --seconds 150 1024x768 -noreset -- "$@"

make_work_folder zof-dialog
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
settings=$ZOF_CONFIG_DIR/KivScrSvr.ini
shot_count=0
describe_failure() {
  shot_count=$((shot_count + 1))
  local shot=$work/failure-$shot_count.png
  import -window root "$shot" 2>/dev/null
  echo "windows with a name: $(xdotool search --name '.' getwindowname %@ 2>/dev/null | tr '\n' ',')"
  echo "screenshot: $shot"
}
stopped() { ! running "$1"; }

# The one shown window whose name is exactly `name`, in `found`.
found=
window_named() {
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}
no_window_named() { ! window_named "$1"; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}

# Starts zof with the arguments and waits for its dialog; the window id goes to `dialog`.
dialog=
open_dialog() {
  start_zof "$@"
  if ! wait_until 10000 window_named "Screen saver"; then
    fail "zof $* showed no window named 'Screen saver'"
    return 1
  fi
  dialog=$found
  xdotool windowfocus "$dialog" 2>/dev/null
  # Keys go where the pointer is when no window manager gives out the focus.
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  dialog_x=$X dialog_y=$Y dialog_width=$WIDTH dialog_height=$HEIGHT
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 2))
}

# A point of the dialog, given in the template's dialog units.
click_at_units() {
  xdotool mousemove $((dialog_x + $1 * dialog_width / 245)) $((dialog_y + $2 * dialog_height / 303)) click 1
}

# Waits for zof to end and checks its exit code.
expect_exit_0() {
  if ! wait_until 10000 stopped "$zof_pid"; then
    fail "zof is still running 10 s after $1"
    kill -9 "$zof_pid" 2>/dev/null
    return 1
  fi
  wait "$zof_pid"
  local code=$?
  [ "$code" = 0 ] || fail "zof exited with $code after $1, not 0"
}

keys() { xdotool key --delay 50 "$@"; }

settings_hold() {
  local line
  for line in "$@"; do
    grep -qxF "$line" "$settings" 2>/dev/null || fail "$settings does not hold $line: $(cat "$settings" 2>/dev/null)"
  done
}

defaults_but_line_count=(
  "[KivScrnSvr]" "LineNum=42" "LineDist=10" "CircleNum=5" "BackType=4" "StarSpeed=2"
  "StarNum=10" "FireSpeed=2" "GStarSpeed=2" "GStarNum=10"
)

unchanged() {
  cmp -s "$settings" "$work/saved.ini" || fail "the settings file changed: $(cat "$settings" 2>/dev/null)"
}

# The first tab stop, the line count, has the focus and its text selected when the dialog opens.
# The file it saves is the one the later cases expect to stay as it is.
a_line_count_typed_then_enter() {
  if open_dialog /c; then
    import -window "$dialog" "$work/dialog.png" 2>/dev/null
    keys 4 2 Return
    expect_exit_0 "Enter"
    settings_hold "${defaults_but_line_count[@]}"
    [ "$(grep -c '=' "$settings" 2>/dev/null)" = 9 ] || fail "$settings holds not nine keys: $(cat "$settings")"
  fi
  cp "$settings" "$work/saved.ini" 2>/dev/null
  return 0
}

a_line_count_of_300_then_ok() {
  open_dialog /c || return
  keys 3 0 0 Return
  if wait_until 10000 window_named Caution; then
    local caution=$found
    import -window "$caution" "$work/caution.png" 2>/dev/null
    unchanged
    running "$zof_pid" || fail "zof ended while its message was shown"
    xdotool mousemove --window "$caution" 20 20
    keys Return
    wait_until 10000 no_window_named Caution || fail "Enter did not dismiss the message"
    window_named "Screen saver" || fail "the dialog closed with the message"
    unchanged
    xdotool mousemove $((dialog_x + dialog_width / 2)) $((dialog_y + 2))
    keys Escape
    expect_exit_0 "Escape after the message"
  else
    fail "no window named 'Caution' within 10 s of Enter with 300 lines"
    kill -9 "$zof_pid" 2>/dev/null
  fi
  unchanged
}

# The keyboard as Windows' dialog manager moves it. Tab goes through the tab stops in template
# order, where a group of radio buttons is one at its checked button: from 線の数 (1000) to 1001,
# 1003, the background's checked button, those of the flicker speed, of the earth's twinkle speed,
# 1005, the space's twinkle speed, 1004, OK and Cancel. The arrows move within a group, round,
# and check the radio button they land on; an edit keeps them for its caret. A click gives the
# keyboard to what it clicks. Enter anywhere but on a push button is OK.
# Each row starts from the file of the first case (42 lines, the rest the defaults), types the
# keys (click:x,y clicks there in dialog units) and gives the nine values the file holds then:
#   name|keys|LineNum LineDist CircleNum BackType StarSpeed StarNum FireSpeed GStarSpeed GStarNum
keyboard_cases=(
  "a line count typed, ten Tabs to Cancel, then Enter|7 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return|42 10 5 4 2 10 2 2 10"
  "a line count typed, Shift+Tab round to Cancel, then Enter|7 shift+Tab Return|42 10 5 4 2 10 2 2 10"
  "the keys typed into Windows' dialog under Wine: no lines, no circles, 宇宙|0 Tab Tab 0 Tab Left Left Return|0 10 0 2 2 10 2 2 10"
  "Tab reaches each radio group at its checked button, the arrows select round it|Tab Tab Tab Right Tab Up Up Tab Down Tab Tab Up Return|42 10 5 1 1 10 3 3 10"
  "Shift+Tab reaches the radio groups backwards at their checked buttons|shift+Tab shift+Tab shift+Tab shift+Tab Down shift+Tab shift+Tab shift+Tab Down Return|42 10 5 4 3 10 3 2 10"
  "an edit keeps the arrows for its caret|Down Up Right BackSpace 5 Return|45 10 5 4 2 10 2 2 10"
  "a click on 海 gives it the keyboard, for Tab and the arrows from there|click:20,121 Tab Down Return|42 10 5 1 2 10 3 2 10"
  "a click into 円の数 gives it the keyboard, for Shift+Tab from there|click:206,39 shift+Tab 7 Return|42 7 5 4 2 10 2 2 10"
)
settings_names=(LineNum LineDist CircleNum BackType StarSpeed StarNum FireSpeed GStarSpeed GStarNum)

keys_then_settings() {
  local typed=$1 word x y i lines=()
  local -a values
  read -ra values <<<"$2"
  cp "$work/saved.ini" "$settings"
  open_dialog /c || return
  for word in $typed; do
    case $word in
      click:*)
        IFS=, read -r x y <<<"${word#click:}"
        click_at_units "$x" "$y"
        ;;
      *) keys "$word" ;;
    esac
  done
  expect_exit_0 "$typed"
  for i in "${!settings_names[@]}"; do lines+=("${settings_names[i]}=${values[i]}"); done
  settings_hold "${lines[@]}"
}

a_line_count_typed_then_escape() {
  open_dialog /c || return
  keys 9 9 Escape
  expect_exit_0 "Escape"
  unchanged
}

a_click_on_the_sea_and_on_ok() {
  open_dialog /c || return
  click_at_units 20 121
  click_at_units 150 289
  expect_exit_0 "a click on OK"
  settings_hold "BackType=1" "LineNum=42"
}

letters_typed_into_a_number_edit() {
  cp "$work/saved.ini" "$settings"
  open_dialog /c || return
  keys a b 5 c Return
  expect_exit_0 "Enter"
  settings_hold "LineNum=5"
}

the_dialog_of_c_with_a_window_is_transient_for_that_window() {
  local transient
  start_parent_window "$parent_window" || return
  if open_dialog "/c:$parent_id"; then
    transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null)
    [ "$(awk '{ print $NF }' <<<"$transient")" = "$(printf '0x%x' "$parent_id")" ] ||
      fail "the dialog is not transient for $(printf '0x%x' "$parent_id"): $transient"
    keys Escape
    expect_exit_0 "Escape"
  fi
  end_parent_window
  return 0
}

# /c:5 names no window and no arguments at all opens the dialog too; neither is transient.
the_dialog_without_a_window() {
  local transient
  rm -f "$settings"
  open_dialog "$@" || return
  transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null)
  grep -q 'window id' <<<"$transient" && fail "the dialog is transient for a window: $transient"
  keys Escape
  expect_exit_0 "Escape"
  [ ! -f "$settings" ] || fail "Escape wrote $settings"
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

run_case a_line_count_typed_then_enter
run_named_case "a line count of 300, then OK" a_line_count_of_300_then_ok
for c in "${keyboard_cases[@]}"; do
  IFS='|' read -r name typed values <<<"$c"
  run_named_case "$name" keys_then_settings "$typed" "$values"
done
cp "$work/saved.ini" "$settings"
run_named_case "a line count typed, then Escape" a_line_count_typed_then_escape
run_named_case "a click on 海 and on OK" a_click_on_the_sea_and_on_ok
run_case letters_typed_into_a_number_edit
run_named_case "/c:<window> makes the dialog transient for that window" \
  the_dialog_of_c_with_a_window_is_transient_for_that_window
run_named_case "zof /c:5" the_dialog_without_a_window /c:5
run_named_case "zof without arguments" the_dialog_without_a_window
run_case zof_wrote_nothing_on_stderr
finish_cases
