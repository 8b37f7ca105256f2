#!/usr/bin/env bash
# Long runs, not tests: the saver's resident memory over a long headless run and over a
# full-screen run under Xvfb. Prints the resident set at the start and the end of each, and fails
# only when a program does.
#   soak.sh <build folder> [frames] [seconds]
set -uo pipefail
# shellcheck source=../lib/xvfb.sh
. "$(dirname "$0")/../lib/xvfb.sh"
[ $# -ge 1 ] || fail_setup "usage: soak.sh <build folder> [frames] [seconds]"
build=$1
frames=${2:-100000}
seconds=${3:-600}
render=$build/bin/zof-render
zof=$build/bin/zof
[ -x "$render" ] || fail_setup "no zof-render at $render: build first (./dev build)"
[ -x "$zof" ] || fail_setup "no zof at $zof: build first (./dev build)"
require_tools xvfb-run Xvfb xauth xdotool
make_work_folder zof-soak
export ZOF_CONFIG_DIR=$work

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo gone; }

# Headless: every background in turn (the random one), with circles, stars and lines.
headless_run() {
  "$render" --size 1920x1080 --frames "$frames" --seed 1 --set BackType=4 --set CircleNum=50 \
    --bench >"$work/bench.txt" &
  local pid=$! start peak now last
  track "$pid"
  sleep 2
  start=$(resident_kb "$pid")
  peak=${start/gone/0}
  last=$start
  while running "$pid"; do
    now=$(resident_kb "$pid")
    if [ "$now" != gone ]; then
      [ "$now" -gt "$peak" ] && peak=$now
      last=$now
    fi
    sleep 1
  done
  wait "$pid" || fail "zof-render exited with $?"
  note "$frames frames at 1920x1080: resident ${start} kB after 2 s, ${last} kB at the end," \
    "peak ${peak} kB; $(cat "$work/bench.txt")"
}

# Full screen for `seconds`, 20 frames a second, the resident set read each minute. Surfaces take
# their pages from the system as they are first written, so it rises while new parts of the
# frames are drawn for the first time and then stays.
full_screen_run() {
  "$zof" /s &
  local pid=$! start minutes="" waited end cpu
  track "$pid"
  sleep 5
  start=$(resident_kb "$pid")
  for ((waited = 0; waited + 60 <= seconds; waited += 60)); do
    sleep 60
    minutes="$minutes $(resident_kb "$pid")"
  done
  sleep $((seconds % 60))
  end=$(resident_kb "$pid")
  cpu=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)
  xdotool key a
  wait_for_exit "$pid" 5000 || fail "a key did not end the saver within 5 s"
  [ "$exit_status" = 0 ] || fail "the saver exited with $exit_status"
  note "$seconds s at 1920x1080: resident ${start} kB after 5 s, then each minute${minutes:- (none)} kB," \
    "${end} kB at the end; ${cpu:-?} clock ticks of CPU in all"
}

if inside_xvfb; then
  run_named_case "full screen under Xvfb" full_screen_run
  finish_cases
fi
run_named_case "headless" headless_run
run_self_under_xvfb 1920x1080 -- "$@" || fail "the full-screen run failed"
finish_cases
