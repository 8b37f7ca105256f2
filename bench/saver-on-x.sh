#!/usr/bin/env bash
# The X11 saver as a user runs it, full screen under Xvfb: for each background, the time from
# starting it to its first frame on the screen, its own share of one core at 20 frames a second,
# and its peak resident memory. A measurement on a shared machine, not a test: it fails only
# when the saver does. Each background runs on a fresh screen of its own.
#   saver-on-x.sh <zof> <first-frame probe> [--size WxH] [--seconds N]
set -uo pipefail
# shellcheck source=../tests/lib/xvfb.sh
. "$(dirname "$0")/../tests/lib/xvfb.sh"

[ $# -ge 2 ] || fail_setup "usage: saver-on-x.sh <zof> <first-frame probe> [--size WxH] [--seconds N]"
[ -x "$1" ] || fail_setup "no zof at $1"
[ -f "$2" ] || fail_setup "no first-frame probe at $2"
require_tools realpath getconf xvfb-run Xvfb xauth
zof=$(realpath "$1")
probe=$(realpath "$2")
arguments=("$@")
shift 2
size=1920x1080
seconds=30
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) fail_setup "unknown argument: $1" ;;
  esac
done
names=(shore space earth random)

row() { printf '%-8s %-10s %15s %12s %12s\n' "$@"; }

# Inside the X server: one saver of the background in ZOF_BENCH_BACKTYPE, measured, and its row.
measure() {
  local back_type=$1 start pid before after peak shown first cpu
  make_work_folder zof-saver-on-x
  printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$back_type" >"$work/KivScrSvr.ini"
  start=$(date +%s%N)
  ZOF_CONFIG_DIR=$work ZOF_FIRST_FRAME_FILE=$work/first LD_PRELOAD=$probe "$zof" /s &
  pid=$!
  track "$pid"
  # The first seconds hold the start and the first frames, which are not the steady share.
  sleep 2
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait_for_exit "$pid" 5000 || fail "SIGTERM did not end the saver within 5 s"
  [ "$exit_status" = 0 ] || fail "the saver exited with $exit_status"
  shown=$(cat "$work/first" 2>/dev/null || echo none)
  read -r first cpu < <(awk -v start="$start" -v shown="$shown" -v ticks=$((after - before)) \
    -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" 'BEGIN {
      first = shown == "none" ? "none" : sprintf("%.1f", (shown - start) / 1e6)
      printf "%s %.2f\n", first, 100 * ticks / hz / seconds
    }')
  row "${names[back_type - 1]}" "$size" "$first" "$cpu" "$peak"
}

if inside_xvfb; then
  measure "$ZOF_BENCH_BACKTYPE"
  exit $((failures > 0))
fi

row scene size first_frame_ms cpu_percent peak_kb
for back_type in 1 2 3 4; do
  ZOF_BENCH_BACKTYPE=$back_type run_self_under_xvfb "$size" -- "${arguments[@]}" ||
    fail "the ${names[back_type - 1]} saver failed"
done
exit $((failures > 0))
