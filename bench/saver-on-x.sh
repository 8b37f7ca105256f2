#!/usr/bin/env bash
# The X11 saver as a user runs it, full screen under Xvfb: for each background, with the default
# settings and with the dialog's largest counts, at each screen size, the time from starting it to
# its first frame on the screen, its own share of one core at 20 frames a second, the X server's
# share over the same seconds, and the saver's peak resident memory. With --before, a second
# build is measured the same way in the same run, each measurement of one build followed at once
# by the same of the other, so that both meet the same load of the machine; the table then gives
# the two side by side, the medians over --repeats runs. A measurement on a shared machine, not a
# test: it fails only when a saver does. Each run has a fresh screen of its own.
#   saver-on-x.sh <zof> <first-frame probe> [--before <zof>] [--sizes WxH,...] [--seconds N]
#                 [--repeats N] [--scenes shore,space,earth,random] [--settings default,max]
set -uo pipefail
# shellcheck source=../tests/lib/xvfb.sh
. "$(dirname "$0")/../tests/lib/xvfb.sh"

usage="usage: saver-on-x.sh <zof> <first-frame probe> [--before <zof>] [--sizes WxH,...] [--seconds N] [--repeats N] [--scenes NAME,...] [--settings default,max]"
[ $# -ge 2 ] || fail_setup "$usage"
require_tools realpath getconf xvfb-run Xvfb xauth
names=(shore space earth random)
max_counts='LineNum=255 CircleNum=200 StarNum=200 GStarNum=200'

# Inside the X server: one saver, measured, printed as one line of numbers for the table.
#   measure <zof> <probe> <BackType> <default|max> <seconds>
measure() {
  local zof=$1 probe=$2 back_type=$3 setting=$4 seconds=$5 start pid server key
  local before after server_before server_after peak shown
  make_work_folder zof-saver-on-x
  {
    printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$back_type"
    if [ "$setting" = max ]; then
      for key in $max_counts; do printf '%s\r\n' "$key"; done
    fi
  } >"$work/KivScrSvr.ini"
  # xvfb-run starts the server and this script side by side, so the server is this script's
  # sibling.
  server=$(server_pid) || fail_setup "cannot find the Xvfb process of $DISPLAY"
  start=$(date +%s%N)
  ZOF_CONFIG_DIR=$work ZOF_FIRST_FRAME_FILE=$work/first LD_PRELOAD=$probe "$zof" /s &
  pid=$!
  track "$pid"
  # The first seconds hold the start and the first frames, which are not the steady share.
  sleep 2
  before=$(ticks "$pid")
  server_before=$(ticks "$server")
  sleep "$seconds"
  after=$(ticks "$pid")
  server_after=$(ticks "$server")
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait_for_exit "$pid" 5000 || fail "SIGTERM did not end the saver within 5 s"
  [ "$exit_status" = 0 ] || fail "the saver exited with $exit_status"
  shown=$(cat "$work/first" 2>/dev/null || echo none)
  awk -v start="$start" -v shown="$shown" -v ticks=$((after - before)) \
    -v server=$((server_after - server_before)) -v hz="$(getconf CLK_TCK)" \
    -v seconds="$seconds" -v peak="$peak" 'BEGIN {
      first = shown == "none" ? "none" : sprintf("%.1f", (shown - start) / 1e6)
      printf "%s %.2f %.2f %.1f\n", first, 100 * ticks / hz / seconds,
        100 * server / hz / seconds, peak / 1024
    }'
}

# User and system ticks of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

server_pid() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    # Fields after the command's name, which is in parentheses: state, then the parent.
    awk -v parent="$PPID" '$2 == "(Xvfb)" && $4 == parent { found = 1 } END { exit !found }' \
      "$stat" 2>/dev/null && { basename "$(dirname "$stat")"; return 0; }
  done
  return 1
}

if inside_xvfb; then
  measure "$@"
  exit $((failures > 0))
fi

after_zof=$(realpath "$1")
probe=$(realpath "$2")
[ -x "$after_zof" ] || fail_setup "no zof at $1"
[ -f "$probe" ] || fail_setup "no first-frame probe at $2"
shift 2
before_zof=
sizes=1920x1080,3840x2160
seconds=20
repeats=1
scenes=shore,space,earth,random
settings=default,max
while [ $# -gt 0 ]; do
  case $1 in
    --before) before_zof=$(realpath "$2") || fail_setup "no zof at $2"; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --scenes) scenes=$2; shift 2 ;;
    --settings) settings=$2; shift 2 ;;
    *) fail_setup "unknown argument: $1" ;;
  esac
done
[ -z "$before_zof" ] || [ -x "$before_zof" ] || fail_setup "no zof at $before_zof"
builds=(after)
[ -z "$before_zof" ] || builds=(after before)

back_type_of() {
  local i
  for i in "${!names[@]}"; do [ "${names[i]}" = "$1" ] && { echo $((i + 1)); return 0; }; done
  fail_setup "unknown scene: $1"
}

# One line per measurement in this file: build size setting scene first cpu server peak.
results=$(mktemp)
at_exit 'rm -f "$results"'
for size in ${sizes//,/ }; do
  for setting in ${settings//,/ }; do
    for scene in ${scenes//,/ }; do
      back_type=$(back_type_of "$scene")
      for ((run = 1; run <= repeats; ++run)); do
        # Each repetition starts with the other build, so that neither always goes first.
        order=("${builds[@]}")
        if [ ${#builds[@]} -eq 2 ] && [ $((run % 2)) -eq 0 ]; then order=(before after); fi
        for build in "${order[@]}"; do
          zof=$after_zof
          [ "$build" = before ] && zof=$before_zof
          line=$(run_self_under_xvfb "$size" -- \
            "$zof" "$probe" "$back_type" "$setting" "$seconds") ||
            fail "the $build $scene saver ($setting, $size) failed"
          [ -n "$line" ] && echo "$build $size $setting $scene $line" >>"$results"
        done
      done
    done
  done
done

# The medians per build, size, setting and scene; the builds side by side.
awk -v builds="${builds[*]}" '
  function median(key,   n, i, j, t, v) {
    n = split(values[key], v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) {
      t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
    }
    return n == 0 ? "-" : n % 2 ? v[(n + 1) / 2] : sprintf("%.2f", (v[n / 2] + v[n / 2 + 1]) / 2)
  }
  {
    row = $2 " " $3 " " $4
    if (!(row in seen)) { seen[row] = 1; rows[++count] = row }
    for (f = 5; f <= 8; ++f) values[$1 "|" row "|" f] = values[$1 "|" row "|" f] " " $f
  }
  END {
    n = split(builds, b, " ")
    header = sprintf("%-10s %-8s %-7s", "size", "settings", "scene")
    for (i = 1; i <= n; ++i) {
      tag = n > 1 ? b[i] ":" : ""
      header = header sprintf(" %14s %12s %12s %10s", tag "first_ms", tag "saver_%", tag "xvfb_%", tag "peak_mb")
    }
    print header
    for (r = 1; r <= count; ++r) {
      split(rows[r], k, " ")
      line = sprintf("%-10s %-8s %-7s", k[1], k[2], k[3])
      for (i = 1; i <= n; ++i) {
        line = line sprintf(" %14s %12s %12s %10s", median(b[i] "|" rows[r] "|5"),
          median(b[i] "|" rows[r] "|6"), median(b[i] "|" rows[r] "|7"), median(b[i] "|" rows[r] "|8"))
      }
      print line
    }
  }' "$results"
exit $((failures > 0))
