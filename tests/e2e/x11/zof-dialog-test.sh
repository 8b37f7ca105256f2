#!/usr/bin/env bash
# zof's configuration dialog on an X server, worked from outside as a user works it: a value
# typed and OK, a value out of range and the message about it, Cancel and Escape, a click on a
# radio button, the window it is transient for, and the three commands that open it. The
# settings file is checked after each.
#   zof-dialog-test.sh ZOF PARENT_WINDOW
set -uo pipefail
zof=$1
parent_window=$2

for tool in xvfb-run xdotool xprop import; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; ./dev test installs xvfb, xdotool, x11-utils and imagemagick" >&2
    exit 1
  fi
done

if [ -z "${ZOF_DIALOG_INSIDE_XVFB:-}" ]; then
  export ZOF_DIALOG_INSIDE_XVFB=1
  # Without -noreset the server resets whenever its last client leaves, as it does between two
  # cases here, and refuses the connections that come in meanwhile.
  exec timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zof-dialog.XXXXXX")
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
settings=$ZOF_CONFIG_DIR/KivScrSvr.ini
failures=0
started=()
current_case=setup
shot_count=0
fail() {
  failures=$((failures + 1))
  shot_count=$((shot_count + 1))
  local shot=$work/failure-$shot_count.png
  import -window root "$shot" 2>/dev/null
  echo "FAIL [$current_case]: $*" >&2
  echo "  windows with a name: $(xdotool search --name '.' getwindowname %@ 2>/dev/null | tr '\n' ',')" >&2
  echo "  screenshot: $shot" >&2
}
note() { echo "[$current_case] $*"; }
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"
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
  started+=("$zof_pid")
}

# Starts zof with the arguments and waits for its dialog; the window id goes to `dialog`.
dialog=
open_dialog() {
  start_zof "$@"
  if ! within 10 window_named "Screen saver"; then
    fail "zof $* showed no window named 'Screen saver'"
    return 1
  fi
  dialog=$found
  xdotool windowfocus "$dialog" 2>/dev/null
  # Keys go where the pointer is when no window manager gives out the focus.
  local x y width height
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
  if ! within 10 stopped "$zof_pid"; then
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

# The first tab stop, the line count, has the focus and its text selected when the dialog opens.
current_case="a line count typed, then Enter"
if open_dialog /c; then
  import -window "$dialog" "$work/dialog.png" 2>/dev/null
  keys 4 2 Return
  expect_exit_0 "Enter"
  settings_hold "${defaults_but_line_count[@]}"
  [ "$(grep -c '=' "$settings" 2>/dev/null)" = 9 ] || fail "$settings holds not nine keys: $(cat "$settings")"
fi
cp "$settings" "$work/saved.ini" 2>/dev/null

unchanged() {
  cmp -s "$settings" "$work/saved.ini" || fail "the settings file changed: $(cat "$settings" 2>/dev/null)"
}

current_case="a line count of 300, then OK"
if open_dialog /c; then
  keys 3 0 0 Return
  if within 10 window_named Caution; then
    caution=$found
    import -window "$caution" "$work/caution.png" 2>/dev/null
    unchanged
    running "$zof_pid" || fail "zof ended while its message was shown"
    xdotool mousemove --window "$caution" 20 20
    keys Return
    within 10 no_window_named Caution || fail "Enter did not dismiss the message"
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
fi

# Tab goes through the template's tab stops: 1001, 1003, 1005, 1004, OK, then Cancel.
current_case="a line count typed, six Tabs to Cancel, then Enter"
if open_dialog /c; then
  keys 7 Tab Tab Tab Tab Tab Tab Return
  expect_exit_0 "Enter on Cancel"
  unchanged
fi

current_case="a line count typed, then Escape"
if open_dialog /c; then
  keys 9 9 Escape
  expect_exit_0 "Escape"
  unchanged
fi

current_case="a click on 海 and on OK"
if open_dialog /c; then
  click_at_units 20 121
  click_at_units 150 289
  expect_exit_0 "a click on OK"
  settings_hold "BackType=1" "LineNum=42"
fi

current_case="letters typed into a number edit"
cp "$work/saved.ini" "$settings"
if open_dialog /c; then
  keys a b 5 c Return
  expect_exit_0 "Enter"
  settings_hold "LineNum=5"
fi

current_case="/c:<window> makes the dialog transient for that window"
"$parent_window" >"$work/parent.out" &
parent_pid=$!
started+=("$parent_pid")
parent_id=
within 5 eval '[ -s "$work/parent.out" ]' && parent_id=$(head -n 1 "$work/parent.out")
if [ -z "$parent_id" ]; then
  fail "parent-window printed no id"
elif open_dialog "/c:$parent_id"; then
  transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null)
  [ "$(awk '{ print $NF }' <<<"$transient")" = "$(printf '0x%x' "$parent_id")" ] ||
    fail "the dialog is not transient for $(printf '0x%x' "$parent_id"): $transient"
  keys Escape
  expect_exit_0 "Escape"
fi
kill -USR1 "$parent_pid" 2>/dev/null

for arguments in "/c:5" ""; do
  current_case="zof ${arguments:-without arguments}"
  rm -f "$settings"
  # shellcheck disable=SC2086  # no arguments at all for the empty case
  if open_dialog $arguments; then
    transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null)
    grep -q 'window id' <<<"$transient" && fail "the dialog is transient for a window: $transient"
    keys Escape
    expect_exit_0 "Escape"
    [ ! -f "$settings" ] || fail "Escape wrote $settings"
  fi
done

current_case="end"
if [ -s "$work/zof.stderr" ]; then
  fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
fi
if [ "$failures" -eq 0 ]; then note "all cases passed"; fi
exit $((failures > 0))
