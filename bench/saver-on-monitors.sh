#!/usr/bin/env bash
# What a second monitor costs: the share of one core that the saver and the X server take at 20
# frames a second with one monitor (1920x1080) and with two (1920x1080 and 1280x1024 beside it),
# on Xorg's dummy driver, for zof /s and zof --root, and for Zof.scr /s under Wine when it is
# given. The two layouts are measured one after the other in each round, so that both meet the
# same load of the machine; the table gives the medians over --repeats rounds. A measurement on a
# shared machine, not a test: it fails only when a saver does.
#   saver-on-monitors.sh <zof> [Zof.scr] [--seconds N] [--repeats N]
set -uo pipefail
# shellcheck source=../tests/lib/monitors.sh
. "$(dirname "$0")/../tests/lib/monitors.sh"

zof=
zof_scr=
seconds=8
repeats=3
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    *) if [ -z "$zof" ]; then zof=$1; else zof_scr=$1; fi; shift ;;
  esac
done
[ -n "$zof" ] || fail_setup "usage: saver-on-monitors.sh <zof> [Zof.scr] [--seconds N] [--repeats N]"
require_tools getconf
make_work_folder zof-saver-on-monitors
start_two_monitor_server "$work/server"
printf '[KivScrnSvr]\r\nBackType=1\r\n' >"$work/KivScrSvr.ini"
hz=$(getconf CLK_TCK)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The shares of the saver (all its threads) and of the server over `seconds`, after 3 s of start.
#   measure <command>...
measure() {
  "$@" >/dev/null 2>>"$work/saver.stderr" &
  local pid=$!
  track "$pid"
  sleep 3
  local before server_before
  before=$(ticks "$pid")
  server_before=$(ticks "$xorg_pid")
  sleep "$seconds"
  local after server_after
  after=$(ticks "$pid")
  server_after=$(ticks "$xorg_pid")
  kill -TERM "$pid"
  wait_for_exit "$pid" 10000 || { kill -9 "$pid"; fail "SIGTERM did not end $1"; }
  awk -v s=$((after - before)) -v x=$((server_after - server_before)) -v hz="$hz" -v t="$seconds" \
    'BEGIN { printf "%.1f %.1f\n", 100 * s / hz / t, 100 * x / hz / t }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

hosts=("zof /s|env ZOF_CONFIG_DIR=$work $zof /s" "zof --root|env ZOF_CONFIG_DIR=$work $zof --root")
if [ -n "$zof_scr" ]; then
  # shellcheck source=../tests/lib/wine.sh
  . "$(dirname "$0")/../tests/lib/wine.sh"
  fresh_wine_prefix >/dev/null
  settings=$(windows_folder APPDATA)/Zof
  mkdir -p "$settings" && cp "$work/KivScrSvr.ini" "$settings/"
  hosts+=("Zof.scr /s under Wine|$wine $zof_scr /s")
fi

declare -A saver server
for ((round = 0; round < repeats; ++round)); do
  for host in "${hosts[@]}"; do
    name=${host%%|*}
    for layout in off right; do
      place_second_monitor "$layout"
      # shellcheck disable=SC2086  # the command is a list of words
      read -r s x < <(measure ${host#*|})
      saver[$name,$layout]+="$s "
      server[$name,$layout]+="$x "
    done
  done
done

echo "share of one core, median of $repeats rounds of $seconds s, the shore at 20 frames a second"
printf '%-22s %-28s %8s %8s\n' host monitors saver 'X server'
for host in "${hosts[@]}"; do
  name=${host%%|*}
  for layout in off right; do
    label="1920x1080"
    [ "$layout" = right ] && label="1920x1080 + 1280x1024"
    printf '%-22s %-28s %7s%% %7s%%\n' "$name" "$label" \
      "$(tr ' ' '\n' <<<"${saver[$name,$layout]}" | grep . | median)" \
      "$(tr ' ' '\n' <<<"${server[$name,$layout]}" | grep . | median)"
  done
done
exit $((failures > 0))
