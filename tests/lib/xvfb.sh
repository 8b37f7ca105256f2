# shellcheck shell=bash
# Scripts that need an X server run themselves again inside a new Xvfb, so that each run has a
# screen of a known size that nothing else draws on.
[ -n "${zof_xvfb_loaded:-}" ] && return 0
zof_xvfb_loaded=1
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# zof runs on Wayland wherever WAYLAND_DISPLAY is set, as in a Wayland desktop's terminal; these
# scripts test it on their own X server.
unset WAYLAND_DISPLAY

# True in the run that run_self_under_xvfb started; its screen size is in ZOF_XVFB_SCREEN.
inside_xvfb() { [ -n "${ZOF_XVFB_SCREEN:-}" ]; }

# Runs this script again, with the given arguments, inside a new Xvfb with one screen of WxH at
# 24 bits, or of WxHxD at D bits, and the further server arguments, and returns its status. With
# --seconds, a run that outlasts them is ended and says so, since a hung X client would
# otherwise hold the test until its last-resort time-out with no word on why.
#   run_self_under_xvfb [--seconds N] <WxH | WxHxD> [server argument...] -- [script argument...]
run_self_under_xvfb() {
  local limit=()
  if [ "$1" = --seconds ]; then
    limit=(timeout --kill-after=10 "$2")
    shift 2
  fi
  local size=$1
  shift
  local screen=$size
  [[ $screen == *x*x* ]] || screen+=x24
  local server=(-screen 0 "$screen")
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    server+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  require_tools xvfb-run Xvfb xauth timeout
  local status=0
  ZOF_XVFB_SCREEN=$size "${limit[@]}" xvfb-run -a -s "${server[*]}" "$BASH" "$0" "$@" || status=$?
  if [ ${#limit[@]} -gt 0 ] && { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; }; then
    echo "$script_name: did not finish within ${limit[2]} s inside Xvfb" >&2
  fi
  return "$status"
}

# Outside Xvfb: runs this script again inside one (as run_self_under_xvfb) and ends with its
# status. Inside: returns at once.
#   rerun_under_xvfb [--seconds N] <WxH | WxHxD> [server argument...] -- "$@"
rerun_under_xvfb() {
  inside_xvfb && return 0
  local status=0
  run_self_under_xvfb "$@" || status=$?
  exit "$status"
}

# Takes a screenshot of the root window, numbered in the order taken; its path goes to `shot`.
#   screenshot <name>
shot_count=0
shot=
screenshot() {
  shot_count=$((shot_count + 1))
  shot=$work/$shot_count-$1.png
  import -window root "$shot" 2>/dev/null
}

# Mean brightness (0 to 1) of `geometry` in the image.
#   mean_of <image> <geometry>
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info: 2>/dev/null; }
# No frame of the saver is near white, so on a white root (-wr) these tell a drawn area from
# the desktop or a parent window.
#   is_drawn <image> <geometry>, is_white <image> <geometry>
is_drawn() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m < 0.9) }'; }
is_white() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m > 0.99) }'; }

# Starts the window that stands in for a preview's or xscreensaver's (tests/e2e/x11's
# parent-window: the program, then its arguments), in `parent_pid`, and waits for the id it
# prints once the server has mapped the window, in `parent_id`. A loaded server may take long
# to map it, so the wait lasts until the id comes or the program ends. False, after a failure
# that says why, when no id came.
#   start_parent_window <program> [geometry]
start_parent_window() {
  local program=$1
  shift
  start_writing "$work/parent.out" "$program" "$@" 2>"$work/parent.stderr"
  parent_pid=$started_pid
  parent_id=
  local started
  started=$(now_ms)
  # The id itself is waited for, read as the case reads it.
  wait_until "$patience_ms" eval 'parent_id=$(head -n 1 "$work/parent.out"); [ -n "$parent_id" ] || ! running "$parent_pid"'
  [ -z "$parent_id" ] || return 0
  if running "$parent_pid"; then
    fail "parent-window printed no id in $(($(now_ms) - started)) ms of a wait of $patience_text"
  else
    wait "$parent_pid"
    fail "parent-window ended with $? before it printed an id: $(head -n 3 "$work/parent.stderr")"
  fi
  return 1
}

# Destroys the window of start_parent_window and waits for its program to end.
end_parent_window() {
  kill -USR1 "$parent_pid" 2>/dev/null
  wait "$parent_pid" 2>/dev/null
}
