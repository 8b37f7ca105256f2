# shellcheck shell=bash
# Scripts that need an X server run themselves again inside a new Xvfb, so that each run has a
# screen of a known size that nothing else draws on.
[ -n "${zof_xvfb_loaded:-}" ] && return 0
zof_xvfb_loaded=1
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# True in the run that run_self_under_xvfb started; its screen size is in ZOF_XVFB_SCREEN.
inside_xvfb() { [ -n "${ZOF_XVFB_SCREEN:-}" ]; }

# Runs this script again, with the given arguments, inside a new Xvfb with one screen of WxH at
# 24 bits and the further server arguments, and returns its status. With --seconds, a run that
# outlasts them is ended and says so, since a hung X client would otherwise hold the test until
# its last-resort time-out with no word on why.
#   run_self_under_xvfb [--seconds N] <WxH> [server argument...] -- [script argument...]
run_self_under_xvfb() {
  local limit=()
  if [ "$1" = --seconds ]; then
    limit=(timeout --kill-after=10 "$2")
    shift 2
  fi
  local size=$1
  shift
  local server=(-screen 0 "${size}x24")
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
#   rerun_under_xvfb [--seconds N] <WxH> [server argument...] -- "$@"
rerun_under_xvfb() {
  inside_xvfb && return 0
  local status=0
  run_self_under_xvfb "$@" || status=$?
  exit "$status"
}
