#!/usr/bin/env bash
# Long runs, not tests: the saver's resident memory over a long headless run and over a
# full-screen run under Xvfb. Prints the resident set at the start and the end of each.
#   soak.sh <build folder> [frames] [seconds]
set -euo pipefail
build=$1
frames=${2:-100000}
seconds=${3:-600}
render=$build/bin/zof-render
zof=$build/bin/zof
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOF_CONFIG_DIR=$work

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo gone; }

# Headless: every background in turn (the random one), with circles, stars and lines.
"$render" --size 1920x1080 --frames "$frames" --seed 1 --set BackType=4 --set CircleNum=50 \
  --bench >"$work/bench.txt" &
pid=$!
sleep 2
start=$(resident_kb "$pid")
peak=$start
while kill -0 "$pid" 2>/dev/null; do
  now=$(resident_kb "$pid")
  [ "$now" != gone ] && [ "$now" -gt "$peak" ] && peak=$now
  [ "$now" != gone ] && last=$now
  sleep 1
done
wait "$pid"
echo "headless, $frames frames at 1920x1080: resident ${start} kB after 2 s, ${last} kB at the end, peak ${peak} kB; $(cat "$work/bench.txt")"

# Full screen under Xvfb for `seconds`, 20 frames a second, the resident set read each minute.
# Surfaces take their pages from the system as they are first written, so it rises while new
# parts of the frames are drawn for the first time and then stays.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$0" /s & pid=$!
  sleep 5
  resident() { awk "/^VmRSS:/ { print \$2 }" /proc/$pid/status; }
  start=$(resident)
  minutes=""
  for ((waited = 0; waited + 60 <= $1; waited += 60)); do
    sleep 60
    minutes="$minutes $(resident)"
  done
  sleep $(($1 % 60))
  end=$(resident)
  cpu=$(awk "{ print \$14 + \$15 }" /proc/$pid/stat)
  xdotool key a
  wait $pid
  echo "full screen under Xvfb for $1 s at 1920x1080: resident ${start} kB after 5 s, then each minute${minutes:- (none)} kB, ${end} kB at the end; $cpu clock ticks of CPU in all"
' "$zof" "$seconds"
