#!/usr/bin/env bash
# The X11 saver as a user runs it, full screen under Xvfb: for each background, the time from
# starting it to its first frame on the screen, its own share of one core at 20 frames a second,
# and its peak resident memory. A measurement on a shared machine, not a test.
#   saver-on-x.sh <zof> <first-frame probe> [--size WxH] [--seconds N]
set -euo pipefail

fail_setup() {
  echo "saver-on-x.sh: $*" >&2
  exit 1
}

[ $# -ge 2 ] || fail_setup "usage: saver-on-x.sh <zof> <first-frame probe> [--size WxH] [--seconds N]"
zof=$(realpath "$1")
probe=$(realpath "$2")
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
for tool in xvfb-run Xvfb xauth; do
  command -v "$tool" >/dev/null 2>&1 || fail_setup "$tool is missing (apt-get install xvfb xauth)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One saver on a fresh screen: prints "first_frame_ms cpu_percent peak_kb".
measure() {
  local back_type=$1
  mkdir -p "$work/$back_type"
  printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$back_type" >"$work/$back_type/KivScrSvr.ini"
  ZOF_CONFIG_DIR=$work/$back_type ZOF_FIRST_FRAME_FILE=$work/$back_type/first \
    xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
      zof=$1 probe=$2 seconds=$3 first=$4
      start=$(date +%s%N)
      LD_PRELOAD=$probe "$zof" /s & pid=$!
      # The first seconds hold the start and the first frames, which are not the steady share.
      sleep 2
      ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
      before=$(ticks)
      sleep "$seconds"
      after=$(ticks)
      peak=$(awk "/^VmHWM:/ { print \$2 }" /proc/$pid/status)
      kill -TERM $pid
      wait $pid
      shown=$(cat "$first" 2>/dev/null || echo none)
      awk -v start="$start" -v shown="$shown" -v ticks=$((after - before)) \
        -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" -v peak="$peak" "BEGIN {
          first = shown == \"none\" ? \"none\" : sprintf(\"%.1f\", (shown - start) / 1e6)
          printf \"%s %.2f %d\n\", first, 100 * ticks / hz / seconds, peak
        }"
    ' _ "$zof" "$probe" "$seconds" "$work/$back_type/first"
}

printf '%-8s %-10s %15s %12s %12s\n' scene size first_frame_ms cpu_percent peak_kb
names=(shore space earth random)
for back_type in 1 2 3 4; do
  read -r first cpu peak <<<"$(measure "$back_type")"
  printf '%-8s %-10s %15s %12s %12s\n' "${names[back_type - 1]}" "$size" "$first" "$cpu" "$peak"
done
